/*
 * Builds the designer's windows, panels and main menu in code and registers the builders by name.
 * A builder receives the owner of the load, makes its objects, wires their targets, actions and
 * delegates, and hands the results back through NSConnectOutlet, whose names must match properties
 * the owner registered. DrawViewManager is both the owner for its own panels and document windows
 * and the target of their commands. A name has to be registered before NSLoadInterfaceFile can
 * find it, and buildMainMenu itself leads to a second load, that of "WelcomePanel".
 */
#include "designer/app/DesignerInterfaceFiles.h"

#include "designer/app/DrawViewManager.h"
#include "designer/editor/DrawView.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/QLInputPanel.h"
#include "designer/widgets/QLTextFinder.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

namespace {

// Callers dereference the returned Ref inside a larger call. The temporary string lives until that
// whole expression ends, so it must not be kept as a plain reference beyond it.
Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// One row of a menu table. A null title marks a separator, and the other fields of such a row are
// not read. Case matters in the key: "s" is Save while "S" is Save As.
struct ItemSpec {
    const char* title;
    const char* action;
    const char* key;
    // Not retained: the shared manager, which lives as long as the process. nullptr sends the
    // action along the responder chain.
    NSObject* target = nullptr;
};

// Turns a table into a menu in table order. It makes flat items only, so a menu that holds further
// submenus, such as Format, is put together by hand in mainMenu.
Ref<NSMenu> submenu(const char* title, std::initializer_list<ItemSpec> items)
{
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*text(title));
    for (const ItemSpec& item : items) {
        // This test comes before any use of the row's strings, because a separator row has null
        // pointers that must not reach text() or SEL.
        if (!item.title) {
            menu->addItem(NSMenuItem::separatorItem());
            continue;
        }
        menu->addItemWithTitle(*text(item.title), SEL(item.action), *text(item.key))->setTarget(item.target);
    }
    return menu;
}

// The document commands that make or open a document go to the manager itself: through the
// responder chain they would reach the open document's view, which answers them too.
Ref<NSMenu> mainMenu(DrawViewManager& manager)
{
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*text("Quillora"));
    auto add = [&](const char* title, Ref<NSMenu> items) {
        // A top-level item has an empty selector: it does nothing itself and just carries its
        // submenu.
        Ref<NSMenuItem> item = menu->addItemWithTitle(*text(title), SEL(), *text(""));
        item->setSubmenu(std::move(items));
    };
    // Without a target these travel the responder chain. DrawViewManager answers the first two as
    // the application's delegate: it shows the info panel itself and forwards the preferences
    // command to Preferences.
    add("Quillora", submenu("Quillora", {{"Info...", "orderFrontInfoPanel:", ""},
                                         {"Preferences...", "orderFrontPreferencesPanel:", ""},
                                         {nullptr, nullptr, nullptr},
                                         {"Quit", "terminate:", "q"}}));
    // Three rows name the manager as target and work with no document open. The others act on the
    // document whose window is current. Close sends performClose:, which asks the window's
    // delegate first, where a plain close would not.
    add("Document", submenu("Document", {{"New", "new:", "n", &manager},
                                         {"New with Page Setup...", "newSetup:", "", &manager},
                                         {"Open...", "open:", "o", &manager},
                                         {nullptr, nullptr, nullptr},
                                         {"Save", "save:", "s"},
                                         {"Save As...", "saveAs:", "S"},
                                         {"Save As PDF...", "saveAsPDF:", ""},
                                         {"Revert to Saved", "revert:", ""},
                                         {"Close", "performClose:", "w"},
                                         {nullptr, nullptr, nullptr},
                                         {"Page Layout...", "orderFrontPageLayoutPanel:", "P"},
                                         {"Print...", "printDocument:", "p"},
                                         {"Toggle Rulers", "toggleRulers:", "r"}}));
    add("Edit", submenu("Edit", {{"Undo", "undo:", "z"},
                                 {"Redo", "redo:", "Z"},
                                 {nullptr, nullptr, nullptr},
                                 {"Cut", "cut:", "x"},
                                 {"Copy", "copy:", "c"},
                                 {"Paste", "paste:", "v"},
                                 {"Delete", "delete:", ""},
                                 {"Select All", "selectAll:", "a"}}));
    // Built step by step because Font and Text are submenus of this menu, which the ItemSpec table
    // cannot express.
    Ref<NSMenu> format = NSMenu::menuWithTitle(*text("Format"));
    format->addItemWithTitle(*text("Font"), SEL(), *text(""))
        ->setSubmenu(submenu("Font", {{"Font Panel...", "orderFrontFontPanel:", "t"}}));
    format->addItemWithTitle(*text("Text"), SEL(), *text(""))->setSubmenu(submenu("Text", {}));
    format->addItem(NSMenuItem::separatorItem());
    format->addItemWithTitle(*text("Add Table From Model..."), SEL("addTableFromModel:"), *text(""));
    format->addItemWithTitle(*text("Add Table..."), SEL("addTable:"), *text(""));
    add("Format", format);
    // DrawViewManager passes the four panel commands on to the classes that own the panels, looked
    // up by name when the command is sent. If no such class is registered, the command has no
    // effect.
    add("Tools", submenu("Tools", {{"Tools...", "orderFrontToolPanel:", ""},
                                   {"Inspector...", "orderFrontInspectorPanel:", "3"},
                                   {"Animation...", "orderFrontAnimationPanel:", ""},
                                   {"Find...", "orderFrontFindPanel:", "f"},
                                   {"Use Selection for Find", "enterSelection:", "e"}}));
    // No row here or in Page has a target, so one menu serves all open documents: the responder
    // chain of the current window picks the receiver.
    add("Shapes", submenu("Shapes", {{"Group", "groupShapes:", ""},
                                     {"Ungroup", "ungroupShapes:", ""},
                                     {nullptr, nullptr, nullptr},
                                     {"Bring to Front", "bringToFront:", ""},
                                     {"Send to Back", "sendToBack:", ""},
                                     {nullptr, nullptr, nullptr},
                                     {"Make Row Top", "makeRowTop:", ""},
                                     {"Make Row Center", "makeRowCenter:", ""},
                                     {"Make Row Bottom", "makeRowBottom:", ""},
                                     {"Make Column Left", "makeColumnLeft:", ""},
                                     {"Make Column Center", "makeColumnCenter:", ""},
                                     {"Make Column Right", "makeColumnRight:", ""},
                                     {"Make Same Size", "makeSameSize:", ""},
                                     {"Make Same Width", "makeSameWidth:", ""},
                                     {"Make Same Height", "makeSameHeight:", ""},
                                     {"Equally Space Row", "equallySpaceRow:", ""},
                                     {"Equally Space Column", "equallySpaceColumn:", ""}}));
    add("Page", submenu("Page", {{"Add Page", "addPage:", ""},
                                 {"Add Page Before", "addPagePrevious:", ""},
                                 {"Remove Page", "removePage:", ""},
                                 {nullptr, nullptr, nullptr},
                                 {"Next Page", "pageForward:", ""},
                                 {"Previous Page", "pageBackward:", ""},
                                 {"Go To Page...", "goToPage:", ""}}));
    return menu;
}

// The owner must have a "_welcomePanel" property, which DrawViewManager registers. The panel is
// only built here; showWelcomePanel orders it front after the load.
void buildWelcomePanel(NSObject& owner)
{
    Ref<DrawViewManager> manager = DrawViewManager::sharedManager();
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(320, 420, 360, 200), NSTitledWindowMask | NSClosableWindowMask,
                                       NSBackingStoreBuffered, true);
    panel->setTitle(*text("Welcome to Quillora"));
    // As delegate, the manager is asked windowShouldClose: when the user clicks the close box, and
    // for this panel it answers by scheduling the end of the application.
    panel->setDelegate(manager.get());
    Ref<NSView> content = panel->contentView();
    Ref<NSTextField> title = NSTextField::labelWithString(NSMakeRect(20, 140, 320, 34), *text("Quillora Designer"));
    title->setFont(NSFont::fontWithNameSize(*text("Helvetica-Bold"), 22));
    title->setAlignment(NSCenterTextAlignment);
    content->addSubview(title);
    Ref<NSTextField> line = NSTextField::labelWithString(NSMakeRect(20, 108, 320, 22), *text("Design report templates for the Quillora engine."));
    line->setAlignment(NSCenterTextAlignment);
    content->addSubview(line);
    // The button calls the manager directly, as the menu's New does. The manager then opens a
    // document and closes this panel.
    Ref<NSButton> newButton = NSButton::buttonWithTitle(NSMakeRect(40, 40, 130, 30), *text("New Template"), SEL("new:"), manager.get());
    // Return presses this button, so a new template is the panel's default choice.
    newButton->setKeyEquivalent(*text("\r"));
    content->addSubview(newButton);
    content->addSubview(NSButton::buttonWithTitle(NSMakeRect(190, 40, 130, 30), *text("Open..."), SEL("open:"), manager.get()));
    // The local Ref ends with this function. The owner's property holds the panel from here, and
    // clearing that property is how closeWelcomePanel lets it go.
    NSConnectOutlet(owner, "_welcomePanel", panel);
}

// Expects the application as owner. With another owner the delegate and the menu are left out, but
// the welcome panel is still shown.
void buildMainMenu(NSObject& owner)
{
    auto* application = dynamic_cast<NSApplication*>(&owner);
    // The delegate the file makes is the shared manager: one object either way.
    Ref<DrawViewManager> manager = DrawViewManager::sharedManager();
    if (application) {
        // The delegate is set before the panel is shown, because windowWillClose brings the
        // welcome panel back only while this manager is the application's delegate.
        application->setDelegate(manager.get());
        application->setMainMenu(mainMenu(*manager));
    }
    // This loads the separate "WelcomePanel" file with the manager as owner, so the panel is
    // connected to the manager and not to the application.
    manager->showWelcomePanel();
}

// Makes one new window and view per load, so each document has its own pair. The window is not
// ordered front here: drawViewFromNib places it first, and applicationOpenFile later reads its
// visibility as the sign that a file was opened.
void buildDocument(NSObject& owner)
{
    NSRect contentRect = NSMakeRect(100, 100, 640, 560);
    Ref<NSWindow> window = make<NSWindow>(contentRect, NSTitledWindowMask | NSClosableWindowMask | NSResizableWindowMask |
                                                           NSMiniaturizableWindowMask,
                                          NSBackingStoreBuffered, true);
    window->setTitle(*text("UNTITLED"));
    // Room for the scrollers' page buttons and zoom pop-up, whatever the zoom.
    window->setMinSize(NSMakeSize(360, 240));
    // The frame starts at 0, 0 because it is in the content view's coordinates. Using
    // contentRect's own origin would shift the scroll view by 100 points each way.
    Ref<NSScrollViewDeluxe> scrollView = make<NSScrollViewDeluxe>(NSMakeRect(0, 0, contentRect.size.width, contentRect.size.height));
    // Both dimensions follow the window, so the scroll view still fills it after a resize.
    scrollView->setAutoresizingMask(NSViewWidthSizable | NSViewHeightSizable);
    window->contentView()->addSubview(scrollView);
    // The view is taller than the window's content, 792 against 560 points, so a new page starts
    // out scrollable.
    Ref<DrawView> view = make<DrawView>(NSMakeRect(0, 0, 612, 792));
    scrollView->setDocumentView(view);
    scrollView->showRulers();
    // Other code depends on this delegate: windowWillClose recognises a document window by it, and
    // reviewUnsaved asks it whether the window may close.
    window->setDelegate(view.get());
    window->setInitialFirstResponder(view.get());
    // The application keeps the window from here; the owner keeps the view.
    if (NSApp)
        NSApp->addWindow(*window);
    // drawViewFromNib reads this property straight after the load and treats a null there as
    // failure, so the connection must be made before the builder returns.
    NSConnectOutlet(owner, "_lastLoadedDrawView", view);
}

// No delegate is set, so closing this panel does not end the application as closing the welcome
// panel does. The owner keeps it and shows the same panel again next time.
void buildInfoPanel(NSObject& owner)
{
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(360, 400, 380, 160), NSTitledWindowMask | NSClosableWindowMask,
                                       NSBackingStoreBuffered, true);
    panel->setTitle(*text("Info"));
    Ref<NSView> content = panel->contentView();
    Ref<NSTextField> name = NSTextField::labelWithString(NSMakeRect(20, 100, 340, 30), *text("Quillora Designer"));
    name->setFont(NSFont::fontWithNameSize(*text("Helvetica-Bold"), 18));
    content->addSubview(name);
    content->addSubview(NSTextField::labelWithString(NSMakeRect(20, 64, 340, 22), *text("Report templates for the Quillora engine.")));
    NSConnectOutlet(owner, "_infoPanel", panel);
}

// The tool palette: one column of image cells in the panel "Tools"; the manager fills it.
void buildToolManager(NSObject& owner)
{
    constexpr float side = 40;
    // The panel starts at the size of one 40 by 40 cell, since there are no tools yet. Its style
    // has no close box.
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(20, 400, side, side), NSTitledWindowMask, NSBackingStoreBuffered, true);
    panel->setTitle(*text("Tools"));
    panel->setFloatingPanel(true);
    // The prototype is the pattern for the matrix's cells. A push-on, push-off button stays down,
    // which shows the current tool.
    Ref<NSButtonCell> prototype = NSButtonCell::buttonCellWithTitle(*text(""));
    prototype->setButtonType(NSPushOnPushOffButton);
    prototype->setBordered(true);
    // Starts with 0 rows and 1 column. Radio mode keeps at most one tool selected at a time.
    Ref<NSMatrix> matrix = NSMatrix::matrixWithFrame(NSMakeRect(0, 0, side, side), NSRadioModeMatrix, prototype, 0, 1);
    matrix->setCellSize(NSMakeSize(side, side));
    // With no gap between cells, the height is simply rows times side: 5 tools would take 200
    // points.
    matrix->setIntercellSpacing(NSZeroSize);
    // The owner must answer takeCurrentToolIndexFromMatrix:, which gets the matrix as sender and
    // can read the selected row from it.
    matrix->setTarget(&owner);
    matrix->setAction(SEL("takeCurrentToolIndexFromMatrix:"));
    panel->contentView()->addSubview(matrix);
    NSConnectOutlet(owner, "_toolMatrix", matrix);
    NSConnectOutlet(owner, "_toolPanel", panel);
}

} // namespace

// The strings are the lookup keys used by NSLoadInterfaceFile, so a renamed entry must be renamed
// at its callers too. Registering builds nothing; a builder runs when its name is loaded.
void registerDesignerInterfaceFiles()
{
    NSRegisterInterfaceFile("MainMenu", buildMainMenu);
    NSRegisterInterfaceFile("WelcomePanel", buildWelcomePanel);
    NSRegisterInterfaceFile("Document", buildDocument);
    NSRegisterInterfaceFile("InfoPanel", buildInfoPanel);
    NSRegisterInterfaceFile("QLToolManager", buildToolManager);
    // These two widgets supply their own builders, which take the owner by reference like the
    // local ones.
    NSRegisterInterfaceFile("QLInputPanel", QLInputPanel::buildInterface);
    NSRegisterInterfaceFile("QLFindPanel", QLTextFinder::buildInterface);
}
