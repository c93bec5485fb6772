/*
 * Checks sorting of dictionaries by one or more orderings, in a copy, in place and by inserting
 * one object at a time. Small builders make the rows and the ordering lists, and a column of
 * values joined by commas turns each result into one comparable string. The first tests state
 * expected orders by hand. Two later ones use insertion as the reference for sorting, since both
 * must place equal objects alike, and the last holds both to written-out orders for mixed kinds of
 * value.
 */
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "platform/foundation/NSArray.h"

#include "engine/foundation/NSArray+QuilloraArraySort.h"
#include "engine/foundation/QLSortOrdering.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstdint>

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

// The position in the list is the priority: the first key decides, and a later one counts only
// where the earlier ones tie.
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
        // The value is read through the same key chains as elsewhere in the engine, so a nested
        // array answers with the value of its first leaf.
        Ref<NSObject> value = ql::valueForKeyChain(*element, *NSString::stringWithUTF8String(key));
        text += (text.empty() ? "" : ",") + (value ? value->description()->UTF8String() : std::string("-"));
    }
    return text;
}

constexpr int ascending = QLSortOrdering::ascending;
constexpr int descending = QLSortOrdering::descending;

} // namespace

TEST(NSArrayQuilloraArraySortTest, StringsSortCaseInsensitively)
{
    // A comparison by character code would put "Banana" and "Cherry" before "apple", because
    // capitals have lower codes; the mixed case is what makes this input tell the two apart.
    auto fruit = NSArray::arrayWithObjects({named("Banana"), named("apple"), named("Cherry")});
    // The raw pointer from get() stays valid here because the temporary list lives until the end
    // of the full expression. Keep the list in a variable if the pointer has to outlive the
    // statement.
    EXPECT_EQ("apple,Banana,Cherry", column(*ql::arraySortedBySortOrderings(*fruit, orderings({{"name", ascending}}).get()), "name"));
    EXPECT_EQ("Cherry,Banana,apple", column(*ql::arraySortedBySortOrderings(*fruit, orderings({{"name", descending}}).get()), "name"));
    EXPECT_EQ("apple,Banana,Cherry", column(*ql::arraySortedByKey(*fruit, *"name"_ns), "name"));
}

TEST(NSArrayQuilloraArraySortTest, NumbersSortByValue)
{
    // Compared as text these would come out as 10, 100, 9, so the expected order shows that the
    // numeric value is used.
    auto numbers = NSArray::arrayWithObjects({numbered(10), numbered(9), numbered(100)});
    EXPECT_EQ("9,10,100", column(*ql::arraySortedByKey(*numbers, *"number"_ns), "number"));
}

TEST(NSArrayQuilloraArraySortTest, ObjectsWithoutTheKeySortLastAscendingAndFirstDescending)
{
    // The middle row has a name but no number, and the column shows it as "-". Descending reverses
    // its place along with the rest, so it moves from the end to the front.
    auto numbers = NSArray::arrayWithObjects({numbered(2), named("none"), numbered(1)});
    EXPECT_EQ("1,2,-", column(*ql::arraySortedBySortOrderings(*numbers, orderings({{"number", ascending}}).get()), "number"));
    EXPECT_EQ("-,2,1", column(*ql::arraySortedBySortOrderings(*numbers, orderings({{"number", descending}}).get()), "number"));
}

TEST(NSArrayQuilloraArraySortTest, NoOrderingsKeepTheOrder)
{
    auto numbers = NSArray::arrayWithObjects({numbered(3), numbered(1), numbered(2)});
    // Null and an empty list both mean that there is nothing to sort by, and the order must then
    // stay untouched.
    EXPECT_EQ("3,1,2", column(*ql::arraySortedBySortOrderings(*numbers, nullptr), "number"));
    EXPECT_EQ("3,1,2", column(*ql::arraySortedBySortOrderings(*numbers, NSArray::array().get()), "number"));
    // The in-place sort gets its own mutable array, and must leave that order alone too.
    auto mutableNumbers = NSMutableArray::arrayWithArray(*numbers);
    ql::sortBySortOrderings(*mutableNumbers, NSArray::array().get());
    EXPECT_EQ("3,1,2", column(*mutableNumbers, "number"));
}

TEST(NSArrayQuilloraArraySortTest, TiesAreBrokenByTheSecondOrdering)
{
    // "Smith" and "smith" tie when case is ignored, so only the first names separate those two
    // rows. "jones" sorts ahead of both, which keeps Al in front whichever way the second ordering
    // runs.
    auto people = NSArray::arrayWithObjects({
        row({{"last"_ns, "Smith"_ns}, {"first"_ns, "Zoe"_ns}}),
        row({{"last"_ns, "jones"_ns}, {"first"_ns, "Al"_ns}}),
        row({{"last"_ns, "smith"_ns}, {"first"_ns, "Ann"_ns}}),
    });
    Ref<NSArray> byName = orderings({{"last", ascending}, {"first", ascending}});
    EXPECT_EQ("Al,Ann,Zoe", column(*ql::arraySortedBySortOrderings(*people, byName.get()), "first"));
    Ref<NSArray> byNameFirstDescending = orderings({{"last", ascending}, {"first", descending}});
    EXPECT_EQ("Al,Zoe,Ann", column(*ql::arraySortedBySortOrderings(*people, byNameFirstDescending.get()), "first"));
}

TEST(NSArrayQuilloraArraySortTest, InsertionFindsTheSortedPlace)
{
    Ref<NSArray> byNumber = orderings({{"number", ascending}});
    auto numbers = NSMutableArray::array();
    // Each insertion relies on the array already being sorted by the same orderings, which holds
    // from the empty array onwards. The numbers include a new smallest, 0, and a new largest, 10,
    // so both ends are reached as well as the middle.
    for (int number : {5, 1, 9, 3, 7, 0, 10})
        ql::insertObjectSortedBySortOrderings(*numbers, numbered(number), byNumber.get());
    EXPECT_EQ("0,1,3,5,7,9,10", column(*numbers, "number"));
}

TEST(NSArrayQuilloraArraySortTest, SortingInPlaceSortsNestedMutableArrays)
{
    // The inner arrays have to be mutable, because the sort reorders them in place.
    auto first = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({numbered(4), numbered(3)}));
    auto second = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({numbered(2), numbered(1)}));
    auto groups = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({first, second}));
    // Before the sort the first group leads with 4 and the second with 2, so the second group
    // moves to the front. The pointer check shows that the group itself was moved, not a copy.
    ql::sortByKey(*groups, *"number"_ns);
    // The groups are ordered by their first objects, then each group sorts itself.
    EXPECT_EQ(second.get(), groups->objectAtIndex(0).get());
    EXPECT_EQ("1,2", column(*second, "number"));
    EXPECT_EQ("3,4", column(*first, "number"));
}

TEST(NSArrayQuilloraArraySortTest, SortingGivesTheOrderOfInsertingOneObjectAtATime)
{
    // Equal objects do not keep their order: each goes in front of the first equal object the
    // binary search probes, so only inserting them in turn says where they end up.
    std::uint32_t seed = 12345;
    // A fixed seed makes every run use the same data, so a failure can be repeated. The unsigned
    // arithmetic wraps round by definition, and the upper half of the state is used because the
    // low bits of such a generator repeat quickly.
    auto nextRandom = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    // Text of both cases, ASCII or not, so case-insensitive ties arise both ways.
    const char* const names[] = {"alpha", "Beta", "ÉCLAIR", "éclair", "Zed", "zed", "ſun"};
    // The sizes run from almost all ties to few: with 1 every number present is 0, while with
    // 100000 most numbers differ.
    for (std::uint32_t distinctValues : {1u, 3u, 50u, 100000u}) {
        SCOPED_TRACE(distinctValues);
        auto objects = NSMutableArray::array();
        for (int index = 0; index < 400; ++index) {
            // The bound is one more than the count of values, and the extra result stands for a
            // missing one. With 3, results 0 to 2 become numbers and 3 gives a row with only an
            // id, about one row in four.
            std::uint32_t value = nextRandom(distinctValues + 1);
            // One value in a few is missing; those sort last.
            objects->addObject(value == distinctValues ? row({{"id"_ns, NSNumber::numberWithInt(index)}})
                                                       : row({{"id"_ns, NSNumber::numberWithInt(index)},
                                                              {"number"_ns, NSNumber::numberWithInt(static_cast<int>(value))},
                                                              {"name"_ns, NSString::stringWithUTF8String(names[value % 7])}}));
        }
        // The second list sorts by name first. Different numbers can share a name, since seven
        // names are reused by remainder, and the number then breaks the tie.
        for (Ref<NSArray> sortOrderings : {orderings({{"number", ascending}}), orderings({{"name", descending}, {"number", ascending}})}) {
            auto inserted = NSMutableArray::array();
            for (const Ref<NSObject>& object : *objects)
                ql::insertObjectSortedBySortOrderings(*inserted, object, sortOrderings.get());
            // Comparing ids instead of the sorted values shows where each of several equal objects
            // ended up; the values alone would look the same in either order.
            EXPECT_EQ(column(*inserted, "id"), column(*ql::arraySortedBySortOrderings(*objects, sortOrderings.get()), "id"));
        }
    }
}

TEST(NSArrayQuilloraArraySortTest, SortingAgreesWithInsertionForEveryKindOfValue)
{
    // Values of every kind in one column, some equal across kinds (1 and 1.0, "ab" and "AB"),
    // texts that differ only past their eighth character or by length, and a column that is
    // the same everywhere, as inside a group sorted on its own key.
    const Ref<NSObject> values[] = {
        NSNumber::numberWithInt(-3),
        NSNumber::numberWithInt(1),
        NSNumber::numberWithDouble(1.0),
        NSNumber::numberWithDouble(-0.5),
        NSNumber::numberWithDouble(std::nan("")),
        NSNumber::numberWithUnsignedLongLong(18446744073709551615ull),
        NSNumber::numberWithLongLong(-9223372036854775807ll - 1),
        NSString::stringWithUTF8String("abcdefgh"),
        NSString::stringWithUTF8String("ABCDEFGHI"),
        NSString::stringWithUTF8String("abcdefghA"),
        NSString::stringWithUTF8String("ab"),
        NSString::stringWithUTF8String("AB"),
        NSString::stringWithUTF8String("a"),
        NSString::stringWithUTF8String("éclair"),
        NSString::stringWithUTF8String(""),
        NSDate::dateWithTimeIntervalSinceReferenceDate(100),
        NSDate::dateWithTimeIntervalSinceReferenceDate(-100),
        nullptr,
    };
    // Counting from the array keeps the first layout covering all of it. The other layouts are
    // fixed half-open ranges, numbers in 0 to 6, strings in 7 to 14, dates and nil in 15 to 17, so
    // adding a value means moving them.
    constexpr int kinds = sizeof(values) / sizeof(values[0]);
    const std::pair<int, int> layouts[] = {{0, kinds}, {0, 7}, {7, 15}, {15, 18}};
    for (auto [first, last] : layouts) {
        SCOPED_TRACE(first);
        auto objects = NSMutableArray::array();
        for (int index = 0; index < 60; ++index) {
            const Ref<NSObject>& value = values[first + (index * 7) % (last - first)];
            // A null value is expressed by leaving the key out of the row. Its "X" against "x"
            // elsewhere still ties when case is ignored, so the "same" column never decides an
            // order.
            objects->addObject(value ? row({{"id"_ns, NSNumber::numberWithInt(index)}, {"same"_ns, "x"_ns}, {"value"_ns, value}})
                                     : row({{"id"_ns, NSNumber::numberWithInt(index)}, {"same"_ns, "X"_ns}}));
        }
        // In the third list "same" ties everywhere, the value decides next, and the unique id
        // settles whatever is left, so no two rows compare as equal there.
        for (Ref<NSArray> sortOrderings :
             {orderings({{"value", ascending}}), orderings({{"value", descending}}),
              orderings({{"same", ascending}, {"value", descending}, {"id", ascending}})}) {
            auto inserted = NSMutableArray::array();
            for (const Ref<NSObject>& object : *objects)
                ql::insertObjectSortedBySortOrderings(*inserted, object, sortOrderings.get());
            // No order is written down for these values; the test only demands that both ways of
            // building the array agree, row by row.
            EXPECT_EQ(column(*inserted, "id"), column(*ql::arraySortedBySortOrderings(*objects, sortOrderings.get()), "id"));
        }
    }
}

TEST(NSArrayQuilloraArraySortTest, MixedKindsSortInOneTotalOrder)
{
    // Numbers (and text that reads as one, by its value) before strings before dates, nil last;
    // descending turns the whole order round.
    auto value = [](const char* text) -> Ref<NSObject> { return NSString::stringWithUTF8String(text); };
    auto number = [](double real) -> Ref<NSObject> { return NSNumber::numberWithDouble(real); };
    auto date = [](double seconds) -> Ref<NSObject> { return NSDate::dateWithTimeIntervalSinceReferenceDate(seconds); };
    struct Case {
        const char* name;
        std::vector<Ref<NSObject>> values;
        const char* ascending;
        const char* descending;
    };
    // No two values within a case are equal, so each descending text is the exact reverse of the
    // ascending one and does not depend on how ties fall. In "numeric text by value", "1.5e1"
    // counts as 15 and lands between 10 and 100, while "1e1x" is not a number and follows all of
    // them as a string.
    const Case cases[] = {
        {"numbers and text", {number(5), value("x"), number(1), number(4), value("a"), number(3), number(2), value("b"), number(0)},
         "0,1,2,3,4,5,a,b,x", "x,b,a,5,4,3,2,1,0"},
        {"numeric text among numbers", {number(80), number(50), value("30"), number(40), number(90)},
         "30,40,50,80,90", "90,80,50,40,30"},
        {"numeric text by value", {value("10"), value(" 9 "), value("100"), value("-2.5"), value("1e1x"), value("1.5e1")},
         "-2.5,9,10,1.5e1,100,1e1x", "1e1x,100,1.5e1,10,9,-2.5"},
        {"dates after strings, nil last", {date(10), nullptr, value("b"), number(7), date(-10), value("A")},
         "7,A,b,date-10,date10,-", "-,date10,date-10,b,A,7"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto objects = NSMutableArray::array();
        for (const Ref<NSObject>& element : test.values) {
            if (!element) {
                // An empty row has neither the sort key nor a shown text, so it sorts as nil and
                // the column prints "-".
                objects->addObject(row({}));
                continue;
            }
            // Dates get a short text of their own seconds, so date(-10) is shown as "date-10";
            // other values are shown as they are. Sorting uses "value" and the column reads
            // "shown", so this text has no effect on the order.
            auto* when = dynamic_cast<NSDate*>(element.get());
            Ref<NSObject> shown = when ? NSString::stringWithUTF8String(("date" + std::to_string(static_cast<int>(when->timeIntervalSinceReferenceDate()))).c_str())
                                       : element;
            objects->addObject(row({{"value"_ns, element}, {"shown"_ns, shown}}));
        }
        for (auto [direction, expected] : {std::pair {ascending, test.ascending}, std::pair {descending, test.descending}}) {
            Ref<NSArray> byValue = orderings({{"value", direction}});
            auto shownColumn = [](const NSArray& rows) {
                std::string text = column(rows, "shown");
                std::string spaced;
                // Removing spaces lets the text " 9 " match the plain 9 in the expected column.
                // The rows are already sorted by then, so the spaces still took part in the
                // comparison.
                for (char character : text)
                    if (character != ' ')
                        spaced += character;
                return spaced;
            };
            EXPECT_EQ(expected, shownColumn(*ql::arraySortedBySortOrderings(*objects, byValue.get())));
            auto inserted = NSMutableArray::array();
            for (const Ref<NSObject>& object : *objects)
                ql::insertObjectSortedBySortOrderings(*inserted, object, byValue.get());
            // Insertion is checked against the written order as well, so a mistake common to both
            // ways, which a mere comparison of the two would miss, shows up here.
            EXPECT_EQ(expected, shownColumn(*inserted));
        }
    }
}
