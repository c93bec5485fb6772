// Qualifiers tested on objects in memory: data objects as the quillora command reads them from
// JSON (dictionaries, arrays, numbers, strings, dates), through key paths and arrays.
#include "platform/eof/EOQualifier.h"

#include "platform/eof/NSArray+EOQualifierExtras.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNull.h"
#include "platform/foundation/NSNumber.h"
#include "tests/platform/eof/EOFTestSupport.h"

namespace {

// Each order answers two keys, a double total and a text status, so paths such as orders.total and
// orders.status resolve on it.
Ref<NSDictionary> order(double total, const char* status)
{
    return NSDictionary::dictionaryWithKeysAndObjects(
        {{"total"_ns, NSNumber::numberWithDouble(total)}, {"status"_ns, NSString::stringWithUTF8String(status)}});
}

// Four customers: Ada (two orders), Ben (one order, a text amount), Cy (no orders, no city),
// Dee (orders null-padded, an explicit NSNull city).
Ref<NSArray> customers()
{
    // Ada's amount of 120 is over her limit of 100, and only her 250.5 order meets orders.total >
    // 200. She alone has an address, so address.zip is nil for the three others.
    auto ada = NSDictionary::dictionaryWithKeysAndObjects({
        {"name"_ns, "Ada Brook"_ns},
        {"city"_ns, "Oslo"_ns},
        {"amount"_ns, NSNumber::numberWithInt(120)},
        {"since"_ns, NSDate::dateWithISO8601String("2019-05-01")},
        {"address"_ns, NSDictionary::dictionaryWithKeysAndObjects({{"zip"_ns, "0150"_ns}})},
        {"orders"_ns, NSArray::arrayWithObjects({order(40, "open"), order(250.5, "paid")})},
        {"limit"_ns, NSNumber::numberWithInt(100)},
    });
    // The amount is text on purpose: against the limit of 50 it must compare as the number 95, not
    // character by character.
    auto ben = NSDictionary::dictionaryWithKeysAndObjects({
        {"name"_ns, "ben ortiz"_ns},
        {"city"_ns, "Bergen"_ns},
        {"amount"_ns, "95"_ns},
        {"since"_ns, NSDate::dateWithISO8601String("2021-11-30")},
        {"orders"_ns, NSArray::arrayWithObject(order(12, "paid"))},
        {"limit"_ns, NSNumber::numberWithInt(50)},
    });
    // Cy has no limit either, so amount > limit compares 100 with nil and fails. With an empty
    // orders array no comparison on orders holds, not even orders.status = nil; only a "not"
    // around it picks him.
    auto cy = NSDictionary::dictionaryWithKeysAndObjects({
        {"name"_ns, "Cy*"_ns},
        {"amount"_ns, NSNumber::numberWithDouble(100.0)},
        {"orders"_ns, NSArray::array()},
    });
    // The NSNull city must behave like Cy's missing one, and the NSNull inside orders must be
    // passed over without raising when a key is asked of it.
    auto dee = NSDictionary::dictionaryWithKeysAndObjects({
        {"name"_ns, "Dee O'Hara"_ns},
        {"city"_ns, NSNull::null()},
        {"amount"_ns, NSNumber::numberWithBool(true)},
        {"orders"_ns, NSArray::arrayWithObjects({NSNull::null(), order(99, "open")})},
    });
    // Expected name lists follow this order, because filtering keeps the order of the array.
    return NSArray::arrayWithObjects({ada, ben, cy, dee});
}

// Parses the format, filters a fresh set of customers and joins the names of those that pass with
// ", ". The result is an empty string when nobody matches.
std::string namesMatching(const std::string& format)
{
    Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*NSString::stringWithUTF8String(format));
    return valuesForKey(*ql::filteredArrayUsingQualifier(*customers(), *qualifier), "name");
}

} // namespace

TEST(EOQualifierEvaluationTest, FiltersDataObjects)
{
    // A "not" negates the whole any-element test: Ada has a paid order as well, yet her open one
    // keeps her out of "not orders.status = 'open'". Backslashes are read twice: C++ turns the
    // four in the 'Cy\\\\*' row into two, the format's quoted text turns those into one, and the
    // pattern then sees an escaped star. In the last row Ada passes the city test but fails on 120
    // > 100, while Ben's 95 passes both.
    const struct {
        const char* format;
        const char* names;
    } rows[] = {
        {"city = 'Oslo'", "Ada Brook"},
        {"city <> 'Oslo'", "ben ortiz, Cy*, Dee O'Hara"},
        {"city = nil", "Cy*, Dee O'Hara"},          // a missing key and NSNull are nil
        {"city <> nil", "Ada Brook, ben ortiz"},
        {"city > 'C'", "Ada Brook"},               // nil satisfies no ordering
        {"amount > 99", "Ada Brook, Cy*"},         // "95" reads as a number
        {"amount = '95'", "ben ortiz"},
        {"amount >= 100 and amount <= 100", "Cy*"},
        {"amount = 1", "Dee O'Hara"},              // a JSON true is the number 1
        {"address.zip = '0150'", "Ada Brook"},
        {"address.zip = nil", "ben ortiz, Cy*, Dee O'Hara"},
        {"orders.total > 200", "Ada Brook"},       // any element of the array
        {"orders.status = 'open'", "Ada Brook, Dee O'Hara"},
        {"not orders.status = 'open'", "ben ortiz, Cy*"},
        {"orders.status = nil", "Dee O'Hara"},     // the NSNull order has no status
        {"amount > limit", "Ada Brook, ben ortiz"},
        {"since < '2020-01-01'", "Ada Brook"},     // dates compare with ISO 8601 text
        {"name like 'Ada*'", "Ada Brook"},
        {"name like 'ada*'", ""},
        {"name caseInsensitiveLike 'ADA*' or name caseInsensitiveLike 'BEN*'", "Ada Brook, ben ortiz"},
        {"name like '??? ?*'", "Ada Brook, ben ortiz, Dee O'Hara"},
        {"name like 'Cy\\\\*'", "Cy*"},           // an escaped star is plain
        {"name like '*'", "Ada Brook, ben ortiz, Cy*, Dee O'Hara"},
        {"amount like '1*'", "Ada Brook, Cy*, Dee O'Hara"}, // numbers match as their text
        {"name = 'Dee O\\'Hara'", "Dee O'Hara"},
        {"name = '\\'; DROP TABLE x; --'", ""},
        {"(city = 'Oslo' or city = 'Bergen') and not amount > 100", "ben ortiz"},
    };
    for (const auto& row : rows) {
        // Rows share one assertion, so the trace is what tells which format failed.
        SCOPED_TRACE(row.format);
        EXPECT_EQ(row.names, namesMatching(row.format));
    }
}

// Runs each pattern through the format parser and then the matcher, once with like and once with
// caseInsensitiveLike, on an object with the single key s.
TEST(EOQualifierEvaluationTest, LikePatterns)
{
    const struct {
        const char* subject;
        const char* pattern;
        bool matches;
        bool caseInsensitiveMatches;
    } rows[] = {
        {"", "", true, true},
        {"", "*", true, true},
        {"abc", "", false, false},
        {"abc", "a?c", true, true},
        {"abc", "a??c", false, false},
        {"abcabc", "*abc", true, true},
        {"ABC", "a*", false, true},
        {"a*c", "a\\*c", true, true},
        {"abc", "a\\*c", false, false},
        {"a?", "a\\?", true, true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*b", true, true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*b", false, false},
        {"ÆØÅ", "æ*", false, true},
        {"tail\\", "tail\\", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.subject) + " / " + row.pattern);
        auto object = NSDictionary::dictionaryWithKeysAndObjects({{"s"_ns, NSString::stringWithUTF8String(row.subject)}});
        // The backslashes are doubled because the format's quoted text halves them again: the
        // pattern a\*c is written a\\*c and arrives as a\*c. Without this the last row's trailing
        // backslash would escape the closing quote. Quotes are not escaped here, so a new row must
        // not contain a single quote.
        auto like = EOQualifier::qualifierWithQualifierFormat(
            *NSString::stringWithFormat("s like '%@'", NSString::stringWithUTF8String(row.pattern)->stringByReplacingOccurrencesOfString(*"\\"_ns, *"\\\\"_ns)));
        auto caseInsensitive = EOQualifier::qualifierWithQualifierFormat(
            *NSString::stringWithFormat("s caseInsensitiveLike '%@'", NSString::stringWithUTF8String(row.pattern)->stringByReplacingOccurrencesOfString(*"\\"_ns, *"\\\\"_ns)));
        EXPECT_EQ(row.matches, like->evaluateWithObject(object.get()));
        EXPECT_EQ(row.caseInsensitiveMatches, caseInsensitive->evaluateWithObject(object.get()));
    }
}

TEST(EOQualifierEvaluationTest, ArraysFilterByNameAsTheEngineAsks)
{
    // The engine knows neither class: it finds the qualifier class by name and sends the array
    // the filtering message by name.
    Class* qualifierClass = NSClassFromString("EOQualifier");
    // A fatal check, since the next statement calls through the pointer.
    ASSERT_NE(nullptr, qualifierClass);
    // The result stays a plain NSObject, so nothing below relies on the qualifier's C++ type.
    Ref<NSObject> qualifier = qualifierClass->performClassSelector(SEL("qualifierWithQualifierFormat:"),
                                                                   std::vector<Value> {Value::ofObject("city = 'Bergen'"_ns)})
                                  .objectValue();
    Ref<NSArray> objects = customers();
    SEL filter("filteredArrayUsingQualifier:");
    ASSERT_TRUE(objects->respondsToSelector(filter));
    auto filtered = ref_cast<NSArray>(objects->performSelector(filter, qualifier).objectValue());
    ASSERT_TRUE(filtered);
    EXPECT_EQ("ben ortiz", valuesForKey(*filtered, "name"));
    // Filtering returns a new array and leaves the four customers in place.
    EXPECT_EQ(4u, objects->count());
    // The mutable array class must answer the same message, not just its immutable parent.
    auto mutableObjects = NSMutableArray::arrayWithArray(*objects);
    EXPECT_TRUE(mutableObjects->respondsToSelector(filter));
    // A string is not parsed on the caller's behalf: an argument that is no qualifier raises.
    EXPECT_RAISES(objects->performSelector(filter, "city = 'Bergen'"_ns), NSInvalidArgumentException);
}

TEST(EOQualifierEvaluationTest, KeysAnObjectDoesNotHaveRaise)
{
    // Data objects other than dictionaries answer only the keys they declare.
    Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*"name = 'x'"_ns);
    // A dictionary answers nil for a missing key, but a number has no key "name", so the filter
    // must raise instead of treating it as nil.
    Ref<NSArray> numbers = NSArray::arrayWithObjects({NSNumber::numberWithInt(1)});
    EXPECT_RAISES(ql::filteredArrayUsingQualifier(*numbers, *qualifier), NSUnknownKeyException);
}

TEST(EOQualifierEvaluationTest, ArraysThatContainThemselvesRaise)
{
    // A comparison looks at the elements of an array, and here the only element is the array
    // itself, so an unguarded walk would never end.
    auto loop = NSMutableArray::array();
    loop->addObject(loop);
    auto object = NSDictionary::dictionaryWithKeysAndObjects({{"items"_ns, loop}});
    Ref<EOQualifier> qualifier = EOQualifier::qualifierWithQualifierFormat(*"items = 1"_ns);
    EXPECT_RAISES(qualifier->evaluateWithObject(object.get()), NSGenericException);
    // The array holds a reference to itself; emptying it breaks the cycle so that it can be freed.
    loop->removeAllObjects();
}
