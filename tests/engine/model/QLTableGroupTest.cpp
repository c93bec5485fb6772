/*
 * Exercises a group that shows one table at a time as its child and keeps its tables in lists: one
 * of top-level tables and, under a master table, one of its details. The tests build such trees
 * through the group's own operations, or write into its dictionary where they need a cycle, and
 * then look at the lists, the shown table and the parent lookups. Many checks compare addresses
 * rather than names, because one table object may stand in a list, serve as a key and be the shown
 * child, and reading or copying must keep those three the same object.
 */
#include "engine/model/QLTableGroup.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSValue+Quillora.h"
#include "engine/model/QLTable.h"
#include "platform/foundation/NSException.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

// The size of 50 by 50 differs from the group's 200 by 100 in the first test, so a table found to
// be 200 wide there must have been resized by the group.
Ref<QLTable> namedTable(const char* name)
{
    Ref<QLTable> table = make<QLTable>();
    table->setName(NSString::stringWithUTF8String(name));
    table->setWidth(50);
    table->setHeight(50);
    return table;
}

// Counts the groups alive, to show that nothing keeps a group alive after its last owner.
class CountedTableGroup : public QLTableGroup {
    QL_OBJECT(CountedTableGroup, QLTableGroup)
protected:
    CountedTableGroup() { ++alive; }
    // Copies are counted as well, because the destructor runs for them too: without this line a
    // deep copy would lower the count without ever having raised it.
    CountedTableGroup(const CountedTableGroup& other) : QLTableGroup(other) { ++alive; }

public:
    ~CountedTableGroup() override { --alive; }
    static inline int alive = 0;
};

// A null table gets a text of its own, so a missing table fails a comparison instead of crashing
// the test.
std::string nameOf(const QLTable* table)
{
    return table ? table->name()->UTF8String() : std::string("<none>");
}

} // namespace

TEST(QLTableGroupTest, PeersAndDetailTablesFormATreeAndTheLastTopLevelTableStays)
{
    Ref<QLTableGroup> group = make<QLTableGroup>();
    group->setWidth(200);
    group->setHeight(100);
    Ref<QLTable> orders = namedTable("Orders");
    Ref<QLTable> customers = namedTable("Customers");
    Ref<QLTable> items = namedTable("Items");
    group->addPeerTableAfterTable(orders, nullptr);
    group->addPeerTableAfterTable(customers, nullptr);
    group->addChildTableToTableAfterTable(items, orders.get(), nullptr);
    // Adding a table also shows it, so the main table is the last one added. It is the group's
    // single child; Orders and Customers are held by the lists alone.
    EXPECT_EQ(items.get(), group->mainTable());
    EXPECT_EQ(&group->childAtIndex(0), items.get());
    EXPECT_EQ(1u, group->childCount());
    EXPECT_EQ(200, items->width());
    EXPECT_EQ(orders.get(), group->parentOfTable(items.get()));
    // A top-level table has no parent. Null as the argument of the next lookup asks for the
    // top-level list, which holds Orders and Customers but not the detail table Items.
    EXPECT_FALSE(group->parentOfTable(customers.get()));
    EXPECT_EQ(2u, group->tableArrayForTable(nullptr)->count());

    // Removing a master takes its details with it; the next table of the list is shown.
    group->setMainTable(orders.get());
    // Orders is the shown table here, so its removal also has to choose another one to show.
    group->removeTable(orders);
    EXPECT_EQ("Customers", nameOf(group->mainTable()));
    // Items stood only in the list under Orders, so it is now in no list and the lookup gives
    // null.
    EXPECT_FALSE(group->tableArrayForTable(items.get()));
    // Customers is the only top-level table left, and removing it changes nothing: it stays shown
    // and stays in its list of one.
    group->removeTable(customers);
    EXPECT_EQ("Customers", nameOf(group->mainTable()));
    EXPECT_EQ(1u, group->tableArrayForTable(nullptr)->count());
}

TEST(QLTableGroupTest, UndoOfARemovalPutsTheTableBack)
{
    Ref<QLTableGroup> group = make<QLTableGroup>();
    Ref<QLTable> orders = namedTable("Orders");
    Ref<QLTable> items = namedTable("Items");
    group->addPeerTableAfterTable(orders, nullptr);
    group->addChildTableToTableAfterTable(items, orders.get(), nullptr);
    // The recorder starts after the tree is built, so undoing everything takes back the removal
    // and not the two additions.
    TestUndoRecorder undo;
    group->removeTable(items);
    // Once its last detail is gone, a master has no detail list at all, rather than an empty one.
    // The shown table was Items, so the group falls back to the master.
    EXPECT_FALSE(group->detailTablesOfTable(*orders));
    EXPECT_EQ("Orders", nameOf(group->mainTable()));
    undo.undoAll();
    EXPECT_EQ(orders.get(), group->parentOfTable(items.get()));
}

// A host may keep a child of its own in a group (the designer's button): files never hold it,
// and the group keeps it where it was.
TEST(QLTableGroupTest, AHostsButtonChildIsLeftOutOfArchivesAndFollowsCopies)
{
    Ref<QLTableGroup> group = make<QLTableGroup>();
    group->addPeerTableAfterTable(namedTable("Orders"), nullptr);
    Ref<QLShape> button = QLShape::shape();
    group->addChild(button);
    // The button has to be a child already known to the group by this call; being a plain shape,
    // it could not be told from other children by its class.
    group->setTableGroupButton(button);
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(group.get());
    // Writing must not disturb the live group: the button is still its second child, behind the
    // main table.
    ASSERT_EQ(2u, group->childCount());
    EXPECT_EQ(button.get(), &group->childAtIndex(1));

    Ref<QLTableGroup> read = ref_cast<QLTableGroup>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    // The one child read back is the main table. Neither the button nor a reference to it comes
    // from the data.
    EXPECT_EQ(1u, read->childCount());
    EXPECT_EQ("Orders", nameOf(read->mainTable()));
    EXPECT_FALSE(read->tableGroupButton());

    Ref<QLTableGroup> deep = static_ref_cast<QLTableGroup>(group->copyDeep());
    ASSERT_EQ(2u, deep->childCount());
    // The copy's button must be the copy's own child. A reference still aimed at the first group's
    // button would fail here.
    EXPECT_EQ(deep->tableGroupButton().get(), &deep->childAtIndex(1));
    EXPECT_NE(button.get(), deep->tableGroupButton().get());
}

TEST(QLTableGroupTest, TreeReadsBackAndNoGroupOutlivesItsOwners)
{
    // The reader has to make a CountedTableGroup, or the cast of its result below yields no group
    // to test.
    QLArchiver::registerArchivableClass(CountedTableGroup::staticClass());
    {
        Ref<CountedTableGroup> group = make<CountedTableGroup>();
        Ref<QLTable> orders = namedTable("Orders");
        group->addPeerTableAfterTable(orders, nullptr);
        group->addPeerTableAfterTable(namedTable("Customers"), nullptr);
        group->addChildTableToTableAfterTable(namedTable("Items"), orders.get(), nullptr);
        // Items was added last and would be the shown table, so choosing Orders proves that the
        // choice itself is archived.
        group->setMainTable(orders.get());
        Ref<NSData> data = QLArchiver::archiver()->dataForObject(group.get());
        Ref<CountedTableGroup> read = ref_cast<CountedTableGroup>(QLArchiver::archiver()->readObjectFromData(*data));
        ASSERT_TRUE(read);
        EXPECT_EQ("Orders", nameOf(read->mainTable()));
        Ref<NSMutableArray> topLevel = read->tableArrayForTable(nullptr);
        ASSERT_TRUE(topLevel);
        ASSERT_EQ(2u, topLevel->count());
        // The shown table and the first entry of the list must be one object, not two tables that
        // both happen to be called Orders.
        EXPECT_EQ(read->mainTable(), topLevel->objectAtIndex(0).get());
        // Detail lists are found by the master object, so this works only if the keys read back
        // refer to the newly read tables.
        Ref<NSMutableArray> details = read->detailTablesOfTable(*read->mainTable());
        ASSERT_TRUE(details);
        EXPECT_EQ("Items", nameOf(static_cast<QLTable*>(details->objectAtIndex(0).get())));

        Ref<CountedTableGroup> deep = static_ref_cast<CountedTableGroup>(read->copyDeep());
        EXPECT_NE(read->mainTable(), deep->mainTable());
        EXPECT_EQ(deep->mainTable(), &deep->childAtIndex(0));
        EXPECT_EQ(deep->mainTable(), deep->tableArrayForTable(nullptr)->objectAtIndex(0).get());
        // Goes from master to detail and back within the copy. A key or list entry still referring
        // to the source's tables would break the circle.
        EXPECT_EQ(deep->mainTable(), deep->parentOfTable(static_cast<QLTable*>(
                                         deep->detailTablesOfTable(*deep->mainTable())->objectAtIndex(0).get())));
        // The three are the group first built, the one read and its deep copy.
        EXPECT_EQ(3, CountedTableGroup::alive);
    }
    // The block above has released its references, so a count over zero would mean that groups
    // hold each other or are held by their tables.
    EXPECT_EQ(0, CountedTableGroup::alive);
}

TEST(QLTableGroupTest, ATableAmongItsOwnDetailTablesIsRefusedOnReading)
{
    // A table under itself, a cycle of two, and (read fine) a table shared by two masters.
    struct Case {
        const char* name;
        // Pairs of master and detail, added in this order.
        std::vector<std::pair<const char*, const char*>> details;
        // The table the message has to name, or null where reading must succeed.
        const char* refused;
    };
    const Case cases[] = {
        {"under itself", {{"Orders", "Orders"}}, "Orders"},
        {"cycle of two", {{"Orders", "Items"}, {"Items", "Orders"}}, "Orders"},
        {"shared, no cycle", {{"Orders", "Items"}, {"Customers", "Items"}}, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Ref<QLTableGroup> group = make<QLTableGroup>();
        std::map<std::string, Ref<QLTable>> tables;
        for (const char* name : {"Orders", "Customers", "Items"})
            tables[name] = namedTable(name);
        group->addPeerTableAfterTable(tables["Orders"], nullptr);
        group->addPeerTableAfterTable(tables["Customers"], nullptr);
        // The lists are set directly: the designer's own operations never make a cycle.
        for (auto [master, detail] : test.details) {
            // The dictionary is keyed by a value wrapping the master object, not by its name.
            Ref<NSObject> key = ql::valueWithObject(Ref<NSObject>(tables[master]));
            auto list = static_ref_cast<NSMutableArray>(group->tableDict()->objectForKey(key.get()));
            if (!list) {
                list = NSMutableArray::array();
                group->tableDict()->setObjectForKey(list, key);
            }
            list->addObject(tables[detail]);
        }
        // Writing stands outside the try block: a cycle can be written, and only reading refuses
        // it.
        Ref<NSData> data = QLArchiver::archiver()->dataForObject(group.get());
        std::string reason;
        Ref<NSObject> read;
        try {
            read = QLArchiver::archiver()->readObjectFromData(*data);
        } catch (const NSException& exception) {
            reason = exception.reason();
        }
        // The accepted case leaves the loop body here, also because a std::string cannot be made
        // from the null name below.
        if (!test.refused) {
            EXPECT_EQ("", reason);
            EXPECT_TRUE(read);
            continue;
        }
        EXPECT_EQ("Archive (data): table group lists table \"" + std::string(test.refused) + "\" among its own detail tables", reason);
    }
}
