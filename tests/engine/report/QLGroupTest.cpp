/*
 * Checks how a flat array of objects becomes a tree of groups, how objects are flattened into one
 * row per related object, and how groups and flattened rows answer key chains. Small helpers build
 * the input from dictionaries, strings and numbers; the grouping or flattening call under test
 * runs on it; then column() and numberFor() read the result back through key chains, so a whole
 * level can be compared as one string. Some tests take the leaves of one tree as the input of a
 * second grouping. The tests share no state and can run in any order.
 */
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/report/QLGroup.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/foundation/NSArray+Quillora.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/report/QLGroupingDictionary.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestText.h"

#include <optional>
#include <string>

namespace {

// The order of the items is kept and matters when they are grouping keys: the first key splits the
// top group, and the last one names the objects at the bottom.
Ref<NSArray> strings(std::initializer_list<const char*> items)
{
    auto list = NSMutableArray::array();
    for (const char* item : items)
        list->addObject(text(item));
    return list;
}

// The first pair is the primary ordering and later pairs only decide between objects that are
// equal so far.
Ref<NSArray> orderings(std::initializer_list<std::pair<const char*, int>> keys)
{
    auto list = NSMutableArray::array();
    for (const auto& [key, ordering] : keys)
        list->addObject(QLSortOrdering::orderingWithKeyOrdering(text(key), ordering));
    return list;
}

// The amount is stored as an NSNumber, because numberFor() accepts nothing else and the aggregates
// add it up.
Ref<NSDictionary> invoice(const char* region, const char* city, int amount)
{
    return dictionaryOf({{"region", text(region)}, {"city", text(city)}, {"amount", NSNumber::numberWithInt(amount)}});
}

// The values of the key chain of each element, joined by commas; "-" for nil.
std::string column(const NSArray& elements, const char* chain)
{
    std::string joined;
    for (const Ref<NSObject>& element : elements) {
        Ref<NSObject> value = ql::valueForKeyChain(*element, *text(chain));
        // A nil value still adds "-", so positions in the result match positions in the array:
        // three rows of which only the last has a value give "-,-,Empty".
        joined += (joined.empty() ? "" : ",") + (value ? value->description()->UTF8String() : std::string("-"));
    }
    return joined;
}

// The result is empty when the chain yields no NSNumber, which keeps a missing value apart from a
// real 0.
std::optional<double> numberFor(const NSObject& object, const char* chain)
{
    auto number = ref_cast<NSNumber>(ql::valueForKeyChain(object, *text(chain)));
    return number ? std::optional<double>(number->doubleValue()) : std::nullopt;
}

// Two regions of invoices: North 10, 20 | South 30, 40, 50.
Ref<QLGroup> regionalInvoices()
{
    // The regions are interleaved, so grouping has to gather objects that are not neighbours.
    // North still comes first, because its first invoice is met first.
    auto invoices = NSArray::arrayWithObjects({invoice("North", "Oslo", 10), invoice("South", "Rome", 30),
                                               invoice("North", "Bergen", 20), invoice("South", "Rome", 40),
                                               invoice("South", "Nice", 50)});
    // No invoice has a key "Invoice": the last grouping key splits nothing and only becomes the
    // key of the groups that hold the objects.
    return QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(invoices.get(), strings({"region", "Invoice"}).get(),
                                                                  nullptr);
}

// Answers "entity" with an object that answers "name", as an Enterprise Objects record does.
class FakeEntity : public NSObject {
    QL_OBJECT(FakeEntity, NSObject)
protected:
    FakeEntity() = default;
    FakeEntity(const FakeEntity&) = default;

public:
    // Registers the method under a string, since a plain C++ member function cannot be looked up
    // by name at run time.
    static void setUpClass(Class& record) { record.addMethod("name", &FakeEntity::name); }
    Ref<NSString> name() const { return text("Studio"); }
};

// Has both things flattening needs from a record: an entity, whose name marks where the flattened
// keys start, and a to-many key, "movies".
class FakeRecord : public NSObject {
    QL_OBJECT(FakeRecord, NSObject)
protected:
    FakeRecord() = default;
    FakeRecord(const FakeRecord&) = default;

public:
    static void setUpClass(Class& record) { record.addMethod("entity", &FakeRecord::entity); }
    Ref<FakeEntity> entity() const { return make<FakeEntity>(); }
    // Answers "movies" with two plain strings and leaves every other key to NSObject, so the
    // ordinary lookup keeps working for the rest.
    Ref<NSObject> valueForKey(const NSString& key) const override
    {
        if (key.isEqualToString("movies"))
            return NSArray::arrayWithObjects({text("Passport"), text("Whisky")});
        return NSObject::valueForKey(key);
    }
    using NSObject::valueForKey;
};

} // namespace

// The first grouping key equals the record's entity name, so the key after it, "movies", is
// flattened over: one studio with two movies becomes one group of two rows.
TEST(QLGroupTest, ARecordsEntityNameStartsTheKeysToFlattenOver)
{
    auto studio = make<FakeRecord>();
    EXPECT_EQ("Studio", std::string(QLGroupingDictionary::entityNameForObject(*studio)->UTF8String()));
    // A dictionary has no entity, so its class name stands in. The flattening tests below depend
    // on this when they pass "NSMutableDictionary" as a key.
    EXPECT_EQ("NSMutableDictionary", std::string(QLGroupingDictionary::entityNameForObject(*dictionaryOf({}))->UTF8String()));
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(NSArray::arrayWithObject(studio).get(),
                                                                              strings({"Studio", "movies"}).get(), nullptr);
    // Stops the test here on a wrong count, because the next line indexes the group and casts the
    // element without a check.
    ASSERT_EQ(1u, top->count()) << "one studio";
    auto& rows = static_cast<QLGroup&>(*top->objectAtIndex(0));
    EXPECT_EQ("Passport,Whisky", column(rows, "movies"));
    // The row hands back the very record it was made from under the entity name, so the pointers
    // are compared and not just the contents.
    EXPECT_EQ(studio.get(), ql::valueForKeyChain(*rows.objectAtIndex(1), *text("Studio")).get());
}

// The customers B, A, B, C, A give the groups B, A, C. Sorting by name would give A, B, C, so this
// also shows that no sorting happens when no ordering is passed.
TEST(QLGroupTest, GroupsAppearInTheOrderTheirValuesAreFirstMet)
{
    auto orders = NSMutableArray::array();
    for (const char* customer : {"B", "A", "B", "C", "A"})
        orders->addObject(dictionaryOf({{"customer", text(customer)}}));
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(orders.get(), strings({"customer", "Order"}).get(), nullptr);
    EXPECT_EQ("B,A,C", column(*top, "customer"));
    EXPECT_EQ("customer", top->key()->UTF8String());
    EXPECT_EQ(0, top->parentCount());
    // Each subgroup must point back to the top group itself and count one ancestor, while the top
    // group counts none.
    for (const Ref<NSObject>& element : *top) {
        auto& group = static_cast<QLGroup&>(*element);
        EXPECT_EQ(top.get(), group.parent());
        EXPECT_EQ(1, group.parentCount());
        EXPECT_EQ("Order", group.key()->UTF8String()) << "a group of objects is keyed by the bottom group key";
        EXPECT_EQ("Order", group.bottomGroupKey()->UTF8String());
    }
    // B was met at positions 0 and 2, so its group holds two orders.
    EXPECT_EQ(2u, static_cast<QLGroup&>(*top->objectAtIndex(0)).count());
}

// Four objects give two groups: Oslo alone, and the other three together. A missing city, an
// NSNull and the literal string "NullKey" all end up under the same key, so a real value spelled
// that way joins the objects without one.
TEST(QLGroupTest, ObjectsWithoutAValueGatherUnderNullKey)
{
    auto objects = NSArray::arrayWithObjects({dictionaryOf({{"city", text("Oslo")}}), dictionaryOf({}),
                                              dictionaryOf({{"city", text("NullKey")}}), dictionaryOf({{"city", NSNull::null()}})});
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(objects.get(), strings({"city", "Place"}).get(), nullptr);
    ASSERT_EQ(2u, top->count());
    EXPECT_EQ(3u, static_cast<QLGroup&>(*top->objectAtIndex(1)).count());
}

// The first two regions are separate dictionaries with equal contents. Comparing pointers would
// give "North,North,South"; comparing by equality merges them into one group.
TEST(QLGroupTest, ObjectsThatAreNeitherStringsNorValuesGroupByEquality)
{
    Ref<NSDictionary> north = dictionaryOf({{"name", text("North")}});
    auto objects = NSArray::arrayWithObjects({dictionaryOf({{"region", north}}), dictionaryOf({{"region", dictionaryOf({{"name", text("North")}})}}),
                                              dictionaryOf({{"region", dictionaryOf({{"name", text("South")}})}})});
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(objects.get(), strings({"region", "Sale"}).get(), nullptr);
    EXPECT_EQ("North,South", column(*top, "region.name"));
}

// With a single key there is nothing to split by, so the top group holds the invoices directly and
// "Invoice" becomes its own key.
TEST(QLGroupTest, OneGroupingKeyLeavesTheObjectsInTheTopGroup)
{
    auto objects = NSArray::arrayWithObjects({invoice("North", "Oslo", 1), invoice("South", "Rome", 2)});
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(objects.get(), strings({"Invoice"}).get(), nullptr);
    EXPECT_EQ("Invoice", top->key()->UTF8String());
    EXPECT_EQ("1,2", column(*top, "amount"));
}

TEST(QLGroupTest, EveryLevelSplitsByItsKey)
{
    // Level 1 of the regional tree is the invoices themselves, in group order: 10, 20, 30, 40, 50.
    // They are then grouped afresh on three keys.
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(
        ql::objectsAtLevel(*regionalInvoices(), 1).get(), strings({"region", "city", "Invoice"}).get(), nullptr);
    EXPECT_EQ("region", top->key()->UTF8String());
    EXPECT_EQ("North,South", column(*top, "region"));
    auto& south = static_cast<QLGroup&>(*top->objectAtIndex(1));
    EXPECT_EQ("city", south.key()->UTF8String());
    EXPECT_EQ("Rome,Nice", column(south, "city"));
    // Rome is met before Nice within South, so it is the first city group. It lies below the
    // region and the top group, hence two parents.
    auto& rome = static_cast<QLGroup&>(*south.objectAtIndex(0));
    EXPECT_EQ(2, rome.parentCount());
    EXPECT_EQ("Invoice", rome.key()->UTF8String());
    EXPECT_EQ("30,40", column(rome, "amount"));
    // Levels count down from the top group's own elements at 0. Level 1 holds the city groups
    // Oslo, Bergen, Rome and Nice; level 2 holds the five invoices.
    EXPECT_EQ(5u, ql::objectsAtLevel(*top, 2)->count());
    EXPECT_EQ(4u, ql::objectsAtLevel(*top, 1)->count());
}

TEST(QLGroupTest, KeyChainsAndAggregatesWorkOnGroups)
{
    Ref<QLGroup> top = regionalInvoices();
    // The top group has two elements but five invoices below them. Aggregates run over the
    // invoices: the average is 150 / 5 = 30, whereas averaging the two group averages, 15 and 40,
    // would give 27.5. An index in brackets picks an element, so "[0].[1].amount" is North's
    // second invoice, 20. A plain key such as "amount" gives the first invoice's value. An index
    // out of range, a negative index and an unknown key give no number and do not raise.
    struct Row {
        const char* chain;
        std::optional<double> expected;
    } rows[] = {
        {"count", 2},
        {"countDeep", 5},
        {"total.amount", 150},
        {"average.amount", 30},
        {"min.amount", 10},
        {"max.amount", 50},
        {"[0].[1].amount", 20},
        {"[1].total.amount", 120},
        {"[1].count", 3},
        {"amount", 10},
        {"[9].amount", std::nullopt},
        {"[-1].amount", std::nullopt},
        {"noSuchKey", std::nullopt},
    };
    for (const Row& row : rows) {
        // Adds the chain to any failure message, as all rows are checked by the same line.
        SCOPED_TRACE(row.chain);
        EXPECT_EQ(row.expected, numberFor(*top, row.chain));
    }
}

// The key "region" is a textual prefix of "regionCode" but not a segment of it. If it were taken
// for the group key, each group would answer once, with its first invoice, and the total would be
// 7 + 5 = 12 instead of 7 + 1 + 5 = 13.
TEST(QLGroupTest, AChainBeginningWithTheGroupKeyIsAskedOfTheElementsOnlyAtASegmentBoundary)
{
    auto invoice = [](const char* region, int code) {
        return dictionaryOf({{"region", text(region)}, {"regionCode", NSNumber::numberWithInt(code)}});
    };
    auto invoices = NSArray::arrayWithObjects({invoice("N", 7), invoice("N", 1), invoice("S", 5)});
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(invoices.get(), strings({"region", "Invoice"}).get(), nullptr);
    // "regionCode" is another key than "region": the total goes down to every invoice.
    EXPECT_EQ(13, numberFor(*top, "total.regionCode"));
    // The same holds for counting: three invoices, not two groups.
    EXPECT_EQ(3, numberFor(*top, "countDeep.regionCode"));
}

// The only ordering is by title, yet it affects both levels: it arranges the groups among
// themselves and the movies within each group. The studio names play no part, or Alpha would come
// first.
TEST(QLGroupTest, SortingOrdersGroupsByTheirFirstObjectsAndTheObjectsInside)
{
    auto movies = NSMutableArray::array();
    for (auto [studio, title] : {std::pair {"Zeta", "Brazil"}, {"Alpha", "Zelig"}, {"Zeta", "Alien"}, {"Alpha", "Annie"}})
        movies->addObject(dictionaryOf({{"studio", text(studio)}, {"title", text(title)}}));
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(
        movies.get(), strings({"studio", "Movie"}).get(), orderings({{"title", QLSortOrdering::ascending}}).get());
    // Groups sort by their first object in fetch order: Zeta's Brazil before Alpha's Zelig.
    EXPECT_EQ("Zeta,Alpha", column(*top, "studio"));
    // Brazil was fetched before Alien, so the order inside the group comes from the sorting.
    EXPECT_EQ("Alien,Brazil", column(static_cast<QLGroup&>(*top->objectAtIndex(0)), "title"));
    EXPECT_EQ("Annie,Zelig", column(static_cast<QLGroup&>(*top->objectAtIndex(1)), "title"));
}

// The invoices go in with North first and amounts rising, so both expected lists are the reverse
// of the input order. The region ordering decides between groups, the amount ordering within one.
TEST(QLGroupTest, SortingByTheGroupKeyFirstOrdersTheGroups)
{
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(
        ql::objectsAtLevel(*regionalInvoices(), 1).get(), strings({"region", "Invoice"}).get(),
        orderings({{"region", QLSortOrdering::descending}, {"amount", QLSortOrdering::descending}}).get());
    EXPECT_EQ("South,North", column(*top, "region"));
    EXPECT_EQ("50,40,30", column(static_cast<QLGroup&>(*top->objectAtIndex(0)), "amount"));
}

// Ealing has two movies and gives two rows; Empty Lot has none and still gives one, marked "Empty"
// under "tableRowVersion", so that it does not vanish from the report. In a row, "movies" leads to
// that row's single movie, while other keys such as "name" are answered by the studio.
TEST(QLGroupTest, FlatteningOverAToManyKeyGivesOneRowPerRelatedObject)
{
    auto studio = [](const char* name, std::initializer_list<const char*> titles) {
        auto movies = NSMutableArray::array();
        for (const char* title : titles)
            movies->addObject(dictionaryOf({{"title", text(title)}}));
        return dictionaryOf({{"name", text(name)}, {"movies", movies}});
    };
    auto studios = NSArray::arrayWithObjects({studio("Ealing", {"Passport", "Whisky"}), studio("Empty Lot", {})});
    // Dictionaries here are of entity "NSMutableDictionary": the keys after that name are flattened over.
    Ref<NSArray> rows = QLGroup::flattenArrayWithKeysStartingAtIndex(*studios, *strings({"NSMutableDictionary", "movies"}), 0);
    ASSERT_EQ(3u, rows->count());
    EXPECT_EQ("Passport,Whisky,-", column(*rows, "movies.title"));
    EXPECT_EQ("Ealing,Ealing,Empty Lot", column(*rows, "name"));
    EXPECT_EQ("-,-,Empty", column(*rows, "tableRowVersion"));
    EXPECT_TRUE(dynamic_cast<QLGroupingDictionary*>(rows->objectAtIndex(0).get()));
    // The studio is kept in the row under "default" as the same object, not a copy.
    EXPECT_EQ(studios->objectAtIndex(0).get(), ql::valueForKeyChain(*rows->objectAtIndex(1), *text("default")).get());

    // Here the entity name comes second, so the studios are first grouped by name and flattened
    // below that. The deep count is 3: two rows for Ealing and the "Empty" one.
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(
        studios.get(), strings({"name", "NSMutableDictionary", "movies"}).get(), nullptr);
    EXPECT_EQ("Ealing,Empty Lot", column(*top, "name"));
    EXPECT_EQ(3, numberFor(*top, "countDeep"));
}

TEST(QLGroupTest, FlatteningIsDecidedObjectByObject)
{
    // JSON data often leaves an empty relationship out or gives it as null: wherever such an
    // object stands, the others are still flattened and it gets its "Empty" row.
    auto studio = [](const char* name, Ref<NSObject> movies) {
        // A mutable dictionary lets the "movies" key be left out altogether when the argument is
        // null, which is the "missing" case.
        Ref<NSMutableDictionary> object = NSMutableDictionary::dictionary();
        object->setObjectForKey(text(name), "name");
        if (movies)
            object->setObjectForKey(movies, "movies");
        return object;
    };
    auto movies = [](std::initializer_list<const char*> titles) {
        auto list = NSMutableArray::array();
        for (const char* title : titles)
            list->addObject(dictionaryOf({{"title", text(title)}}));
        return list;
    };
    // The value a studio without movies has under "movies": absent, NSNull, or a string where an
    // array is expected.
    struct Case {
        const char* name;
        Ref<NSObject> without;
    };
    for (const Case& test : {Case {"missing", nullptr}, Case {"null", NSNull::null()}, Case {"not an array", text("none")}}) {
        SCOPED_TRACE(test.name);
        // Both positions are tried, because a decision made on the first or last object alone
        // would pass in one order and fail in the other.
        for (bool withoutLast : {true, false}) {
            Ref<NSMutableArray> studios = NSMutableArray::array();
            studios->addObject(studio("Ealing", movies({"Passport", "Whisky"})));
            // Index 1 puts the studio after Ealing, index 0 before it.
            studios->insertObject(studio("Lot", test.without), withoutLast ? 1 : 0);
            Ref<NSArray> rows = QLGroup::flattenArrayWithKeysStartingAtIndex(*studios, *strings({"NSMutableDictionary", "movies"}), 0);
            EXPECT_EQ(withoutLast ? "Ealing,Ealing,Lot" : "Lot,Ealing,Ealing", column(*rows, "name"));
            EXPECT_EQ(withoutLast ? "Passport,Whisky,-" : "-,Passport,Whisky", column(*rows, "movies.title"));
            EXPECT_EQ(withoutLast ? "-,-,Empty" : "Empty,-,-", column(*rows, "tableRowVersion"));
        }
    }
    // A chain through two to-many relationships: a movie without actors gets its "Empty" row once.
    auto movie = [](const char* title, Ref<NSObject> actors) {
        Ref<NSMutableDictionary> object = NSMutableDictionary::dictionary();
        object->setObjectForKey(text(title), "title");
        if (actors)
            object->setObjectForKey(actors, "actors");
        return object;
    };
    Ref<NSMutableArray> films = NSMutableArray::array();
    films->addObject(movie("Passport", NSArray::arrayWithObject(dictionaryOf({{"name", text("Betty")}}))));
    films->addObject(movie("Whisky", nullptr));
    Ref<NSArray> rows = QLGroup::flattenArrayWithKeysStartingAtIndex(*NSArray::arrayWithObject(studio("Ealing", films)),
                                                                     *strings({"NSMutableDictionary", "movies.actors.name"}), 0);
    // Passport has one actor and Whisky none, so there are two rows. The second has no actor name
    // but still knows its movie, and carries the "Empty" mark.
    EXPECT_EQ("Betty,-", column(*rows, "movies.actors.name"));
    EXPECT_EQ("Passport,Whisky", column(*rows, "movies.title"));
    EXPECT_EQ("-,Empty", column(*rows, "tableRowVersion"));
}

// One row is made per actor: Stanley and Betty for Passport, Basil for Whisky. The longer chain
// finds the row's actor and the shorter "movies.title" the movie that actor belongs to, so
// Passport is repeated. The final "name" is a plain value and adds no rows.
TEST(QLGroupTest, FlatteningFollowsAChainThroughTwoToManyRelationships)
{
    auto movie = [](const char* title, std::initializer_list<const char*> actors) {
        auto cast = NSMutableArray::array();
        for (const char* actor : actors)
            cast->addObject(dictionaryOf({{"name", text(actor)}}));
        return dictionaryOf({{"title", text(title)}, {"actors", cast}});
    };
    auto studio = dictionaryOf({{"name", text("Ealing")},
                                {"movies", NSArray::arrayWithObjects({movie("Passport", {"Stanley", "Betty"}), movie("Whisky", {"Basil"})})}});
    Ref<NSArray> rows = QLGroup::flattenArrayWithKeysStartingAtIndex(*NSArray::arrayWithObject(studio),
                                                                     *strings({"NSMutableDictionary", "movies.actors.name"}), 0);
    EXPECT_EQ("Stanley,Betty,Basil", column(*rows, "movies.actors.name"));
    EXPECT_EQ("Passport,Passport,Whisky", column(*rows, "movies.title"));
    EXPECT_EQ("Ealing,Ealing,Ealing", column(*rows, "name"));
}

// NSNotFound as the index says that no key is an entity name; an index of 0 with no key after it
// leaves nothing to flatten over. Both return the array that was passed in, which is why pointers
// are compared.
TEST(QLGroupTest, NothingIsFlattenedWithoutTheEntityNameAmongTheKeys)
{
    auto objects = NSArray::arrayWithObject(dictionaryOf({{"movies", NSArray::arrayWithObject(text("x"))}}));
    EXPECT_EQ(objects.get(), QLGroup::flattenArrayWithKeysStartingAtIndex(*objects, *strings({"movies"}), NSNotFound).get());
    EXPECT_EQ(objects.get(), QLGroup::flattenArrayWithKeysStartingAtIndex(*objects, *strings({"NSMutableDictionary"}), 0).get());
}

// A null array counts as an empty one, and the top group still takes its key from the first
// grouping key.
TEST(QLGroupTest, AnEmptyListGivesAnEmptyTopGroup)
{
    Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(nullptr, strings({"region", "Invoice"}).get(), nullptr);
    EXPECT_EQ(0u, top->count());
    EXPECT_EQ("region", top->key()->UTF8String());
}

// Seventeen keys, key0 to key16, are one more than the limit.
TEST(QLGroupTest, MoreGroupingLevelsThanTheTableHoldsAreRefusedNamingTheFile)
{
    auto keys = NSMutableArray::array();
    for (int level = 0; level < 17; ++level)
        keys->addObject(NSString::stringWithFormat("key%d", level));
    EXPECT_RAISES(QLGroup::checkGroupingLevelCount(keys->count(), text("/reports/Deep.rpt").get()), NSGenericException,
                  "/reports/Deep.rpt: a table groups on 17 keys, but at most 16 grouping levels are possible");
    // Grouping applies the limit itself, even when there are no objects to group.
    EXPECT_RAISES(QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(NSArray::array().get(), keys.get(), nullptr),
                  NSGenericException);
    // Sixteen keys are exactly the limit and must be accepted.
    keys->removeLastObject();
    EXPECT_EQ(0u, QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(NSArray::array().get(), keys.get(), nullptr)->count());
}

// Copying goes as deep as the groups and stops at the invoices. Each copied subgroup has to point
// to the copied parent, not to the original one.
TEST(QLGroupTest, CopiesOwnTheirGroupsAndShareTheObjects)
{
    Ref<QLGroup> top = regionalInvoices();
    auto copy = static_ref_cast<QLGroup>(top->copy());
    auto& copiedNorth = static_cast<QLGroup&>(*copy->objectAtIndex(0));
    EXPECT_NE(top->objectAtIndex(0).get(), &copiedNorth);
    EXPECT_EQ(copy.get(), copiedNorth.parent());
    EXPECT_EQ(ql::objectsAtLevel(*top, 1)->objectAtIndex(0).get(), ql::objectsAtLevel(*copy, 1)->objectAtIndex(0).get());
    // Emptying the copied North must leave the original North with its two invoices, which fails
    // if the two trees share a subgroup.
    copiedNorth.removeAllObjects();
    EXPECT_EQ(2u, static_cast<QLGroup&>(*top->objectAtIndex(0)).count());
    EXPECT_EQ("region", copy->key()->UTF8String());
}

TEST(QLGroupTest, ASubgroupOutlivingItsParentNoLongerPointsToIt)
{
    // The top group is a temporary that is released at the end of this statement, while the
    // subgroup is kept. The link to the parent therefore cannot own it, and has to be cleared when
    // the parent goes, or parent() would return a dangling pointer.
    Ref<NSObject> north = regionalInvoices()->objectAtIndex(0);
    EXPECT_EQ(nullptr, static_cast<QLGroup&>(*north).parent());
    EXPECT_EQ(0, static_cast<QLGroup&>(*north).parentCount());
}

// A top group has no value in common, so it names the key it groups on. A subgroup gives its
// object count, their class and the value they share, here South for three invoices.
TEST(QLGroupTest, DescriptionNamesTheTopLevelKeyOrTheCommonValue)
{
    Ref<QLGroup> top = regionalInvoices();
    EXPECT_TRUE(top->description()->hasSuffix(*"objects of class QLGroup - top level grouping on key region"_ns))
        << top->description()->UTF8String();
    std::string south = top->objectAtIndex(1)->description()->UTF8String();
    EXPECT_NE(std::string::npos, south.find(", 3 objects of class NSMutableDictionary with common region:\nSouth")) << south;
}

// A stored key answers a chain only if it is the whole chain or is followed by a dot. "name.first"
// goes to "name", but "nameLong" does not and is passed on to "default". "moviesX" matches neither
// and gives nil. The row's own "name" hides the one in "default".
TEST(QLGroupingDictionaryTest, AKeyMatchesAChainOnlyAtASegmentBoundary)
{
    auto row = make<QLGroupingDictionary>();
    row->setObjectForKey(dictionaryOf({{"first", text("Ann")}}), "name");
    row->setObjectForKey(dictionaryOf({{"nameLong", text("from default")}, {"name", text("hidden")}}), "default");
    row->setObjectForKey(dictionaryOf({{"title", text("Whisky")}}), "movies");
    struct Row {
        const char* chain;
        const char* expected;
    } rows[] = {
        {"name.first", "Ann"},
        {"nameLong", "from default"},
        {"movies.title", "Whisky"},
        {"moviesX", "-"},
    };
    for (const Row& entry : rows) {
        SCOPED_TRACE(entry.chain);
        EXPECT_EQ(entry.expected, column(*NSArray::arrayWithObject(row), entry.chain));
    }
    // A chain equal to a stored key returns the stored object itself.
    EXPECT_EQ(row->objectForKey("name").get(), ql::valueForKeyChain(*row, *text("name")).get());
    EXPECT_TRUE(row->description()->hasPrefix(*"QLGroupingDictionary <0x"_ns));
}

// Both keys match the start of "movies.actors.name". Taking the shorter one would ask the movie
// for its actors and never reach the actor stored for this row. "movies.name" can only match
// "movies".
TEST(QLGroupingDictionaryTest, TheLongestMatchingKeyWins)
{
    auto row = make<QLGroupingDictionary>();
    row->setObjectForKey(dictionaryOf({{"name", text("movie")}}), "movies");
    row->setObjectForKey(dictionaryOf({{"name", text("actor")}}), "movies.actors");
    EXPECT_EQ("actor", column(*NSArray::arrayWithObject(row), "movies.actors.name"));
    EXPECT_EQ("movie", column(*NSArray::arrayWithObject(row), "movies.name"));
}
