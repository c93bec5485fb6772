#include "engine/model/QLTableGroup.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLTable.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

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
    CountedTableGroup(const CountedTableGroup& other) : QLTableGroup(other) { ++alive; }

public:
    ~CountedTableGroup() override { --alive; }
    static inline int alive = 0;
};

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
    EXPECT_EQ(items.get(), group->mainTable());
    EXPECT_EQ(&group->childAtIndex(0), items.get());
    EXPECT_EQ(1u, group->childCount());
    EXPECT_EQ(200, items->width());
    EXPECT_EQ(orders.get(), group->parentOfTable(items.get()));
    EXPECT_FALSE(group->parentOfTable(customers.get()));
    EXPECT_EQ(2u, group->tableArrayForTable(nullptr)->count());

    // Removing a master takes its details with it; the next table of the list is shown.
    group->setMainTable(orders.get());
    group->removeTable(orders);
    EXPECT_EQ("Customers", nameOf(group->mainTable()));
    EXPECT_FALSE(group->tableArrayForTable(items.get()));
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
    TestUndoRecorder undo;
    group->removeTable(items);
    EXPECT_FALSE(group->detailTablesOfTable(*orders));
    EXPECT_EQ("Orders", nameOf(group->mainTable()));
    undo.undoAll();
    EXPECT_EQ(orders.get(), group->parentOfTable(items.get()));
}

TEST(QLTableGroupTest, TreeReadsBackAndNoGroupOutlivesItsOwners)
{
    QLArchiver::registerArchivableClass(CountedTableGroup::staticClass());
    {
        Ref<CountedTableGroup> group = make<CountedTableGroup>();
        Ref<QLTable> orders = namedTable("Orders");
        group->addPeerTableAfterTable(orders, nullptr);
        group->addPeerTableAfterTable(namedTable("Customers"), nullptr);
        group->addChildTableToTableAfterTable(namedTable("Items"), orders.get(), nullptr);
        group->setMainTable(orders.get());
        Ref<NSData> data = QLArchiver::archiver()->dataForObject(group.get());
        Ref<CountedTableGroup> read = ref_cast<CountedTableGroup>(QLArchiver::archiver()->readObjectFromData(*data));
        ASSERT_TRUE(read);
        EXPECT_EQ("Orders", nameOf(read->mainTable()));
        Ref<NSMutableArray> topLevel = read->tableArrayForTable(nullptr);
        ASSERT_TRUE(topLevel);
        ASSERT_EQ(2u, topLevel->count());
        EXPECT_EQ(read->mainTable(), topLevel->objectAtIndex(0).get());
        Ref<NSMutableArray> details = read->detailTablesOfTable(*read->mainTable());
        ASSERT_TRUE(details);
        EXPECT_EQ("Items", nameOf(static_cast<QLTable*>(details->objectAtIndex(0).get())));

        Ref<CountedTableGroup> deep = static_ref_cast<CountedTableGroup>(read->copyDeep());
        EXPECT_NE(read->mainTable(), deep->mainTable());
        EXPECT_EQ(deep->mainTable(), &deep->childAtIndex(0));
        EXPECT_EQ(deep->mainTable(), deep->tableArrayForTable(nullptr)->objectAtIndex(0).get());
        EXPECT_EQ(deep->mainTable(), deep->parentOfTable(static_cast<QLTable*>(
                                         deep->detailTablesOfTable(*deep->mainTable())->objectAtIndex(0).get())));
        EXPECT_EQ(3, CountedTableGroup::alive);
    }
    EXPECT_EQ(0, CountedTableGroup::alive);
}
