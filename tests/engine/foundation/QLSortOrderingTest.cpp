/*
 * Pins down how a sort ordering compares and hashes, which selector it yields, and what its
 * archive record holds. The orderings come from one factory that takes a key and a direction. The
 * archive test writes one out, inspects the record, then reads it back and compares by value.
 */
#include "engine/foundation/QLSortOrdering.h"

#include "engine/archive/QLArchiver.h"
#include "tests/support/TestSupport.h"

TEST(QLSortOrderingTest, EqualWhenKeyAndDirectionAreEqual)
{
    auto ordering = QLSortOrdering::orderingWithKeyOrdering("name"_ns, QLSortOrdering::ascending);
    EXPECT_TRUE(ordering->isEqual(QLSortOrdering::orderingWithKeyOrdering("name"_ns, QLSortOrdering::ascending).get()));
    EXPECT_FALSE(ordering->isEqual(QLSortOrdering::orderingWithKeyOrdering("name"_ns, QLSortOrdering::descending).get()));
    EXPECT_FALSE(ordering->isEqual(QLSortOrdering::orderingWithKeyOrdering("city"_ns, QLSortOrdering::ascending).get()));
    // A plain string with the same text as the key is still unequal, so isEqual has to accept an
    // object of another class.
    EXPECT_FALSE(ordering->isEqual("name"_ns.get()));
    // Equal orderings must hash alike, or hashed collections would fail to find them.
    EXPECT_EQ(ordering->hash(), QLSortOrdering::orderingWithKeyOrdering("name"_ns, QLSortOrdering::ascending)->hash());
}

TEST(QLSortOrderingTest, MethodIsTheSelectorNamedLikeTheKey)
{
    auto ordering = QLSortOrdering::orderingWithKeyOrdering("lastName"_ns, QLSortOrdering::descending);
    EXPECT_EQ(SEL("lastName"), ordering->method());
    EXPECT_EQ(ordering->method(), ordering->method());
}

TEST(QLSortOrderingTest, ArchiveRecordHoldsKeyAndOrdering)
{
    auto ordering = QLSortOrdering::orderingWithKeyOrdering("customer.name"_ns, QLSortOrdering::descending);
    Ref<NSDictionary> top = QLArchiver::archiver()->dictionaryForObject(ordering.get());
    auto record = ref_cast<NSDictionary>(top->objectForKey("Root"));
    ASSERT_TRUE(record);
    EXPECT_EQ("QLSortOrdering", ref_cast<NSString>(record->objectForKey("Class"))->UTF8String());
    EXPECT_EQ("customer.name", ref_cast<NSString>(record->objectForKey("Key"))->UTF8String());
    // The direction is stored as text, so descending is compared with the string "1", not a
    // number.
    EXPECT_EQ("1", ref_cast<NSString>(record->objectForKey("Ordering"))->UTF8String());
    EXPECT_FALSE(record->objectForKey("Vers"));

    auto read = ref_cast<QLSortOrdering>(QLArchiver::archiver()->readObjectFromDictionary(*top));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(ordering.get()));
}
