#include "platform/foundation/NSArray.h"

#include "engine/foundation/QLSortOrdering.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<NSDictionary> row(std::initializer_list<NSDictionary::Entry> entries)
{
    return NSDictionary::dictionaryWithKeysAndObjects(entries);
}

Ref<NSDictionary> named(const char* name)
{
    return row({{"name"_ns, NSString::stringWithUTF8String(name)}});
}

Ref<NSDictionary> numbered(int number)
{
    return row({{"number"_ns, NSNumber::numberWithInt(number)}});
}

Ref<NSArray> orderings(std::initializer_list<std::pair<const char*, int>> keys)
{
    auto list = NSMutableArray::array();
    for (const auto& [key, ordering] : keys)
        list->addObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithUTF8String(key), ordering));
    return list;
}

// The values of the key, joined by commas; "-" for an element without one.
std::string column(const NSArray& rows, const char* key)
{
    std::string text;
    for (const Ref<NSObject>& element : rows) {
        Ref<NSObject> value = element->valueForKeyChain(*NSString::stringWithUTF8String(key));
        text += (text.empty() ? "" : ",") + (value ? value->description()->UTF8String() : std::string("-"));
    }
    return text;
}

constexpr int ascending = QLSortOrdering::ascending;
constexpr int descending = QLSortOrdering::descending;

} // namespace

TEST(NSArrayQuilloraArraySortTest, StringsSortCaseInsensitively)
{
    auto fruit = NSArray::arrayWithObjects({named("Banana"), named("apple"), named("Cherry")});
    EXPECT_EQ("apple,Banana,Cherry", column(*fruit->arraySortedBySortOrderings(orderings({{"name", ascending}}).get()), "name"));
    EXPECT_EQ("Cherry,Banana,apple", column(*fruit->arraySortedBySortOrderings(orderings({{"name", descending}}).get()), "name"));
    EXPECT_EQ("apple,Banana,Cherry", column(*fruit->arraySortedByKey(*"name"_ns), "name"));
}

TEST(NSArrayQuilloraArraySortTest, NumbersSortByValue)
{
    auto numbers = NSArray::arrayWithObjects({numbered(10), numbered(9), numbered(100)});
    EXPECT_EQ("9,10,100", column(*numbers->arraySortedByKey(*"number"_ns), "number"));
}

TEST(NSArrayQuilloraArraySortTest, ObjectsWithoutTheKeySortLastAscendingAndFirstDescending)
{
    auto numbers = NSArray::arrayWithObjects({numbered(2), named("none"), numbered(1)});
    EXPECT_EQ("1,2,-", column(*numbers->arraySortedBySortOrderings(orderings({{"number", ascending}}).get()), "number"));
    EXPECT_EQ("-,2,1", column(*numbers->arraySortedBySortOrderings(orderings({{"number", descending}}).get()), "number"));
}

TEST(NSArrayQuilloraArraySortTest, NoOrderingsKeepTheOrder)
{
    auto numbers = NSArray::arrayWithObjects({numbered(3), numbered(1), numbered(2)});
    EXPECT_EQ("3,1,2", column(*numbers->arraySortedBySortOrderings(nullptr), "number"));
    EXPECT_EQ("3,1,2", column(*numbers->arraySortedBySortOrderings(NSArray::array().get()), "number"));
    auto mutableNumbers = NSMutableArray::arrayWithArray(*numbers);
    mutableNumbers->sortBySortOrderings(NSArray::array().get());
    EXPECT_EQ("3,1,2", column(*mutableNumbers, "number"));
}

TEST(NSArrayQuilloraArraySortTest, TiesAreBrokenByTheSecondOrdering)
{
    auto people = NSArray::arrayWithObjects({
        row({{"last"_ns, "Smith"_ns}, {"first"_ns, "Zoe"_ns}}),
        row({{"last"_ns, "jones"_ns}, {"first"_ns, "Al"_ns}}),
        row({{"last"_ns, "smith"_ns}, {"first"_ns, "Ann"_ns}}),
    });
    Ref<NSArray> byName = orderings({{"last", ascending}, {"first", ascending}});
    EXPECT_EQ("Al,Ann,Zoe", column(*people->arraySortedBySortOrderings(byName.get()), "first"));
    Ref<NSArray> byNameFirstDescending = orderings({{"last", ascending}, {"first", descending}});
    EXPECT_EQ("Al,Zoe,Ann", column(*people->arraySortedBySortOrderings(byNameFirstDescending.get()), "first"));
}

TEST(NSArrayQuilloraArraySortTest, InsertionFindsTheSortedPlace)
{
    Ref<NSArray> byNumber = orderings({{"number", ascending}});
    auto numbers = NSMutableArray::array();
    for (int number : {5, 1, 9, 3, 7, 0, 10})
        numbers->insertObjectSortedBySortOrderings(numbered(number), byNumber.get());
    EXPECT_EQ("0,1,3,5,7,9,10", column(*numbers, "number"));
}

TEST(NSArrayQuilloraArraySortTest, SortingInPlaceSortsNestedMutableArrays)
{
    auto first = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({numbered(4), numbered(3)}));
    auto second = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({numbered(2), numbered(1)}));
    auto groups = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({first, second}));
    groups->sortByKey(*"number"_ns);
    // The groups are ordered by their first objects, then each group sorts itself.
    EXPECT_EQ(second.get(), groups->objectAtIndex(0).get());
    EXPECT_EQ("1,2", column(*second, "number"));
    EXPECT_EQ("3,4", column(*first, "number"));
}
