/*
 * A table keyed by class answers a lookup with the entry of the class itself or else of its
 * nearest superclass, and with null when the chain has none.
 */
#include "engine/foundation/QLClassTable.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSString.h"
#include "tests/support/TestSupport.h"

TEST(QLClassTableTest, AClassWithoutAnEntryTakesItsNearestSuperclasss)
{
    QLClassTable<int> table;
    table.setEntryForClass(NSObject::staticClass(), 1);
    table.setEntryForClass(NSArray::staticClass(), 2);
    EXPECT_EQ(2, *table.entryForClass(NSArray::staticClass()));
    EXPECT_EQ(2, *table.entryForClass(NSMutableArray::staticClass()));
    // No string class has an entry, so the search climbs up to NSObject's.
    EXPECT_EQ(1, *table.entryForClass(NSMutableString::staticClass()));

    // This class was already looked up and answered 2, so the new entry must also replace an
    // inherited answer.
    table.setEntryForClass(NSMutableArray::staticClass(), 3);
    EXPECT_EQ(3, *table.entryForClass(NSMutableArray::staticClass())) << "an entry of its own wins";
    EXPECT_EQ(2, *table.entryForClass(NSArray::staticClass())) << "and leaves the superclass's alone";
}

TEST(QLClassTableTest, NoEntryAlongTheChainAnswersNull)
{
    QLClassTable<int> table;
    table.setEntryForClass(NSArray::staticClass(), 2);
    EXPECT_EQ(nullptr, table.entryForClass(NSString::staticClass()));
    EXPECT_EQ(nullptr, table.entryForClass(nullptr));
}
