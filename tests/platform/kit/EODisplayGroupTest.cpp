// A display group on a table view: rows show the objects, a click selects, the delegate hears.
#include "platform/kit/EODisplayGroup.h"

#include "tests/support/TestSupport.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/ScriptedPanels.h"
#include "platform/kit/back/WindowServer.h"

namespace {

// Stands in as the group's delegate and counts selection changes. The method is registered under
// its selector name, which is how the group can reach it without knowing this class.
class SelectionLog final : public NSObject {
    QL_OBJECT(SelectionLog, NSObject)
protected:
    SelectionLog() = default;
    SelectionLog(const SelectionLog&) = default;

public:
    static void setUpClass(Class& record) { record.addMethod("displayGroupDidChangeSelection:", &SelectionLog::didChange); }
    void didChange(NSObject*) { ++changes; }
    int changes = 0;
};

Ref<NSDictionary> row(const char* name)
{
    // The key "name" must match the displayed key set on the group, since the table shows each
    // object's value for that key.
    return NSDictionary::dictionaryWithKeysAndObjects({{NSString::stringWithUTF8String("name"), NSString::stringWithUTF8String(name)}});
}

} // namespace

TEST(EODisplayGroupTest, ATableViewShowsTheObjectsAndAClickSelectsOne)
{
    NSApplication::sharedApplication();
    WindowServer::sharedServer().installPanels(std::make_unique<ScriptedPanels>());
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, 200, 200), NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<NSTableView> table = make<NSTableView>(NSMakeRect(0, 0, 200, 200));
    window->contentView()->addSubview(table);
    window->makeKeyAndOrderFront();
    Ref<EODisplayGroup> group = make<EODisplayGroup>();
    Ref<SelectionLog> log = make<SelectionLog>();
    group->setDelegate(log.get());
    group->setDisplayedKey("name");
    group->setTableView(table.get());
    // Filling the group comes after the delegate is set, yet the count is 1 after the click, so
    // loading objects must not be reported as a selection change.
    group->setObjectArray(NSArray::arrayWithObjects({row("alpha"), row("beta"), row("gamma")}));
    EXPECT_EQ(3, table->numberOfRows());
    EXPECT_EQ("beta", std::string(ref_cast<NSString>(group->tableViewObjectValueForTableColumnRow(table.get(), nullptr, 1))->UTF8String()));

    // The third row from the top of the flipped table.
    NSPoint third = table->convertPointToView(NSMakePoint(20, 2.5f * NSTableView::rowHeight), nullptr);
    NSApp->sendEvent(*NSEvent::mouseEvent(NSLeftMouseDown, third, 0, 0, window->windowNumber(), 0, 1, 1));
    NSApp->sendEvent(*NSEvent::mouseEvent(NSLeftMouseUp, third, 0, 0, window->windowNumber(), 0, 1, 1));
    ASSERT_EQ(1u, group->selectionIndexes().size());
    EXPECT_EQ(2u, group->selectionIndexes().front());
    EXPECT_EQ(1, log->changes);

    // Selecting in code shows in the table; selecting the same again is no change.
    EXPECT_TRUE(group->setSelectionIndexes({0}));
    EXPECT_EQ(0, table->selectedRow());
    EXPECT_FALSE(group->setSelectionIndexes({0}));
    // Index 7 is beyond the three objects, and what remains is the selection already in place, so
    // this also reports no change. The count of 2 is the click plus the first selection in code.
    EXPECT_FALSE(group->setSelectionIndexes({7, 0}));
    EXPECT_EQ(2, log->changes);
    // With no objects left, a selection cannot survive: the table reports -1 and the group has no
    // selected object.
    group->setObjectArray(NSArray::array());
    EXPECT_EQ(-1, table->selectedRow());
    EXPECT_FALSE(group->selectedObject());
    NSApp->resetForTesting();
    WindowServer::sharedServer().removeInstalledPanels();
}
