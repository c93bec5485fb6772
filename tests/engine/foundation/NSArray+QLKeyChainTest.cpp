/*
 * Asks dotted and indexed key chains of arrays, nested groups and dictionaries and compares the
 * answers as text. The fixtures are an array class that registers its own grouping key, an object
 * with one declared property, and two regions of invoices built from them. Most tests pass a table
 * of chains to one helper, which evaluates each chain on the receiver and turns a null answer into
 * "nil"; the remaining tests call the lookup directly to check for null itself.
 */
#include "engine/foundation/NSObject+QLKeyChain.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "tests/support/TestSupport.h"

namespace {

// An array that answers a grouping key, as report groups do.
class KeyedArray : public NSMutableArray {
    // The key travels with the array: the constructor stores it, and the lookup registered during
    // class set-up hands it back.
    QL_OBJECT(KeyedArray, NSMutableArray)
protected:
    KeyedArray(const char* key, NSArray::Storage objects)
        : NSMutableArray(std::move(objects))
        , _key(NSString::stringWithUTF8String(key))
    {
    }
    KeyedArray(const KeyedArray&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The static_cast checks nothing at run time, so this lookup may only receive arrays of
        // this class; it is registered under this class's own record for that reason.
        ql::registerGroupingKeyLookup(&record, [](const NSArray& array) { return static_cast<const KeyedArray&>(array)._key; });
    }

private:
    Ref<NSString> _key;
};

// A host object that declares one property.
class Customer : public NSObject {
    QL_OBJECT(Customer, NSObject)
protected:
    Customer() = default;
    Customer(const Customer&) = default;

public:
    // The declared property is what lets a chain such as "host.name" reach the C++ method; an
    // undeclared name answers nil.
    static void setUpClass(Class& record) { record.addProperty("name", &Customer::name); }
    Ref<NSString> name() const { return "Acme"_ns; }
};

Ref<NSDictionary> invoice(double amount, const Ref<NSDictionary>& region)
{
    return NSDictionary::dictionaryWithKeysAndObjects(
        {{"amount"_ns, NSNumber::numberWithDouble(amount)}, {"region"_ns, region}});
}

Ref<NSDictionary> region(const char* name, int code)
{
    return NSDictionary::dictionaryWithKeysAndObjects(
        {{"name"_ns, NSString::stringWithUTF8String(name)}, {"code"_ns, NSNumber::numberWithInt(code)}});
}

// Invoices grouped by region: North (10, 20) and South (30, 40, 50).
Ref<NSArray> regionalGroups()
{
    // Invoices of a group share one region dictionary, so a region's code is reachable both from
    // the group and from each of its invoices.
    Ref<NSDictionary> north = region("North", 7);
    Ref<NSDictionary> south = region("South", 9);
    auto northGroup = make<KeyedArray>("Invoice", NSArray::Storage {invoice(10, north), invoice(20, north)});
    auto southGroup =
        make<KeyedArray>("Invoice", NSArray::Storage {invoice(30, south), invoice(40, south), invoice(50, south)});
    // The outer key equals the "region" entry of the invoices. That overlap lets the tests tell a
    // chain answered once per subgroup from one answered once per invoice.
    return make<KeyedArray>("region", NSArray::Storage {northGroup, southGroup});
}

// A null value becomes the text "nil", so a row can expect a missing answer in the same way as any
// other.
std::string textOf(const Ref<NSObject>& value)
{
    return value ? value->description()->UTF8String() : "nil";
}

struct ChainRow {
    const char* chain;
    const char* expected;
};

void expectChains(const NSObject& receiver, std::initializer_list<ChainRow> rows)
{
    for (const ChainRow& row : rows) {
        SCOPED_TRACE(row.chain);
        // One side is a std::string, so the comparison is by content and not by pointer. A
        // mismatch does not stop the loop, and the trace names the chain that failed.
        EXPECT_EQ(row.expected, textOf(ql::valueForKeyChain(receiver, *NSString::stringWithUTF8String(row.chain))));
    }
}

} // namespace

TEST(NSArrayQLKeyChainTest, GroupsOfGroups)
{
    // Aggregates reach through the groups to the invoices: the total is 10+20+30+40+50 = 150 and
    // the average 150/5 = 30, not the mean of the group averages 15 and 40, which is 27.5. For
    // "total.region.code" each subgroup answers once, 7+9 = 16; asking every invoice would give
    // 2*7 + 3*9 = 41.
    expectChains(*regionalGroups(), {
        {"count", "2"},
        {"countDeep", "5"},
        {"total.amount", "150"},
        {"average.amount", "30"},
        {"min.amount", "10"},
        {"max.amount", "50"},
        {"[0].[1].amount", "20"},
        {"[1].[2].amount", "50"},
        {"[1].count", "3"},
        {"[0][1].amount", "20"},
        {"[9].amount", "nil"},
        {"[-1].amount", "nil"},
        {"noSuchKey", "nil"},
        // Any other chain is the first invoice's.
        {"amount", "10"},
        {"region.name", "North"},
        // A chain that begins with the group's key is asked of each subgroup, not of every invoice.
        {"total.region.code", "16"},
        {"countDeep.region", "2"},
    });
}

TEST(NSArrayQLKeyChainTest, ItemsOfADictionary)
{
    // The prices are a double, an integer and a text on purpose. Text that reads as a number takes
    // part in the sum, 1.5+4+2.5 = 8, and the average is 8/3.
    auto items = NSArray::arrayWithObjects({
        NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "pen"_ns}, {"price"_ns, NSNumber::numberWithDouble(1.5)}}),
        NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "ink"_ns}, {"price"_ns, NSNumber::numberWithInt(4)}}),
        NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "pad"_ns}, {"price"_ns, "2.5"_ns}}),
    });
    auto order = NSDictionary::dictionaryWithKeysAndObjects({
        {"items"_ns, items},
        {"customer"_ns, NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "Ann"_ns}})},
        {"host"_ns, make<Customer>()},
    });
    expectChains(*order, {
        {"customer.name", "Ann"},
        {"host.name", "Acme"},
        {"host.nosuchkey", "nil"},
        {"items[1].price", "4"},
        {"items[5]", "nil"},
        {"items[-1]", "nil"},
        {"items.count", "3"},
        {"items.total.price", "8"},
        {"items.average.price", "2.666666666666667"},
        {"items.name", "pen"},
        {"[0]", "nil"},
        {"customer[0]", "nil"},
    });
}

TEST(NSArrayQLKeyChainTest, EmptyArraysAndMissingValues)
{
    // With no elements, total, min and max answer 0, but the average has nothing to divide by and
    // is nil. A plain key is nil too, as there is no first element to ask.
    expectChains(*NSArray::array(), {
        {"total.price", "0"},
        {"average.price", "nil"},
        {"count", "0"},
        {"countDeep", "0"},
        {"min.price", "0"},
        {"max.price", "0"},
        {"name", "nil"},
    });
    // One element lacks a price, and that makes the whole aggregate nil instead of being skipped:
    // the total is not 3. Counting needs no value from the elements, so "count" is still 2.
    auto withoutPrice = NSArray::arrayWithObjects({
        NSDictionary::dictionaryWithKeysAndObjects({{"price"_ns, NSNumber::numberWithInt(3)}}),
        NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "free"_ns}}),
    });
    expectChains(*withoutPrice, {
        {"total.price", "nil"},
        {"average.price", "nil"},
        {"min.price", "nil"},
        {"max.price", "nil"},
        {"count", "2"},
        // No rest: the elements themselves have no value for it.
        {"total", "nil"},
    });
}

TEST(NSArrayQLKeyChainTest, OnlyTheSixAggregatesAreOperations)
{
    auto strings = NSArray::arrayWithObjects({"b"_ns, "a"_ns});
    // "lastObject" and "reverseArray" are methods of arrays, but a chain asks the first leaf.
    EXPECT_EQ(nullptr, ql::valueForKeyChain(*strings, *"lastObject"_ns));
    EXPECT_EQ(nullptr, ql::valueForKeyChain(*strings, *"reverseArray"_ns));
}

TEST(NSArrayQLKeyChainTest, KeyOfAPlainArrayIsNil)
{
    // An array class without a registered lookup has no grouping key, and callers must expect null
    // from it.
    EXPECT_EQ(nullptr, ql::groupingKey(*NSArray::array()));
    EXPECT_EQ("region", ql::groupingKey(*regionalGroups())->UTF8String());
}

TEST(NSArrayQLKeyChainTest, AnArrayHoldingItselfAnswersNil)
{
    // A walk down to the leaves of this array would never end, so both chains below must give up
    // with null instead of recursing forever.
    auto loop = NSMutableArray::array();
    loop->addObject(loop);
    EXPECT_EQ(nullptr, ql::valueForKeyChain(*loop, *"countDeep"_ns));
    EXPECT_EQ(nullptr, ql::valueForKeyChain(*loop, *"total.x"_ns));
    // Emptying the array breaks the cycle; until then it holds a Ref to itself.
    loop->removeAllObjects();
}
