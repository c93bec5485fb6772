/*
 * Small arrays built here go through the ql array functions, and the results are compared as text,
 * as counts or by object identity. The builders strings and item make the inputs, while joined
 * flattens a result so that one expected string covers both content and order. The tests share no
 * arrays, so they can run in any order.
 */
#include "platform/foundation/NSArray.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<NSArray> strings(std::initializer_list<const char*> texts)
{
    auto array = NSMutableArray::array();
    for (const char* text : texts)
        array->addObject(NSString::stringWithUTF8String(text));
    return array;
}

std::string joined(const NSArray& array)
{
    std::string text;
    // The comma depends on text having something in it, not on the position, so leading elements
    // with empty descriptions leave no mark: "" then "a" gives "a", not ",a".
    for (const Ref<NSObject>& element : array)
        text += (text.empty() ? "" : ",") + element->description()->UTF8String();
    return text;
}

Ref<NSDictionary> item(const char* name, double price)
{
    return NSDictionary::dictionaryWithKeysAndObjects(
        {{"name"_ns, NSString::stringWithUTF8String(name)}, {"price"_ns, NSNumber::numberWithDouble(price)}});
}

} // namespace

TEST(NSArrayQuilloraTest, CopiesWithOneChange)
{
    Ref<NSArray> abc = strings({"a", "b", "a", "c"});
    EXPECT_EQ("c,a,b,a", joined(*ql::reverseArray(*abc)));
    // Both elements equal to "a" go, not just the first.
    EXPECT_EQ("b,c", joined(*ql::arrayByRemovingObject(*abc, "a"_ns.get())));
    EXPECT_EQ("a,b,a", joined(*ql::arrayByRemovingLastObject(*abc)));
    EXPECT_EQ("a,x,b,a,c", joined(*ql::arrayByInsertingObjectAtIndex(*abc, "x"_ns, 1)));
    EXPECT_EQ("a,b,x,c", joined(*ql::arrayByReplacingObjectAtIndexWithObject(*abc, 2, "x"_ns)));
    // The source still has its four elements, so none of the calls above worked in place.
    EXPECT_EQ("a,b,a,c", joined(*abc));
    // What is in both arrays drops out, here "a"; the first array's "b" comes before the second's
    // "d".
    EXPECT_EQ("b,d", joined(*ql::arrayByExclusiveOrWithObjectsFromArray(*strings({"a", "b"}), *strings({"a", "d"}))));
}

TEST(NSArrayQuilloraTest, NestedArrays)
{
    auto nested = NSArray::arrayWithObjects({strings({"a", "b"}), NSArray::arrayWithObjects({strings({"c"})}), "d"_ns});
    // Only the leaves a, b, c and d count; the arrays that hold them do not.
    EXPECT_EQ(4u, ql::countDeep(*nested));
    EXPECT_EQ("a", ref_cast<NSString>(ql::firstLeaf(*nested))->UTF8String());
    EXPECT_EQ(nullptr, ql::firstLeaf(*NSArray::array()));
    auto groups = NSArray::arrayWithObjects({strings({"a", "b"}), strings({"c"})});
    EXPECT_EQ("a,b,c", joined(*ql::objectsAtLevel(*groups, 1)));
    EXPECT_EQ("a,b,c", joined(*ql::arrayByAddingObjectsFromArrays(*groups)));
}

TEST(NSArrayQuilloraTest, FindPrefixStringRaisesOnNonStrings)
{
    EXPECT_EQ(1u, ql::findPrefixString(*strings({"apple", "banana", "band"}), *"ban"_ns));
    EXPECT_EQ(NSNotFound, ql::findPrefixString(*strings({"apple"}), *"x"_ns));
    // A number in the list has to raise rather than be skipped as a mismatch.
    auto mixed = NSArray::arrayWithObjects({NSNumber::numberWithInt(1)});
    EXPECT_RAISES(ql::findPrefixString(*mixed, *"x"_ns), NSGenericException, "Find prefix object not NSString");
}

TEST(NSArrayQuilloraTest, AddStringSortedKeepsOrder)
{
    auto sorted = NSMutableArray::array();
    // The second "m" is kept beside the first, so sorting in does not remove duplicates.
    for (const char* text : {"m", "c", "x", "a", "m", "d"})
        ql::addStringSorted(*sorted, NSString::stringWithUTF8String(text));
    EXPECT_EQ("a,c,d,m,m,x", joined(*sorted));
}

TEST(NSArrayQuilloraTest, ValuesByKey)
{
    auto items = NSArray::arrayWithObjects({item("pen", 2), item("book", 12.5), item("ink", 12.5)});
    EXPECT_FLOAT_EQ(27, ql::sumDeepForKey(*items, *"price"_ns)->floatValue());
    // The book and the ink tie at 12.5, and the earlier element wins.
    EXPECT_EQ(items->objectAtIndex(1), ql::objectWithMaxValueForKey(*items, *"price"_ns));
    EXPECT_EQ(items->objectAtIndex(0), ql::objectWithMinValueForKey(*items, *"price"_ns));
    EXPECT_EQ(items->objectAtIndex(2), ql::objectWithValueForKey(*items, ref_cast<NSDictionary>(items->objectAtIndex(2))->objectForKey("name").get(), *"name"_ns));
    EXPECT_EQ(nullptr, ql::maxValueForKey(*NSArray::array(), *"price"_ns));
    EXPECT_FALSE(ql::objectsHaveSameClass(*NSArray::array()));
    EXPECT_TRUE(ql::objectsHaveSameClass(*items));
}

TEST(NSArrayQuilloraTest, AnArrayThatContainsItselfEnds)
{
    auto loop = NSMutableArray::array();
    loop->addObject(loop);
    EXPECT_EQ(nullptr, ql::firstLeaf(*loop));
    EXPECT_EQ(0u, ql::countDeep(*loop));
    EXPECT_FLOAT_EQ(0, ql::sumDeepForKey(*loop, *"price"_ns)->floatValue());
    // Emptying the array drops the reference it holds to itself, which would otherwise keep it
    // alive after loop goes out of scope.
    loop->removeAllObjects();
}
