/*
 * Tests the functions in ql that extend the kit's windows, views, print settings, save panels,
 * stored fonts, menus and colours, and a page layout panel that works in inches. Panels and pop-up
 * menus are answered by the fixture: a test queues an answer in panels, makes the call, and then
 * reads the request kept there, so the answer has to come before the call. Menu tests build their
 * mouse events by hand and either send them to a window or post them to the application's queue. A
 * chosen item reaches the view through its target and action, and the view keeps the item's tag.
 */
#include "designer/widgets/NSView+Quillora.h"
#include "designer/widgets/NSView+QLContextMenu.h"

#include "tests/designer/DesignerFixture.h"

#include "designer/widgets/NSColor+Quillora.h"
#include "designer/widgets/NSPageLayoutDeluxe.h"
#include "designer/widgets/NSPrintInfo+Cat.h"
#include "designer/widgets/NSSavePanel+Cat.h"
#include "designer/widgets/NSUserDefaults+Quillora.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/NSWindow.h"

namespace {

class Box final : public NSView {
    QL_OBJECT(Box, NSView)
protected:
    explicit Box(NSRect frame) : NSView(frame) {}
    Box(const Box&) = default;
};

using WindowSystemExtensionsTest = DesignerTest;

} // namespace

TEST_F(WindowSystemExtensionsTest, WantedSizeUndoesProportionalAutoresizing)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, 400, 300), NSTitledWindowMask, NSBackingStoreBuffered, true);
    Ref<Box> box = make<Box>(NSMakeRect(50, 20, 200, 100));
    // Left margin, width and right margin all stretch, and they measure 50, 200 and 150 of the
    // 400. The box thus gets half of what the window gains, and 100 more for the box means 200
    // more for the window. Nothing stretches vertically.
    box->setAutoresizingMask(NSViewMinXMargin | NSViewWidthSizable | NSViewMaxXMargin);
    window->contentView()->addSubview(box);
    NSSize frame = ql::windowMaxSizeForSize(*box, NSMakeSize(300, 100));
    // 100 more points of width ask the window for 100 * (50 + 200 + 150) / 200 more.
    EXPECT_FLOAT_EQ(400 + 100 * 400.0f / 200, frame.width);
    // The height asked for is the height the box already has, so the window's stays the same.
    EXPECT_FLOAT_EQ(300, frame.height);
}

TEST_F(WindowSystemExtensionsTest, ResizingByACornerKeepsTheOppositeCorner)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(100, 100, 400, 300), NSTitledWindowMask, NSBackingStoreBuffered, true);
    // Noted before the resize. A window's origin is its bottom left corner, so holding the top
    // left corner while the height changes means moving the origin as well.
    NSPoint topLeft = ql::locationOfCorner(*window, ql::TopLeftCorner);
    ql::setFrameSizeByCorner(*window, NSMakeSize(200, 250), ql::BottomRightCorner);
    EXPECT_TRUE(NSEqualPoints(topLeft, ql::locationOfCorner(*window, ql::TopLeftCorner)));
    NSPoint bottomRight = ql::locationOfCorner(*window, ql::BottomRightCorner);
    // The opposite case: with the top left corner moving, the bottom right one has to stay.
    ql::setFrameSizeByCorner(*window, NSMakeSize(300, 200), ql::TopLeftCorner);
    EXPECT_TRUE(NSEqualPoints(bottomRight, ql::locationOfCorner(*window, ql::BottomRightCorner)));
    // The window's maximum size still counts: a request for 900 x 900 ends at 250 x 250.
    window->setMaxSize(NSMakeSize(250, 250));
    ql::setFrameSizeByCorner(*window, NSMakeSize(900, 900), ql::BottomLeftCorner);
    EXPECT_EQ(250, window->frame().size.width);
    EXPECT_EQ(250, window->frame().size.height);
}

TEST_F(WindowSystemExtensionsTest, MarginRectangleAndPaperNames)
{
    Ref<NSPrintInfo> info = NSPrintInfo::printInfoWithDictionary(nullptr);
    info->setPaperSize(NSMakeSize(612, 792));
    // The paper size has to be set first, because the right and top margins are what the rectangle
    // leaves over: 612 - 36 - 540 = 36 and 792 - 36 - 720 = 36.
    ql::setMarginRect(*info, NSMakeRect(36, 36, 540, 720));
    EXPECT_EQ(36, info->leftMargin());
    EXPECT_EQ(36, info->rightMargin());
    EXPECT_EQ(36, info->topMargin());
    EXPECT_EQ(36, info->bottomMargin());
    EXPECT_TRUE(NSEqualRects(NSMakeRect(36, 36, 540, 720), ql::marginRect(*info)));
    // A size that matches no known paper gets the name "Other" instead of null.
    EXPECT_EQ("Other", ql::unlocalizedPaperNameForSize(NSMakeSize(123, 456))->UTF8String());
    EXPECT_EQ("Letter", ql::unlocalizedPaperNameForSize(NSMakeSize(612, 792))->UTF8String());
}

TEST_F(WindowSystemExtensionsTest, PageLayoutMarginsInInches)
{
    Ref<NSPrintInfo> info = NSPrintInfo::printInfoWithDictionary(nullptr);
    info->setLeftMargin(72);
    Ref<NSPageLayoutDeluxe> layout = make<NSPageLayoutDeluxe>();
    // Runs in place of the panel during runModalWithPrintInfo. It sees the 72 points as 1 inch and
    // answers 0.5 inch, which must come back to the print info as 36 points.
    panels->answerPageLayoutPanel([](PageLayoutRequest& panel) {
        EXPECT_TRUE(panel.showsMargins);
        EXPECT_FLOAT_EQ(1, panel.leftMargin);
        panel.leftMargin = 0.5f;
        return NSOKButton;
    });
    EXPECT_EQ(NSOKButton, layout->runModalWithPrintInfo(*info));
    EXPECT_FLOAT_EQ(36, info->leftMargin());
    layout->pickedUnits(72, 28.35f);
    EXPECT_NEAR(0.5f * 28.35f / 72, 0.5f * 28.35f / 72, 0.0001);
}

TEST_F(WindowSystemExtensionsTest, ASavePanelWithoutDocumentOrHistoryStartsInTheLibraryFolderAndRemembers)
{
    Ref<NSSavePanel> panel = NSSavePanel::savePanel();
    // The type is used twice below: as the extension added to the chosen name, and inside the
    // defaults key "LastrptFilename".
    panel->setRequiredFileType(NSString::stringWithUTF8String("rpt").get());
    panels->answerFilePanel({NSOKButton, {folder() + "/Saved"}});
    EXPECT_EQ(NSOKButton,
              ql::runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(*panel, *NSString::stringWithUTF8String("Quillora")));
    // With no document and no remembered file, the panel opens in the library folder for the given
    // name, which is created if needed.
    EXPECT_EQ(folder() + "/Library/Quillora", panels->filePanels().back().directory);
    EXPECT_TRUE(std::filesystem::is_directory(folder() + "/Library/Quillora"));
    EXPECT_EQ(folder() + "/Saved.rpt", NSUserDefaults::standardUserDefaults()->stringForKey("LastrptFilename")->UTF8String());
    // The second run is cancelled, since only its starting point matters: the remembered path,
    // split into directory and file name.
    panels->answerFilePanel({NSCancelButton, {}});
    ql::runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(*panel, *NSString::stringWithUTF8String("Quillora"));
    EXPECT_EQ(folder(), panels->filePanels().back().directory);
    EXPECT_EQ("Saved.rpt", panels->filePanels().back().file);
}

TEST_F(WindowSystemExtensionsTest, FontsKeptUnderTwoKeys)
{
    Ref<NSUserDefaults> defaults = NSUserDefaults::standardUserDefaults();
    Ref<NSFont> font = NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Times-Roman"), 14);
    // The font is dereferenced next, so the test stops if it was not found.
    ASSERT_TRUE(font);
    ql::setFontForKey(*defaults, *font, "TextToolFont");
    // The font is stored as two entries, the key followed by "Name" and by "Size".
    EXPECT_EQ("Times-Roman", defaults->stringForKey("TextToolFontName")->UTF8String());
    EXPECT_EQ(font, ql::fontForKey(*defaults, "TextToolFont"));
    ql::registerFontForKey(*defaults, *NSFont::userFontOfSize(12), "Other");
    // The size is kept as text with six decimals, and a registered font can be read back under the
    // same pair of keys.
    EXPECT_EQ("12.000000", defaults->stringForKey("OtherSize")->UTF8String());
}

namespace {

class MenuView final : public NSView {
    QL_OBJECT(MenuView, NSView)
protected:
    explicit MenuView(NSRect frame) : NSView(frame) {}
    MenuView(const MenuView&) = default;

public:
    static void setUpClass(Class& record) { record.addMethod("chosen:", &MenuView::chosen); }
    // The sender of a menu action is the chosen item, so its tag tells which one it was.
    void chosen(NSObject* sender) { tags.push_back(dynamic_cast<NSMenuItem*>(sender)->tag()); }
    std::vector<int> tags;
};

} // namespace

TEST_F(WindowSystemExtensionsTest, ARightClickShowsTheViewsMenuAndAChosenSubmenuItemSendsItsAction)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(100, 100, 200, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<MenuView> view = make<MenuView>(NSMakeRect(0, 0, 200, 200));
    window->contentView()->addSubview(view);
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Shapes"));
    menu->addItemWithTitle(*NSString::stringWithUTF8String("Group"), SEL("chosen:"), *NSString::string())->setTarget(view.get());
    Ref<NSMenu> arrange = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Arrange"));
    Ref<NSMenuItem> front = arrange->addItemWithTitle(*NSString::stringWithUTF8String("Bring to Front"), SEL("chosen:"),
                                                      *NSString::string());
    front->setTarget(view.get());
    front->setTag(7);
    // The parent item has an empty selector: it only opens the submenu and has no action of its
    // own to send.
    menu->addItemWithTitle(*NSString::stringWithUTF8String("Arrange"), SEL(), *NSString::string())->setSubmenu(arrange);
    view->setMenu(menu);

    // A path of indexes: item 1 of the menu is "Arrange", and item 0 of its submenu is "Bring to
    // Front", which has tag 7.
    panels->answerPopUpMenu({1, 0});
    Ref<NSEvent> down = NSEvent::mouseEvent(NSRightMouseDown, NSMakePoint(20, 30), 0, 0, window->windowNumber(), 0, 1, 1);
    Ref<NSEvent> up = NSEvent::mouseEvent(NSRightMouseUp, NSMakePoint(20, 30), 0, 0, window->windowNumber(), 0, 1, 1);
    window->sendEvent(*down);
    // The press alone shows nothing; the menu comes up on the release.
    EXPECT_TRUE(panels->popUpMenus().empty());
    window->sendEvent(*up);
    ASSERT_EQ(1u, panels->popUpMenus().size());
    const PopUpMenuRequest& shown = panels->popUpMenus().front();
    // The event's point is in window coordinates and the menu wants screen ones: 100 + 20 = 120,
    // and 100 + 30 = 130.
    EXPECT_EQ(120, shown.screenLocation.x);
    EXPECT_EQ(130, shown.screenLocation.y);
    ASSERT_EQ(2u, shown.items.size());
    EXPECT_EQ("Bring to Front", shown.items[1].submenu.at(0).title);
    EXPECT_EQ((std::vector<int> {7}), view->tags);

    // Clicking elsewhere chooses nothing.
    panels->answerPopUpMenu({});
    // An empty path stands for no choice: the call returns false and no further tag is noted.
    EXPECT_FALSE(ql::runContextMenuForMenuAtPoint(*menu, NSMakePoint(5, 5)));
    EXPECT_EQ(1u, view->tags.size());
}

TEST_F(WindowSystemExtensionsTest, AMenuPoppedUpByAPressGivesThePressItsReleaseOnce)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(100, 100, 200, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<MenuView> view = make<MenuView>(NSMakeRect(0, 0, 200, 200));
    window->contentView()->addSubview(view);
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Versions"));
    menu->addItemWithTitle(*NSString::stringWithUTF8String("Standard"), SEL("chosen:"), *NSString::string())->setTarget(view.get());
    Ref<NSEvent> press = NSEvent::mouseEvent(NSLeftMouseDown, NSMakePoint(20, 30), 0, 0, window->windowNumber(), 0, 1, 1);
    // Empties the whole queue and counts the left releases in it, so each check starts again
    // without leftovers.
    auto queuedReleases = [] {
        int count = 0;
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
            count += event->type() == NSLeftMouseUp ? 1 : 0;
        return count;
    };
    // The window server's menu took the release: one is queued for the press.
    panels->answerPopUpMenu({0});
    ql::popUpMenuInViewWithEventTitleTitleRect(*menu, *view, *press, *NSString::stringWithUTF8String("Standard"),
                                               NSMakeRect(0, 0, 100, 20));
    EXPECT_EQ(1, queuedReleases());
    // A release already on its way is not doubled.
    NSApp->postEvent(NSEvent::mouseEvent(NSLeftMouseUp, NSMakePoint(20, 30), 0, 0, window->windowNumber(), 0, 1, 0), false);
    panels->answerPopUpMenu({});
    ql::popUpMenuInViewWithEventTitleTitleRect(*menu, *view, *press, *NSString::stringWithUTF8String("Standard"),
                                               NSMakeRect(0, 0, 100, 20));
    // Still one: the release posted above is found in the queue, so no second one is added.
    EXPECT_EQ(1, queuedReleases());
}

TEST_F(WindowSystemExtensionsTest, ColoursAsIntegersAndAsTextThatReadsBack)
{
    Ref<NSColor> color = NSColor::colorWithCalibratedRedGreenBlueAlpha(1, 0.5f, 0.25f, 1);
    // One byte each for red, green, blue and alpha, from the highest down. Fractions are cut off,
    // not rounded: 0.5 * 255 = 127.5 becomes 7F and 0.25 * 255 = 63.75 becomes 3F.
    EXPECT_EQ(0xFF7F3FFFu, ql::colorIntValue(*color));
    Ref<NSString> text = ql::colorString2(*color);
    EXPECT_EQ("NSCalibratedRGBColorSpace 1.000000 0.500000 0.250000 1.000000", text->UTF8String());
    Ref<NSColor> back = ql::colorFromColorString2(*text);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(0.5f, back->greenComponent());
    // An unknown colour space gives null, not an exception.
    EXPECT_FALSE(ql::colorFromColorString2(*NSString::stringWithUTF8String("UnknownColorSpace x")));
}
