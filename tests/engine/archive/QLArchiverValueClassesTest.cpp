/*
 * Pushes objects through the shared archiver and checks both the record it builds and the object
 * it reads back. Three helpers divide the work: one converts to data and back, one stops at the
 * record dictionary so that its keys can be examined, and one feeds hand-written record text to
 * the reader. Hand-written text covers records with outdated class names, out-of-range values or
 * missing entries, while live objects show that writing and reading agree. A fourth helper turns
 * looked-up values into C++ strings for comparison. Each test builds its own objects and records,
 * so only the archiver is common to them.
 */
#include "engine/archive/QLArchiverValueClasses.h"
#include "engine/foundation/NSValue+Quillora.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSDateFormatterDeluxe.h"
#include "engine/foundation/NSNumberFormatterDeluxe.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/NSValue.h"
#include "tests/support/TestSupport.h"

#include <climits>
#include <filesystem>
#include <limits>

namespace {

// Goes through the serialized bytes, not only the record dictionary, so quoting, escaping and
// number formatting are exercised along with the class-specific code.
Ref<NSObject> roundTrip(NSObject* object)
{
    return QLArchiver::archiver()->readObjectFromData(*QLArchiver::archiver()->dataForObject(object));
}

// Stops before serialization and takes the top object's entry, which lets a test check key names
// and stored text that a successful round trip would hide.
Ref<NSDictionary> rootRecord(NSObject* object)
{
    return ref_cast<NSDictionary>(QLArchiver::archiver()->dictionaryForObject(object)->objectForKey("Root"));
}

Ref<NSObject> readText(const std::string& text)
{
    return QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(std::string_view(text)));
}

// A missing value or one that is no string becomes "nil", so a wrong lookup shows up as a readable
// mismatch instead of a null dereference. A real string holding those three letters would look the
// same.
std::string text(const Ref<NSObject>& value)
{
    auto string = ref_cast<NSString>(value);
    return string ? string->UTF8String() : "nil";
}

} // namespace

TEST(QLArchiverValueClassesTest, StringsReadAsImmutableStrings)
{
    // The literal is split after \x9f because a hex escape swallows every hex digit that follows,
    // and the "e" would count as one. The text mixes two-byte UTF-8 characters, quotes and a
    // newline, all of which must survive the written form.
    auto mutableString = NSMutableString::stringWithUTF8String("Gr\xc3\xbc\xc3\x9f" "e \"quoted\"\n");
    Ref<NSDictionary> record = rootRecord(mutableString.get());
    EXPECT_EQ("NSMutableString", text(record->objectForKey("Class")));
    Ref<NSObject> read = roundTrip(mutableString.get());
    ASSERT_TRUE(read);
    // The exact class is compared here; a kind-of check would also accept a mutable subclass and
    // miss the change from the class named in the record.
    EXPECT_TRUE(read->isMemberOfClass(NSString::staticClass()));
    EXPECT_TRUE(read->isEqual(mutableString.get()));

    // A substring that shares its characters is written as a plain string.
    auto piece = make<NSPiggyBackString>("customer.name"_ns, NSMakeRange(0, 8));
    // The range takes characters 0 to 7, so the dot at index 8 stays out and neither the record
    // nor the result may show the rest of the shared text.
    EXPECT_EQ("NSString", text(rootRecord(piece.get())->objectForKey("Class")));
    EXPECT_EQ("customer", text(roundTrip(piece.get())));
}

TEST(QLArchiverValueClassesTest, CollectionsReadAsMutableCollections)
{
    auto shared = "twice"_ns;
    // The same string object sits at indexes 1 and 3, which gives the archiver a repeated
    // reference to preserve.
    auto array = NSArray::arrayWithObjects({"a"_ns, shared, NSNumber::numberWithInt(3), shared});
    auto readArray = ref_cast<NSMutableArray>(roundTrip(array.get()));
    ASSERT_TRUE(readArray);
    EXPECT_TRUE(readArray->isEqualToArray(*array));
    // Pointers are compared, not contents: two equal copies would pass the array comparison above
    // but fail here.
    EXPECT_EQ(readArray->objectAtIndex(1).get(), readArray->objectAtIndex(3).get());
    EXPECT_EQ("NSArray", text(rootRecord(array.get())->objectForKey("Class")));

    auto set = NSSet::setWithArray(*NSArray::arrayWithObjects({"x"_ns, "y"_ns}));
    auto readSet = ref_cast<NSMutableSet>(roundTrip(set.get()));
    ASSERT_TRUE(readSet);
    EXPECT_TRUE(readSet->isEqual(set.get()));

    // An array read stops at the first missing item.
    auto gap = ref_cast<NSArray>(readText("{Root = {Class = NSMutableArray; Id = 1; Item0 = {Class = NSString; Id = 2; "
                                          "String = a; }; Item2 = {Class = NSString; Id = 3; String = c; }; }; }"));
    ASSERT_TRUE(gap);
    // Item0 is taken, Item1 is absent, and Item2 is not reached although it is well formed, which
    // leaves a count of 1.
    EXPECT_EQ(1u, gap->count());
}

TEST(QLArchiverValueClassesTest, DictionariesLeaveOutWhatCannotBeArchived)
{
    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObjectForKey("Ann"_ns, "name");
    // The date is the entry that gets dropped, key included, without an exception and without
    // affecting its neighbours.
    dictionary->setObjectForKey(NSDate::date(), "when");
    dictionary->setObjectForKey(NSNumber::numberWithInt(7), "count");
    Ref<NSDictionary> record = rootRecord(dictionary.get());
    EXPECT_FALSE(record->objectForKey("NonStandardKeyClass"));
    // Written pairs are numbered without holes: three entries less the date give Key0 and Key1. A
    // skipped number would matter if pairs were read up to the first gap, as array items are.
    EXPECT_TRUE(record->objectForKey("Key1"));
    EXPECT_FALSE(record->objectForKey("Key2"));
    // String keys are the strings themselves.
    EXPECT_EQ("name", text(record->objectForKey("Key0")));

    auto read = ref_cast<NSMutableDictionary>(roundTrip(dictionary.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ(2u, read->count());
    EXPECT_EQ("Ann", text(read->objectForKey("name")));
    EXPECT_TRUE(read->objectForKey("count")->isEqual(NSNumber::numberWithInt(7).get()));
    EXPECT_FALSE(read->objectForKey("when"));
}

TEST(QLArchiverValueClassesTest, AnyKeyThatIsNoStringWritesEveryKeyAsAnObject)
{
    auto dictionary = NSMutableDictionary::dictionary();
    // One number key is enough to change how both keys are stored; the string key added next would
    // otherwise be written as bare text.
    dictionary->setObjectForKey("one"_ns, NSNumber::numberWithInt(1));
    dictionary->setObjectForKey("text"_ns, "plain");
    Ref<NSDictionary> record = rootRecord(dictionary.get());
    EXPECT_EQ("YES", text(record->objectForKey("NonStandardKeyClass")));
    // The cast yields an object only if the key was stored as a nested record; a bare string would
    // give null.
    EXPECT_TRUE(ref_cast<NSDictionary>(record->objectForKey("Key1")));

    auto read = ref_cast<NSDictionary>(roundTrip(dictionary.get()));
    ASSERT_TRUE(read);
    // A newly made number finds the entry, so the key came back as a number that matches by value
    // and not as its text.
    EXPECT_EQ("one", text(read->objectForKey(NSNumber::numberWithInt(1).get())));
    EXPECT_EQ("text", text(read->objectForKey("plain")));
}

TEST(QLArchiverValueClassesTest, NumbersKeepTheirTypes)
{
    // Mostly limits of each integer width, where a detour through a narrower or differently signed
    // type would change the value. The two floating-point entries need enough written digits to
    // come back equal.
    const Ref<NSNumber> numbers[] = {
        NSNumber::numberWithInt(INT_MIN),
        NSNumber::numberWithShort(-300),
        NSNumber::numberWithChar(-5),
        NSNumber::numberWithLong(LONG_MAX),
        NSNumber::numberWithLongLong(LLONG_MIN),
        NSNumber::numberWithUnsignedInt(UINT_MAX),
        NSNumber::numberWithUnsignedShort(65535),
        NSNumber::numberWithUnsignedChar(255),
        NSNumber::numberWithUnsignedLong(ULONG_MAX),
        NSNumber::numberWithUnsignedLongLong(ULLONG_MAX),
        NSNumber::numberWithFloat(0.1f),
        NSNumber::numberWithDouble(-2.5e-300),
        NSNumber::numberWithBool(true),
    };
    for (const Ref<NSNumber>& number : numbers) {
        SCOPED_TRACE(std::string(number->objCType()) + " " + number->description()->UTF8String());
        auto read = ref_cast<NSNumber>(roundTrip(number.get()));
        ASSERT_TRUE(read);
        // The type code is compared apart from the value, since a number could return with an
        // equal value under another type.
        EXPECT_EQ(std::string(number->objCType()), read->objCType());
        EXPECT_TRUE(read->isEqual(number.get()));
    }
    Ref<NSDictionary> record = rootRecord(NSNumber::numberWithInt(42).get());
    EXPECT_EQ("i", text(record->objectForKey("ObjCType")));
    EXPECT_EQ("42", text(record->objectForKey("Value")));
}

TEST(QLArchiverValueClassesTest, NumberRecordsOfOldTemplates)
{
    struct Row {
        const char* type;
        const char* value;
        const char* expected;
    };
    // Values are narrowed to the stored type instead of being rejected: 70000 - 65536 = 4464 for
    // the unsigned short, 300 - 256 = 44 for the unsigned char. For " 12abc" the leading space is
    // skipped and parsing ends at the first letter, giving 12.
    const Row rows[] = {
        {"S", "70000", "4464"},
        {"C", "300", "44"},
        {"i", " 12abc", "12"},
        {"d", "1.5e3", "1500"},
        {"f", "2.5", "2.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        Ref<NSObject> read = readText(formatText("{Root = {Class = NSCFNumber; Id = 1; ObjCType = %s; Value = \"%s\"; }; }",
                                                 row.type, row.value));
        ASSERT_TRUE(ref_cast<NSNumber>(read));
        EXPECT_EQ(row.expected, read->description()->UTF8String());
    }
    // A structure type is no number type, so reading raises instead of returning null, and the
    // message carries the class name found in the record.
    EXPECT_RAISES(readText("{Root = {Class = NSNumber; Id = 1; ObjCType = \"{_NSPoint=ff}\"; Value = 1; }; }"),
                  NSGenericException, "Class NSNumber doesn't know how to unarchive itself");
}

TEST(QLArchiverValueClassesTest, ValuesHoldingAnObject)
{
    auto value = ql::valueWithObject("inside"_ns);
    Ref<NSDictionary> record = rootRecord(value.get());
    EXPECT_EQ("NSValue", text(record->objectForKey("Class")));
    EXPECT_EQ("@", text(record->objectForKey("Type")));
    auto read = ref_cast<NSValue>(roundTrip(value.get()));
    ASSERT_TRUE(read);
    EXPECT_EQ("inside", text(ql::objectValue(*read)));
    // A value record whose type is not "@" yields null without raising, unlike the number record
    // with an unusable type.
    EXPECT_EQ(nullptr, readText("{Root = {Class = NSConcreteValue; Id = 1; Type = i; Object = 3; }; }"));
}

TEST(QLArchiverValueClassesTest, AttributedStringsKeepEveryRun)
{
    // More runs than older writers kept: "ab" 8200 times, plain and bold in turn, read from a
    // record in which every run after the first two names its dictionary by Id.
    constexpr int runCount = 8200;
    std::string record = "{Root = {Class = NSMutableAttributedString; Id = 1; String = \"";
    for (int run = 0; run < runCount; ++run)
        record += "ab";
    // Only these two items spell out a dictionary, with Ids 3 and 5. They must come first so that
    // the later items have something to refer to.
    record += "\"; Attributes = {Class = NSArray; Id = 2; "
              "Item0 = {Class = NSDictionary; Id = 3; Key0 = NSFont; Val0 = {Class = NSString; Id = 4; String = P; }; }; "
              "Item1 = {Class = NSDictionary; Id = 5; Key0 = NSFont; Val0 = {Class = NSString; Id = 6; String = B; }; }; ";
    // Odd runs refer to Id 5 and even runs to Id 3, continuing the pattern set by items 0 and 1.
    for (int run = 2; run < runCount; ++run)
        record += formatText("Item%d = %d; ", run, run % 2 ? 5 : 3);
    record += "};";
    // Each index is the character at which its run starts: run 0 at 0, run 1 at 2, run 8199 at
    // 16398.
    for (int run = 0; run < runCount; ++run)
        record += formatText(" Indexes%d = %d;", run, 2 * run);
    record += " }; }";
    auto string = ref_cast<NSAttributedString>(readText(record));
    ASSERT_TRUE(string);
    ASSERT_EQ(static_cast<std::size_t>(runCount), string->runs().size());

    Ref<NSDictionary> written = rootRecord(string.get());
    // Checks the last start in the newly written record, 2 * 8199 = 16398, which would be missing
    // if writing stopped at some maximum number of runs.
    EXPECT_EQ(formatText("%d", 2 * (runCount - 1)), text(written->objectForKey(formatText("Indexes%d", runCount - 1))));
    auto read = ref_cast<NSMutableAttributedString>(roundTrip(string.get()));
    ASSERT_TRUE(read);
    // Must hold before the loop, which uses one index for the runs of both strings.
    ASSERT_EQ(string->runs().size(), read->runs().size());
    for (std::size_t run = 0; run < read->runs().size(); ++run) {
        ASSERT_EQ(2u, read->runs()[run].length);
        ASSERT_TRUE(read->runs()[run].attributes->isEqual(string->runs()[run].attributes.get()));
    }
    // A dictionary that several runs share is written once and read as one object.
    EXPECT_EQ(read->runs()[1].attributes.get(), read->runs()[3].attributes.get());
    // Character 2 is the first one of run 1, so this also checks that the second dictionary landed
    // on the right text.
    EXPECT_EQ("B", text(read->attributeAtIndex(*"NSFont"_ns, 2)));
}

TEST(QLArchiverValueClassesTest, DamagedAttributedStringRecordsStayInsideTheText)
{
    // Taking each run from its start to the next start, run 0 goes backwards from 4 to 2, run 1
    // covers 2 to 4, and run 2 goes backwards from 4 to -8. Run 3 starts before the text and has a
    // string where a dictionary belongs. Only run 1 is usable.
    Ref<NSObject> read = readText(R"({Root = {Class = NSConcreteMutableAttributedString; Id = 1; String = "abcdef";
        Attributes = {Class = NSArray; Id = 2; Item0 = {Class = NSDictionary; Id = 3; Key0 = A; Val0 = {Class = NSString; Id = 4; String = x; }; };
                      Item1 = 3; Item2 = 3; Item3 = {Class = NSString; Id = 5; String = notADictionary; }; };
        Indexes0 = 4; Indexes1 = 2; Indexes2 = 4; Indexes3 = -8; }; })");
    auto string = ref_cast<NSAttributedString>(read);
    ASSERT_TRUE(string);
    EXPECT_EQ("abcdef", string->string()->UTF8String());
    // Characters 0 and 4 lie just outside the usable run, 2 and 3 fill it, so both of its edges
    // are pinned down.
    EXPECT_EQ(nullptr, string->attributeAtIndex(*"A"_ns, 0));
    EXPECT_EQ("x", text(string->attributeAtIndex(*"A"_ns, 2)));
    EXPECT_EQ("x", text(string->attributeAtIndex(*"A"_ns, 3)));
    EXPECT_EQ(nullptr, string->attributeAtIndex(*"A"_ns, 4));
}

TEST(QLArchiverValueClassesTest, NumberFormatterRecords)
{
    auto formatter = make<NSNumberFormatterDeluxe>();
    formatter->setFormat(*"#,##0.00;[Red](#,##0.00)"_ns);
    formatter->setThousandSeparator(*"."_ns);
    formatter->setDecimalSeparator(*","_ns);
    formatter->setLocalizesFormat(false);
    formatter->setStringForNilObject("-"_ns);
    Ref<NSDictionary> record = rootRecord(formatter.get());
    EXPECT_EQ("#,##0.00;[Red](#,##0.00)", text(record->objectForKey("Format")));
    // This spelling is part of the record format, and the hand-written record further down uses it
    // as well. Changing it on one side would lose the separator.
    EXPECT_EQ(".", text(record->objectForKey("ThousandsSeperator")));
    EXPECT_EQ(",", text(record->objectForKey("DecimalSeparator")));
    EXPECT_EQ("NO", text(record->objectForKey("Localize")));
    EXPECT_EQ("YES", text(record->objectForKey("HasThousandSeparators")));
    EXPECT_EQ("-", text(record->objectForKey("NilObjectString")));

    // A plain platform formatter's record, with a zero format in the middle.
    auto read = ref_cast<NSNumberFormatterDeluxe>(readText(
        "{Root = {Class = NSNumberFormatter; Id = 1; Format = \"0.0;zero;(0.0)\"; ThousandsSeperator = \",\"; "
        "DecimalSeparator = \".\"; Localize = YES; HasThousandSeparators = NO; }; }"));
    ASSERT_TRUE(read);
    // With three sections the middle one is for zero and is dropped, so the negative section moves
    // up to second place.
    EXPECT_EQ("0.0;(0.0)", read->format()->UTF8String());
    // The record has no NilObjectString key, and the absence reads as null, not as an empty
    // string.
    EXPECT_EQ(nullptr, read->stringForNilObject());
    EXPECT_TRUE(read->localizesFormat());
    // Shows that the negative section is really in use: its parentheses replace the minus sign.
    EXPECT_EQ("(1.5)", read->stringForObjectValue(NSNumber::numberWithDouble(-1.5).get())->UTF8String());
}

TEST(QLArchiverValueClassesTest, DateFormatterRecordsReadAsTheirClass)
{
    auto plain = ref_cast<NSDateFormatter>(
        readText("{Root = {Class = NSDateFormatter; Id = 1; Format = \"%m/%d/%y\"; NatLang = YES; }; }"));
    ASSERT_TRUE(plain);
    // An exact class check, because this record must give the plain formatter, whereas the plain
    // number formatter's record above is read as the deluxe class.
    EXPECT_TRUE(plain->isMemberOfClass(NSDateFormatter::staticClass()));
    EXPECT_EQ("%m/%d/%y", plain->dateFormat()->UTF8String());
    EXPECT_TRUE(plain->allowsNaturalLanguage());
}

TEST(QLArchiverValueClassesTest, FormattersAndAttributedTextSurviveAPackage)
{
    auto numbers = make<NSNumberFormatterDeluxe>();
    numbers->setFormat(*"$ #,##0.00"_ns);
    numbers->setStringForNilObject("n/a"_ns);
    auto dates = make<NSDateFormatterDeluxe>(*"%b %e, %Y"_ns, false);
    dates->setStringForNilObject("no date"_ns);
    auto string = make<NSMutableAttributedString>(*"Total: @total@ on @date@"_ns);
    // The ranges cover the names without their @ signs: "total" is characters 8 to 12 and "date"
    // is 19 to 22. The lookups after reading use the first character of each.
    string->addAttribute(*"Formatter"_ns, numbers, NSMakeRange(8, 5));
    string->addAttribute(*"Formatter"_ns, dates, NSMakeRange(19, 4));

    std::string package = makeTemporaryDirectory() + "/Formatters.rpt";
    Ref<NSString> path = NSString::stringWithUTF8String(package);
    // Goes through a package on disk instead of data in memory, with the formatters nested as
    // attribute values inside the string's record.
    QLArchiver::archiver()->writeObjectToFilePackage(string.get(), *path);
    auto read = ref_cast<NSAttributedString>(QLArchiver::archiver()->readObjectFromFilePackage(*path));
    ASSERT_TRUE(read);
    EXPECT_EQ("Total: @total@ on @date@", read->string()->UTF8String());

    auto readNumbers = ref_cast<NSNumberFormatterDeluxe>(read->attributeAtIndex(*"Formatter"_ns, 8));
    ASSERT_TRUE(readNumbers);
    // Formatting null gives the replacement text, which proves that the setting was restored and
    // is used, not merely stored.
    EXPECT_EQ("n/a", readNumbers->stringForObjectValue(nullptr)->UTF8String());
    EXPECT_EQ("$ 1,234.50", readNumbers->stringForObjectValue(NSNumber::numberWithDouble(1234.5).get())->UTF8String());

    auto readDates = ref_cast<NSDateFormatterDeluxe>(read->attributeAtIndex(*"Formatter"_ns, 19));
    ASSERT_TRUE(readDates);
    EXPECT_EQ("no date", readDates->stringForObjectValue(nullptr)->UTF8String());
    EXPECT_EQ("%b %e, %Y", readDates->dateFormat()->UTF8String());
    EXPECT_FALSE(readDates->allowsNaturalLanguage());
    // Character 0 lies before both ranges, so attributes must not have spread over the whole text.
    EXPECT_EQ(nullptr, read->attributeAtIndex(*"Formatter"_ns, 0));
}

TEST(QLArchiverValueClassesTest, ClassNamesOfOlderPlatformsReadAsTheirKind)
{
    struct Row {
        const char* className;
        const char* body;
        Class* kind;
    };
    // Bodies hold as little as possible. Collections without items, an attributed string without
    // attributes, a value without its object and formatters without settings must still give an
    // object, not null.
    const Row rows[] = {
        {"NSCFString", "String = s;", NSString::staticClass()},
        {"NSInlineCString", "String = s;", NSString::staticClass()},
        {"NSConstantString", "String = s;", NSString::staticClass()},
        {"NSGCString", "String = s;", NSString::staticClass()},
        {"NSCFArray", "", NSArray::staticClass()},
        {"NSInlineArray", "", NSArray::staticClass()},
        {"__NSArrayM", "", NSArray::staticClass()},
        {"NSCFDictionary", "", NSDictionary::staticClass()},
        {"NSAttributeDictionary", "", NSDictionary::staticClass()},
        {"NSCFSet", "", NSSet::staticClass()},
        {"NSCFNumber", "ObjCType = i; Value = 1;", NSNumber::staticClass()},
        {"NSCFBoolean", "ObjCType = c; Value = 1;", NSNumber::staticClass()},
        {"NSConcreteValue", "Type = \"@\";", NSValue::staticClass()},
        {"NSConcreteAttributedString", "String = s;", NSAttributedString::staticClass()},
        {"NSTextStorage", "String = s;", NSAttributedString::staticClass()},
        {"NSNumberFormatterDeluxe", "", NSNumberFormatter::staticClass()},
        {"NSDateFormatterDeluxe", "", NSDateFormatter::staticClass()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        Ref<NSObject> read = readText(formatText("{Root = {Class = %s; Id = 1; %s }; }", row.className, row.body));
        ASSERT_TRUE(read);
        // A kind-of check is needed because reading may produce a subclass, such as a mutable
        // array for any of the array names.
        EXPECT_TRUE(read->isKindOfClass(row.kind));
    }
}
