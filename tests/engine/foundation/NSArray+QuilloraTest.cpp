#include "platform/foundation/NSArray.h"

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
    EXPECT_EQ("c,a,b,a", joined(*abc->reverseArray()));
    EXPECT_EQ("b,c", joined(*abc->arrayByRemovingObject("a"_ns.get())));
    EXPECT_EQ("a,b,a", joined(*abc->arrayByRemovingLastObject()));
    EXPECT_EQ("a,x,b,a,c", joined(*abc->arrayByInsertingObjectAtIndex("x"_ns, 1)));
    EXPECT_EQ("a,b,x,c", joined(*abc->arrayByReplacingObjectAtIndexWithObject(2, "x"_ns)));
    EXPECT_EQ("a,b,a,c", joined(*abc));
    EXPECT_EQ("b,d", joined(*strings({"a", "b"})->arrayByExclusiveOrWithObjectsFromArray(*strings({"a", "d"}))));
}

TEST(NSArrayQuilloraTest, NestedArrays)
{
    auto nested = NSArray::arrayWithObjects({strings({"a", "b"}), NSArray::arrayWithObjects({strings({"c"})}), "d"_ns});
    EXPECT_EQ(4u, nested->countDeep());
    EXPECT_EQ("a", ref_cast<NSString>(nested->firstLeaf())->UTF8String());
    EXPECT_EQ(nullptr, NSArray::array()->firstLeaf());
    auto groups = NSArray::arrayWithObjects({strings({"a", "b"}), strings({"c"})});
    EXPECT_EQ("a,b,c", joined(*groups->objectsAtLevel(1)));
    EXPECT_EQ("a,b,c", joined(*NSArray::arrayByAddingObjectsFromArrays(*groups)));
}

TEST(NSArrayQuilloraTest, FindPrefixStringRaisesOnNonStrings)
{
    EXPECT_EQ(1u, strings({"apple", "banana", "band"})->findPrefixString(*"ban"_ns));
    EXPECT_EQ(NSNotFound, strings({"apple"})->findPrefixString(*"x"_ns));
    auto mixed = NSArray::arrayWithObjects({NSNumber::numberWithInt(1)});
    EXPECT_RAISES(mixed->findPrefixString(*"x"_ns), NSGenericException, "Find prefix object not NSString");
}

TEST(NSArrayQuilloraTest, AddStringSortedKeepsOrder)
{
    auto sorted = NSMutableArray::array();
    for (const char* text : {"m", "c", "x", "a", "m", "d"})
        sorted->addStringSorted(NSString::stringWithUTF8String(text));
    EXPECT_EQ("a,c,d,m,m,x", joined(*sorted));
}

TEST(NSArrayQuilloraTest, ValuesByKey)
{
    auto items = NSArray::arrayWithObjects({item("pen", 2), item("book", 12.5), item("ink", 12.5)});
    EXPECT_FLOAT_EQ(27, items->sumDeepForKey(*"price"_ns)->floatValue());
    EXPECT_EQ(items->objectAtIndex(1), items->objectWithMaxValueForKey(*"price"_ns));
    EXPECT_EQ(items->objectAtIndex(0), items->objectWithMinValueForKey(*"price"_ns));
    EXPECT_EQ(items->objectAtIndex(2), items->objectWithValueForKey(ref_cast<NSDictionary>(items->objectAtIndex(2))->objectForKey("name").get(), *"name"_ns));
    EXPECT_EQ(nullptr, NSArray::array()->maxValueForKey(*"price"_ns));
    EXPECT_FALSE(NSArray::array()->objectsHaveSameClass());
    EXPECT_TRUE(items->objectsHaveSameClass());
}

TEST(NSArrayQuilloraTest, AnArrayThatContainsItselfEnds)
{
    auto loop = NSMutableArray::array();
    loop->addObject(loop);
    EXPECT_EQ(nullptr, loop->firstLeaf());
    EXPECT_EQ(0u, loop->countDeep());
    EXPECT_FLOAT_EQ(0, loop->sumDeepForKey(*"price"_ns)->floatValue());
    loop->removeAllObjects();
}
