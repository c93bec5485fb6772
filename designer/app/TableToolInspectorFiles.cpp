/*
 * Builds the inspector pages for the attributes master, tables, table groups and table rows.
 * Registration ties a name to a builder function; a builder receives the owner, lays out a
 * fixed-size panel, points control actions at that owner and finally hands it the controls it
 * needs, and the panel, through named outlets. The outlet and action strings are a contract with
 * the owner's class that the C++ compiler cannot check, so a rename has to be made on both sides.
 * Coordinates run up from the bottom edge, which is why rows are placed by subtracting from the
 * top.
 */
#include "designer/app/TableToolInspectorFiles.h"

#include "designer/inspectors/InspectorControls.h"
#include "designer/widgets/QLDraggingBrowser.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLSlidingBrowser.h"
#include "designer/widgets/QLTabMatrix.h"
#include "designer/widgets/QLToManyBrowserCell.h"

#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSTextView.h"

namespace {

using namespace ql::inspector;

// The size of a page of the attributes inspector, and the part the accessory view takes.
constexpr float s_width = 272;
constexpr float s_height = 460;
// The table, table group and table row pages are built to this same height, so they fit the
// accessory view of the master page. The remaining 460 - 320 = 140 points hold the caption, the
// add button and the attributes browser.
constexpr float s_accessoryHeight = 320;
// Room for the grouping and sorting inspectors.
constexpr float s_listsHeight = 190;

// The width is fixed and the height comes from the caller: 460 for the master page, 320 for the
// others. The last argument defers creating the window's device until the panel goes on screen.
Ref<NSPanel> page(const char* title, float height)
{
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, s_width, height), NSTitledWindowMask, NSBackingStoreBuffered, true);
    panel->setTitle(*NSString::stringWithUTF8String(title));
    return panel;
}

void buildMasterInspector(NSObject& owner)
{
    Ref<NSPanel> panel = page("Attributes", s_height);
    NSView& view = *panel->contentView();
    Ref<NSTextField> caption = addLabel(view, NSMakeRect(8, s_height - 22, 180, 18), "Default Tags");
    caption->setFont(NSFont::boldSystemFontOfSize(12));
    Ref<NSButton> add = addButton(view, NSMakeRect(190, s_height - 24, 76, 22), "Add...", &owner, "addAttributes:");
    // The browser fills what is left between the accessory view and the caption row: it starts at
    // 324 and is 460 - 320 - 30 = 110 high, so it ends at 434, two points below the add button at
    // 436.
    Ref<QLDraggingBrowser> browser =
        make<QLDraggingBrowser>(NSMakeRect(4, s_accessoryHeight + 4, s_width - 8, s_height - s_accessoryHeight - 30));
    browser->setCellPrototype(make<QLToManyBrowserCell>());
    browser->setMaxVisibleColumns(2);
    view.addSubview(browser);
    Ref<QLInspectorView> accessory = make<QLInspectorView>(NSMakeRect(0, 0, s_width, s_accessoryHeight));
    view.addSubview(accessory);
    NSConnectOutlet(owner, "_attributesBrowserTextField", caption);
    NSConnectOutlet(owner, "_addAttributesButton", add);
    NSConnectOutlet(owner, "_attributesBrowser", browser);
    NSConnectOutlet(owner, "_accessoryInspector", accessory);
    NSConnectOutlet(owner, "_masterShapeInspector", panel);
}

// Name, switches and button all send takeValueFromControl:, so the owner has to tell them apart by
// the sender. The qualifier's text view is given no action here; the owner reaches it through its
// outlet.
void buildTableInspector(NSObject& owner)
{
    Ref<NSPanel> panel = page("Table", s_accessoryHeight);
    NSView& view = *panel->contentView();
    float top = s_accessoryHeight;
    addLabel(view, NSMakeRect(6, top - 22, 58, 18), "Name:");
    Ref<NSTextField> name = addField(view, NSMakeRect(66, top - 22, 200, 20), &owner, "takeValueFromControl:");
    addLabel(view, NSMakeRect(6, top - 44, 58, 16), "Qualifier:");
    Ref<NSScrollView> scroll = make<NSScrollView>(NSMakeRect(66, top - 66, 200, 40));
    scroll->setBorderType(NSBezelBorder);
    // Four points smaller each way than the scroll view around it, which leaves room for the
    // bezel.
    Ref<NSTextView> qualifier = make<NSTextView>(NSMakeRect(0, 0, 196, 36));
    scroll->setDocumentView(qualifier);
    view.addSubview(scroll);
    Ref<NSButton> onlyInApp =
        addSwitch(view, NSMakeRect(6, top - 88, 170, 18), "Qualifier in designer only", &owner, "takeValueFromControl:");
    Ref<NSButton> wraps = addSwitch(view, NSMakeRect(180, top - 88, 86, 18), "Wraps", &owner, "takeValueFromControl:");
    Ref<NSButton> notifies =
        addSwitch(view, NSMakeRect(6, top - 108, 140, 18), "Post row notifications", &owner, "takeValueFromControl:");
    Ref<NSButton> group =
        addButton(view, NSMakeRect(146, top - 110, 120, 20), "Group in Table Group", &owner, "takeValueFromControl:");
    Ref<QLInspectorView> inspectors = make<QLInspectorView>(NSMakeRect(0, 0, s_width, s_listsHeight));
    // The tabs sit just above the lists: 190 + 2 = 192, and 18 high, so they end at 210, exactly
    // where the group button begins (320 - 110). Another row of controls above them needs a
    // smaller s_listsHeight, or the two overlap.
    Ref<QLTabMatrix> tabs =
        QLTabMatrix::tabMatrixWithTitles(NSMakeRect(6, s_listsHeight + 2, s_width - 12, 18), {"Grouping", "Sorting"});
    // The tabs talk to the inspector view directly and not to the owner. The order of the titles
    // has to match the indexes given below: Grouping is 0 and Sorting is 1.
    tabs->setTarget(inspectors.get());
    tabs->setAction(SEL("takeSelectedInspectorIndexFromMatrix:"));
    tabs->selectCellWithTag(0);
    inspectors->setSelectingMatrix(tabs);
    // By class name: the inspectors are made when their tab is first shown.
    inspectors->setInspectorAtIndex(NSString::stringWithUTF8String("GroupInspector"), 0);
    inspectors->setInspectorAtIndex(NSString::stringWithUTF8String("SortInspector"), 1);
    view.addSubview(tabs);
    view.addSubview(inspectors);
    NSConnectOutlet(owner, "_nameTextField", name);
    NSConnectOutlet(owner, "_qualifierTextView", qualifier);
    NSConnectOutlet(owner, "_useQualifierOnlyInLayoutAppSwitch", onlyInApp);
    NSConnectOutlet(owner, "_wrapsSwitch", wraps);
    NSConnectOutlet(owner, "_postsDidAddTableRowNotificationSwitch", notifies);
    NSConnectOutlet(owner, "_groupInTableGroupButton", group);
    NSConnectOutlet(owner, "_tabMatrix", tabs);
    NSConnectOutlet(owner, "_inspectorView", inspectors);
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

// The group's tables as a tree (peers in a column, a table's child tables in the next), whose
// rows slide to reorder, and the buttons that add, paste and remove tables.
void buildTableGroupInspector(NSObject& owner)
{
    Ref<NSPanel> panel = page("Table Group", s_accessoryHeight);
    NSView& view = *panel->contentView();
    float top = s_accessoryHeight;
    Ref<NSTextField> caption = addLabel(view, NSMakeRect(6, top - 22, 200, 18), "Tables in Table Group");
    caption->setFont(NSFont::boldSystemFontOfSize(12));
    // Starts at 40 to clear the button row, which ends at 30, and is 320 - 68 = 252 high, so it
    // ends at 292, under the caption at 298.
    Ref<QLSlidingBrowser> browser = make<QLSlidingBrowser>(NSMakeRect(4, 40, s_width - 8, top - 68));
    browser->setCellPrototype(make<NSBrowserCell>());
    browser->setMaxVisibleColumns(2);
    browser->setTarget(&owner);
    browser->setAction(SEL("browserDidChangeSelection:"));
    view.addSubview(browser);
    // Four buttons with gaps of four points, filling 6 to 266. Each has its own action, so the
    // owner needs no outlets to tell them apart and none are connected.
    addButton(view, NSMakeRect(6, 8, 60, 22), "Add...", &owner, "addTable:");
    addButton(view, NSMakeRect(70, 8, 60, 22), "Paste", &owner, "pasteTable:");
    addButton(view, NSMakeRect(134, 8, 64, 22), "Remove", &owner, "removeTable:");
    addButton(view, NSMakeRect(202, 8, 64, 22), "First", &owner, "setMainTableFromContextMenu:");
    NSConnectOutlet(owner, "_tableBrowser", browser);
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

// Every control here sends the same action, so each one is also connected to an outlet that the
// owner can compare with the sender. A control added without its outlet could not be recognised
// that way.
void buildTableRowInspector(NSObject& owner)
{
    Ref<NSPanel> panel = page("Table Row", s_accessoryHeight);
    NSView& view = *panel->contentView();
    float top = s_accessoryHeight;
    Ref<NSButton> stayWithChildren =
        addSwitch(view, NSMakeRect(6, top - 24, 150, 18), "Stay with children", &owner, "takeValueFromControl:");
    addLabel(view, NSMakeRect(160, top - 24, 44, 18), "Count:");
    Ref<NSTextField> count = addField(view, NSMakeRect(206, top - 24, 60, 20), &owner, "takeValueFromControl:");
    Ref<NSButton> reprint =
        addSwitch(view, NSMakeRect(6, top - 48, 200, 18), "Reprint when wrapped", &owner, "takeValueFromControl:");
    addLabel(view, NSMakeRect(6, top - 74, 80, 18), "Version key:");
    Ref<NSTextField> versionKey = addField(view, NSMakeRect(90, top - 74, 176, 20), &owner, "takeValueFromControl:");
    Ref<NSButton> structured =
        addSwitch(view, NSMakeRect(6, top - 104, 200, 18), "Structured in columns", &owner, "takeValueFromControl:");
    // Indented to 22, like the column count below it, to show that both belong to the structured
    // switch above.
    Ref<NSButton> sync =
        addSwitch(view, NSMakeRect(22, top - 126, 220, 18), "Columns follow the row above", &owner, "takeValueFromControl:");
    addLabel(view, NSMakeRect(22, top - 152, 64, 18), "Columns:");
    Ref<NSTextField> columns = addField(view, NSMakeRect(90, top - 152, 60, 20), &owner, "takeValueFromControl:");
    NSConnectOutlet(owner, "_numberOfChildrenToStayWithTextField", count);
    NSConnectOutlet(owner, "_reprintWhenWrappedSwitch", reprint);
    NSConnectOutlet(owner, "_versionKeyTextField", versionKey);
    NSConnectOutlet(owner, "_structuredSwitch", structured);
    NSConnectOutlet(owner, "_syncStructureWithParentSwitch", sync);
    NSConnectOutlet(owner, "_stayWithChildrenSwitch", stayWithChildren);
    NSConnectOutlet(owner, "_numberOfColumnsTextField", columns);
    NSConnectOutlet(owner, "_shapeInspector", panel);
}

} // namespace

void registerTableToolInspectorFiles()
{
    // The builders need an owner, so nothing is built at this point. The names are the keys by
    // which a page is asked for, and registration has to come before the first such request.
    NSRegisterInterfaceFile("MasterInspector", buildMasterInspector);
    NSRegisterInterfaceFile("QLTable", buildTableInspector);
    NSRegisterInterfaceFile("QLTableGroup", buildTableGroupInspector);
    NSRegisterInterfaceFile("QLTableRow", buildTableRowInspector);
}
