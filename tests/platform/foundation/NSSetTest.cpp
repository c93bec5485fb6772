/*
 * Tests sets whose members are told apart by equality rather than by identity, first immutable
 * ones, then editing, then comparison and copying. Numbers of different types and mutable strings
 * serve as equal but separate objects. Several expectations also rely on members keeping the order
 * in which they were added.
 */
#include "platform/foundation/NSSet.h"

#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

TEST(NSSetTest, MembersAreDistinctByEquality)
{
    Ref<NSNumber> one = NSNumber::numberWithInt(1);
    Ref<NSSet> set = NSSet::setWithArray(*NSArray::arrayWithObjects({one, NSNumber::numberWithDouble(1.0), "a"_ns, "a"_ns}));
    EXPECT_EQ(2u, set->count());
    EXPECT_TRUE(set->containsObject(NSNumber::numberWithFloat(1.0f).get()));
    EXPECT_FALSE(set->containsObject("b"_ns.get()));
    EXPECT_FALSE(set->containsObject(nullptr));
    // The integer came first and the equal double was dropped, so the lookup returns the stored
    // object and not the one asked with.
    EXPECT_EQ(one.get(), set->member(NSNumber::numberWithDouble(1.0).get()).get());
    EXPECT_EQ(nullptr, set->member("b"_ns.get()));
    EXPECT_EQ(one.get(), set->anyObject().get());
    EXPECT_EQ(nullptr, NSSet::set()->anyObject());
    EXPECT_EQ("{(1, a)}", set->description()->UTF8String());
}

TEST(NSSetTest, EditingAMutableSet)
{
    Ref<NSMutableSet> set = NSMutableSet::set();
    set->addObject("a"_ns);
    set->addObjectsFromArray(*NSArray::arrayWithObjects({"b"_ns, "a"_ns, "c"_ns}));
    EXPECT_EQ(3u, set->count());
    // A different object with equal text removes the stored "b", and removing an absent member
    // does nothing. Taking out the first member, "a", then leaves "c".
    set->removeObject(NSMutableString::stringWithUTF8String("b").get());
    set->removeObject("absent"_ns.get());
    set->removeObject(set->objects().front().get());
    ASSERT_EQ(1u, set->count());
    EXPECT_EQ("c", set->allObjects()->objectAtIndex(0)->description()->UTF8String());
    EXPECT_RAISES(set->addObject(nullptr), NSInvalidArgumentException);
    set->removeAllObjects();
    EXPECT_EQ(0u, set->count());
    EXPECT_FALSE(set->containsObject("c"_ns.get()));
}

TEST(NSSetTest, SubsetsEqualityAndCopies)
{
    Ref<NSSet> small = NSSet::setWithArray(*NSArray::arrayWithObjects({"a"_ns, NSNumber::numberWithInt(2)}));
    Ref<NSSet> large = NSSet::setWithArray(*NSArray::arrayWithObjects({NSNumber::numberWithDouble(2), "b"_ns, "a"_ns}));
    EXPECT_TRUE(small->isSubsetOfSet(*large));
    EXPECT_FALSE(large->isSubsetOfSet(*small));
    EXPECT_FALSE(small->isEqual(large.get()));
    Ref<NSMutableSet> editable = ref_cast<NSMutableSet>(large->mutableCopy());
    ASSERT_TRUE(editable);
    editable->removeObject("b"_ns.get());
    EXPECT_TRUE(small->isEqual(editable.get()));
    // One set holds the integer 2 and the other the double 2. Equal sets must have equal hashes,
    // whatever number type or mutability is involved.
    EXPECT_EQ(small->hash(), editable->hash());
    // An immutable set can share itself as its copy. A mutable one has to produce a separate
    // immutable set, so the later "z" does not reach the snapshot, which stays at two members.
    EXPECT_EQ(small.get(), small->copy().get());
    Ref<NSObject> snapshot = editable->copy();
    EXPECT_TRUE(snapshot->isMemberOfClass(NSSet::staticClass()));
    editable->addObject("z"_ns);
    EXPECT_EQ(2u, ref_cast<NSSet>(snapshot)->count());
}
