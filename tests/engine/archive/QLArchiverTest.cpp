/*
 * Tests the archiver that turns a graph of objects into property-list dictionaries, text and file
 * packages, and builds the graph again from them. When writing, it calls writeToArchiver on each
 * object it meets; when reading, it makes an object of the class named in the record, calls
 * initWithArchiver and, once the graph exists, awakeFromArchive. The probe classes stand at both
 * ends, and SetUp registers them because only registered classes are built. RecordProbe runs
 * functions supplied by the test; its reading function is static, since the archiver makes the
 * object that is read. Failures are mostly checked by their exact message.
 */
#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiving.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/foundation/NSValue.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <cstring>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A shape-like object: a name, children and a link to another probe. It counts the probes alive
// and what it saw when it was woken.
class ArchiveProbe : public NSObject, public QLArchiving {
    QL_OBJECT(ArchiveProbe, NSObject)
protected:
    // The named constructor delegates to this one, so a probe is counted once whichever of the two
    // is used. Copies are not counted.
    ArchiveProbe() { ++s_made; }
    explicit ArchiveProbe(const char* name)
        : ArchiveProbe()
    {
        _name = NSString::stringWithUTF8String(name);
    }
    ArchiveProbe(const ArchiveProbe&) = default;

public:
    ~ArchiveProbe() override = default;

    void writeToArchiver(QLArchiver& archiver) override
    {
        archiver.writeStringWithName(_name.get(), "Name");
        archiver.writeObjectWithName(_children.get(), "Children");
        archiver.writeObjectWithName(_link.get(), "Link");
        // Raised after the fields are written, so the failure comes when part of the archive
        // already exists.
        if (_failsWhileWritten)
            NSException::raise(NSGenericException, "the probe refuses to be written");
    }
    // Reads in the order of writing. A shared object stands in full at its first place and as a
    // bare Id later, and an Id not yet read gives nil, so Children has to be read before Link.
    void initWithArchiver(QLArchiver& archiver) override
    {
        _name = archiver.readNSStringWithName("Name");
        _children = archiver.readObjectWithName<NSMutableArray>("Children");
        _link = archiver.readObjectWithName<ArchiveProbe>("Link");
    }
    void awakeFromArchive() override
    {
        ++_awakeCount;
        // Notes how many probes had been made by now, which shows whether this one was woken
        // before the rest of the graph existed.
        _madeWhenWoken = s_made;
    }

    // Counts constructions and does not go down when a probe is destroyed. It lives across tests,
    // so SetUp and the awake test set it back to 0.
    static inline int s_made = 0;
    Ref<NSString> _name;
    Ref<NSMutableArray> _children;
    Ref<ArchiveProbe> _link;
    bool _failsWhileWritten = false;
    int _awakeCount = 0;
    int _madeWhenWoken = 0;
};

// A record written and read by the test's own functions.
class RecordProbe : public NSObject, public QLArchiving {
    QL_OBJECT(RecordProbe, NSObject)
protected:
    RecordProbe() = default;
    RecordProbe(const RecordProbe&) = default;

public:
    void writeToArchiver(QLArchiver& archiver) override
    {
        // Calling an empty std::function would throw, so a probe without one simply writes no
        // fields of its own.
        if (_write)
            _write(archiver);
    }
    void initWithArchiver(QLArchiver& archiver) override
    {
        if (s_read)
            s_read(archiver);
    }

    std::function<void(QLArchiver&)> _write;
    static inline std::function<void(QLArchiver&)> s_read;
};

// Archivable, but without reading of its own.
class MuteProbe : public NSObject, public QLArchiving {
    QL_OBJECT(MuteProbe, NSObject)
protected:
    MuteProbe() = default;
    MuteProbe(const MuteProbe&) = default;

public:
    // Writing is overridden and reading is not, so a record of this class can be named in a text
    // but not read.
    void writeToArchiver(QLArchiver&) override {}
};

// Stands for the shape classes that old class names map to.
class QLLookupProbe : public NSObject, public QLArchiving {
    QL_OBJECT(QLLookupProbe, NSObject)
protected:
    QLLookupProbe() = default;
    QLLookupProbe(const QLLookupProbe&) = default;

public:
    // Reads nothing: the tests only ask which class was built, not what it holds.
    void initWithArchiver(QLArchiver&) override {}
};

class RenamingDelegate : public NSObject {
    QL_OBJECT(RenamingDelegate, NSObject)
protected:
    RenamingDelegate() = default;
    RenamingDelegate(const RenamingDelegate&) = default;

public:
    static void setUpClass(Class& record)
    {
        // The archiver asks its delegate through this selector, so the method must be registered
        // under exactly this name.
        record.addMethod("alternateClassForClassName:", &RenamingDelegate::alternateClassForClassName);
    }
    Ref<NSString> alternateClassForClassName(Ref<NSString> name) const
    {
        // Null for all other names means no opinion, and leaves the class to the archiver's own
        // lookup.
        return name && name->isEqualToString("NSFancyThing") ? "QLLookupProbe"_ns : nullptr;
    }
};

class QLArchiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Class* record : {ArchiveProbe::staticClass(), RecordProbe::staticClass(), MuteProbe::staticClass(),
                              QLLookupProbe::staticClass()})
            QLArchiver::registerArchivableClass(record);
        ArchiveProbe::s_made = 0;
    }
    // The reading function mostly captures local variables of a test by reference; kept beyond the
    // test, it would refer to variables that are gone.
    void TearDown() override { RecordProbe::s_read = nullptr; }

    static Ref<NSObject> readText(const char* text)
    {
        return QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(std::string_view(text)));
    }
    // Gives the record of the top object, which stands under "Root", as a dictionary, so tests can
    // look at the written form without going through text.
    static Ref<NSDictionary> rootRecord(NSObject* object)
    {
        return ref_cast<NSDictionary>(QLArchiver::archiver()->dictionaryForObject(object)->objectForKey("Root"));
    }
    // Goes through the bytes, not just the dictionaries, so the text form is tested along with the
    // object.
    static Ref<NSObject> roundTrip(NSObject* object)
    {
        return QLArchiver::archiver()->readObjectFromData(*QLArchiver::archiver()->dataForObject(object));
    }
    static std::string text(const Ref<NSObject>& value)
    {
        // A missing value or one that is not a string becomes "nil", so a comparison fails with a
        // readable message instead of a null access.
        auto string = ref_cast<NSString>(value);
        return string ? string->UTF8String() : "nil";
    }
    // Gives an empty string if the file cannot be opened.
    static std::string fileText(const fs::path& path)
    {
        std::ifstream file(path);
        std::stringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
};

} // namespace

TEST_F(QLArchiverTest, TypedValuesKeepTheirForms)
{
    auto probe = make<RecordProbe>();
    const int ints[] = {3, -7, 0};
    const float floats[] = {0.5f, 72, -1.25f};
    const unsigned char bytes[] = {0, 200, 255};
    // Captures the arrays by reference; they outlive both the writing and the comparison in the
    // reading function.
    probe->_write = [&](QLArchiver& archiver) {
        archiver.setVersion(3);
        archiver.writeBOOLWithName(true, "Flag");
        archiver.writeBOOLWithName(false, "Off");
        archiver.writeIntWithName(-42, "Int");
        archiver.writeFloatWithName(0.1f, "Float");
        archiver.writeDoubleWithName(1.0 / 3, "Double");
        archiver.writeRectWithName(NSMakeRect(0.5f, 10, 72, 1e6f), "Frame");
        // Arrays are spread over single entries, the name followed by the index: Indexes0,
        // Indexes1, Indexes2.
        archiver.writeIntArrayWithName(ints, 3, "Indexes");
        archiver.writeFloatArrayWithName(floats, 3, "Floats");
        archiver.writeUnsignedCharArrayWithName(bytes, 3, "Bytes");
        // The byte 0xff cannot occur in UTF-8 text, so this checks that data passes through as
        // data. The string call takes both kinds of object.
        archiver.writeStringWithName(NSData::dataWithBytes("\x01\xff").get(), "Data");
        archiver.writeStringWithName(nullptr, "Nothing");
        archiver.writeObjectWithName(nullptr, "NoObject");
    };
    Ref<NSDictionary> record = rootRecord(probe.get());
    ASSERT_TRUE(record);
    EXPECT_EQ("3", text(record->objectForKey("Vers")));
    EXPECT_EQ("YES", text(record->objectForKey("Flag")));
    EXPECT_EQ("NO", text(record->objectForKey("Off")));
    EXPECT_EQ("-42", text(record->objectForKey("Int")));
    // The float is written with the few digits it needs, not as 0.100000001, and still reads back
    // as exactly 0.1f below.
    EXPECT_EQ("0.1", text(record->objectForKey("Float")));
    // A rectangle is one text of x, y, width and height parted by single blanks; large numbers
    // take the exponent form.
    EXPECT_EQ("0.5 10 72 1e+06", text(record->objectForKey("Frame")));
    EXPECT_EQ("-7", text(record->objectForKey("Indexes1")));
    EXPECT_EQ("200", text(record->objectForKey("Bytes1")));
    // A null string or object leaves no entry at all, instead of an empty one.
    EXPECT_FALSE(record->objectForKey("Nothing"));
    EXPECT_FALSE(record->objectForKey("NoObject"));

    // The expectations below stand in a function that the archiver calls. Without this flag the
    // test would pass even if it were never called.
    bool checked = false;
    RecordProbe::s_read = [&](QLArchiver& archiver) {
        checked = true;
        EXPECT_EQ(3, archiver.version());
        EXPECT_TRUE(archiver.readBOOLWithName("Flag"));
        EXPECT_FALSE(archiver.readBOOLWithName("Off"));
        EXPECT_EQ(-42, archiver.readIntWithName("Int"));
        EXPECT_EQ(0.1f, archiver.readFloatWithName("Float"));
        // A double has to keep about 15 digits on its way through the text to meet this tolerance.
        EXPECT_NEAR(1.0 / 3, archiver.readDoubleWithName("Double"), 1e-15);
        EXPECT_EQ(NSMakeRect(0.5f, 10, 72, 1e6f), archiver.readRectWithName("Frame"));
        int readInts[3];
        archiver.readIntArrayWithName(readInts, 3, "Indexes");
        EXPECT_EQ(std::vector<int>(ints, ints + 3), std::vector<int>(readInts, readInts + 3));
        float readFloats[3];
        archiver.readFloatArrayWithName(readFloats, 3, "Floats");
        EXPECT_EQ(std::vector<float>(floats, floats + 3), std::vector<float>(readFloats, readFloats + 3));
        unsigned char readBytes[3];
        archiver.readUnsignedCharArrayWithName(readBytes, 3, "Bytes");
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 3), std::vector<unsigned char>(readBytes, readBytes + 3));
        auto data = ref_cast<NSData>(archiver.readStringWithName("Data"));
        // Leaves only this function when it fails, so the data is not dereferenced while null.
        ASSERT_TRUE(data);
        EXPECT_EQ("\x01\xff", data->view());
        EXPECT_EQ(nullptr, archiver.readStringWithName("Nothing"));
        // A name that is not in the record reads as zero. Only hasValueNamed can tell that from a
        // zero that was written.
        EXPECT_EQ(0, archiver.readIntWithName("Absent"));
        EXPECT_EQ(0.0, archiver.readDoubleWithName("Absent"));
        EXPECT_FALSE(archiver.hasValueNamed("Absent"));
        EXPECT_TRUE(archiver.hasValueNamed("Int"));
    };
    EXPECT_TRUE(ref_cast<RecordProbe>(roundTrip(probe.get())));
    EXPECT_TRUE(checked);
}

TEST_F(QLArchiverTest, BOOLsRectanglesAndCharsFromOldTexts)
{
    RecordProbe::s_read = [](QLArchiver& archiver) {
        // Three forms count as true: the text YES, the digit 1 and the single character with code
        // 1. Lower-case yes, the number 2, an empty text and a missing entry do not.
        for (const char* name : {"Yes", "One", "Byte"}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(archiver.readBOOLWithName(name));
        }
        for (const char* name : {"LowerYes", "No", "Two", "Empty", "Absent"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(archiver.readBOOLWithName(name));
        }
        // Only four numbers parted by single blanks make a rectangle. Three numbers, or two blanks
        // in a row, give the zero rectangle and no exception.
        EXPECT_EQ(NSZeroRect, archiver.readRectWithName("ThreeNumbers"));
        EXPECT_EQ(NSZeroRect, archiver.readRectWithName("DoubleBlank"));
        EXPECT_EQ(NSMakeRect(1, 2, 3, 4), archiver.readRectWithName("FourNumbers"));
        // Version 0: a char is the first character of the text.
        EXPECT_EQ('A', archiver.readCharWithName("Letter"));
        // In this old form 65 is a text whose first character is 6. The same entry in a version 1
        // archive, read below, is the number 65.
        EXPECT_EQ('6', archiver.readCharWithName("Number"));
        EXPECT_EQ(0, archiver.readCharWithName("Absent"));
    };
    // The text has no version entry, which makes it version 0. In the raw string literal the
    // backslash of "\001" reaches the property-list reader, which turns it into the character with
    // code 1.
    readText(R"({Root = {Class = RecordProbe; Id = 1; Yes = YES; One = 1; Byte = "\001"; LowerYes = yes; No = NO;
                 Two = 2; Empty = ""; ThreeNumbers = "1 2 3"; DoubleBlank = "1  2 3 4"; FourNumbers = "1 2 3 4";
                 Letter = A; Number = 65; }; })");

    RecordProbe::s_read = [](QLArchiver& archiver) {
        EXPECT_EQ(65, archiver.readCharWithName("Number"));
        EXPECT_EQ(1, archiver.archiveVersion());
    };
    // The version stands beside Root, for the whole archive; it is not the "Vers" entry that each
    // object may write for its own class.
    readText("{Root = {Class = RecordProbe; Id = 1; Number = 65; }; version = 1; }");
}

TEST_F(QLArchiverTest, AnObjectMetTwiceIsWrittenOnceAndReadAsOneObject)
{
    auto shared = make<ArchiveProbe>("shared");
    auto root = make<ArchiveProbe>("root");
    // The shared probe is met three times: twice in the array and once through the link.
    root->_children = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({shared, shared}));
    root->_link = shared;

    Ref<NSDictionary> record = rootRecord(root.get());
    auto children = ref_cast<NSDictionary>(record->objectForKey("Children"));
    ASSERT_TRUE(children);
    auto first = ref_cast<NSDictionary>(children->objectForKey("Item0"));
    ASSERT_TRUE(first);
    EXPECT_EQ("ArchiveProbe", text(first->objectForKey("Class")));
    // Later occurrences are the Id of the first, a decimal counted per archive.
    EXPECT_EQ(text(first->objectForKey("Id")), text(children->objectForKey("Item1")));
    EXPECT_EQ(text(first->objectForKey("Id")), text(record->objectForKey("Link")));
    // Ids are given in the order objects are met, and collections take one too: the root is 1, its
    // array 2 and the shared probe 3.
    EXPECT_EQ("1", text(record->objectForKey("Id")));
    EXPECT_EQ("2", text(children->objectForKey("Id")));
    EXPECT_EQ("3", text(first->objectForKey("Id")));

    auto read = ref_cast<ArchiveProbe>(roundTrip(root.get()));
    ASSERT_TRUE(read);
    ASSERT_EQ(2u, read->_children->count());
    // The pointers are compared, because equal copies would not do: a change made through one
    // place must show in the others.
    EXPECT_EQ(read->_children->objectAtIndex(0).get(), read->_children->objectAtIndex(1).get());
    EXPECT_EQ(read->_children->objectAtIndex(0).get(), read->_link.get());
    EXPECT_EQ("shared", read->_link->_name->UTF8String());
}

TEST_F(QLArchiverTest, AwakeFromArchiveOncePerObjectAfterAllExist)
{
    auto second = make<ArchiveProbe>("second");
    auto first = make<ArchiveProbe>("first");
    first->_link = second;
    auto root = make<ArchiveProbe>("root");
    // The second probe is met first inside the first one, through its link, and so stands in the
    // array only as an Id.
    root->_children = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({first, second}));
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(root.get());

    // Three probes were made to build the graph; the count starts again so that it covers only
    // those made by reading.
    ArchiveProbe::s_made = 0;
    auto read = ref_cast<ArchiveProbe>(QLArchiver::archiver()->readObjectFromData(*data));
    ASSERT_TRUE(read);
    // Three and not four: the second probe, reached by two ways, is built once.
    EXPECT_EQ(3, ArchiveProbe::s_made);
    std::vector<ArchiveProbe*> probes {read.get()};
    for (const Ref<NSObject>& child : *read->_children)
        probes.push_back(static_cast<ArchiveProbe*>(child.get()));
    for (ArchiveProbe* probe : probes) {
        SCOPED_TRACE(probe->_name->UTF8String());
        EXPECT_EQ(1, probe->_awakeCount);
        // Each probe, even the one deepest in the graph, saw all three made when it was woken. An
        // awakeFromArchive may therefore use the objects it is linked to.
        EXPECT_EQ(3, probe->_madeWhenWoken);
    }
}

TEST_F(QLArchiverTest, AReferenceToAnIdNotYetReadIsNil)
{
    auto read = ref_cast<ArchiveProbe>(readText("{Root = {Class = ArchiveProbe; Id = 1; Name = a; Link = 5; }; version = 1; }"));
    ASSERT_TRUE(read);
    // No record has the Id 5. The link is left empty and the rest of the object is read as usual.
    EXPECT_EQ(nullptr, read->_link);
    EXPECT_EQ("a", read->_name->UTF8String());
}

TEST_F(QLArchiverTest, OldClassNamesFindTheirClasses)
{
    // The text and table classes stand in for themselves once they exist; until then the probe
    // does.
    for (const char* name : {"QLTable", "QLTableRow", "QLText"}) {
        try {
            // Only tries whether the class can be read. If that raises, the class is not
            // registered, and the alias below lets the probe take its place.
            readText(formatText("{Root = {Class = %s; Id = 1; }; }", name).c_str());
        } catch (const NSException&) {
            QLArchiver::registerArchivableClassAlias(name, QLLookupProbe::staticClass());
        }
    }
    struct Row {
        const char* recordClass;
        const char* readAs;
    };
    // Old names lack the QL prefix, carry a "Simple" after it, or are different words: Template is
    // now QLTable and TemplateBand is QLTableRow.
    const Row rows[] = {
        {"LookupProbe", "QLLookupProbe"},
        {"QLSimpleLookupProbe", "QLLookupProbe"},
        {"Shape", "QLShape"},
        {"QLSimpleText", "QLText"},
        {"Template", "QLTable"},
        {"TemplateBand", "QLTableRow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.recordClass);
        Ref<NSObject> read = readText(formatText("{Root = {Class = %s; Id = 1; }; }", row.recordClass).c_str());
        Ref<NSObject> expected = readText(formatText("{Root = {Class = %s; Id = 1; }; }", row.readAs).c_str());
        ASSERT_TRUE(read);
        ASSERT_TRUE(expected);
        // Old and new name are both read and the resulting classes compared, so the check holds
        // whether the real class or the probe answers.
        EXPECT_EQ(expected->classObject(), read->classObject());
    }
}

TEST_F(QLArchiverTest, TheDelegateIsAskedFirst)
{
    auto archiver = make<QLArchiver>();
    archiver->setDelegate(make<RenamingDelegate>());
    Ref<NSObject> read = archiver->readObjectFromData(
        *NSData::dataWithBytes(std::string_view("{Root = {Class = NSFancyThing; Id = 1; }; }")));
    ASSERT_TRUE(read);
    // Asks for exactly this class, the one the delegate named; NSFancyThing itself is not
    // registered here.
    EXPECT_TRUE(read->isMemberOfClass(QLLookupProbe::staticClass()));
}

TEST_F(QLArchiverTest, OnlyArchivableClassesAreBuilt)
{
    NSLogCapture log;
    // The list mixes a name without a class, existing classes that are not archivable, and
    // "QLSimple", of which only the prefix would remain without "Simple". All are refused with the
    // same message.
    for (const char* name : {"NoSuchThing", "NSDate", "NSObject", "QLArchiver", "QLSimple"}) {
        SCOPED_TRACE(name);
        EXPECT_RAISES(readText(formatText("{Root = {Class = %s; Id = 1; }; }", name).c_str()), NSGenericException,
                      "This archive contains an object which doesn't exist in this application.");
    }
    // A record without a Class entry is refused in the same way, not read as nil.
    EXPECT_RAISES(readText("{Root = {Id = 1; }; }"), NSGenericException,
                  "This archive contains an object which doesn't exist in this application.");
    // The message does not name the class, so the log has to.
    EXPECT_TRUE(log.contains("NoSuchThing"));
}

TEST_F(QLArchiverTest, FailuresWhileReadingAndWriting)
{
    EXPECT_RAISES(readText("{Root = {Class = MuteProbe; Id = 1; }; }"), NSGenericException,
                  "Class MuteProbe doesn't know how to unarchive itself");
    auto probe = make<RecordProbe>();
    // A date in the graph cannot be written, and the failure comes up through the probe's writing
    // to the caller of dataForObject.
    probe->_write = [](QLArchiver& archiver) { archiver.writeObjectWithName(NSDate::date().get(), "When"); };
    EXPECT_RAISES(QLArchiver::archiver()->dataForObject(probe.get()), NSInternalInconsistencyException,
                  "Class NSDate doesn't know how to archive itself");
    probe->_write = [](QLArchiver& archiver) {
        // A value object is archivable in itself, but not with a rectangle in it; the message
        // gives the type encoding of what it holds.
        archiver.writeObjectWithName(NSValue::valueWithRect(NSMakeRect(0, 0, 1, 1)).get(), "Frame");
    };
    EXPECT_RAISES(QLArchiver::archiver()->dataForObject(probe.get()), NSGenericException,
                  "NSValue: Don't know how to write type - {_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    auto archiver = make<QLArchiver>();
    // Fields belong to the record of the object being written, so writing one outside of any
    // object has nowhere to go and raises.
    EXPECT_RAISES(archiver->writeIntWithName(1, "Loose"), NSInternalInconsistencyException,
                  "QLArchiver: no object is being written");
    // A failed write leaves the archiver ready for the next one.
    EXPECT_RAISES(archiver->dataForObject(probe.get()), NSGenericException);
    EXPECT_EQ(nullptr, archiver->currentDict());
    EXPECT_TRUE(archiver->dataForObject(make<ArchiveProbe>("after").get()));
}

TEST_F(QLArchiverTest, TextThatIsNoDictionaryReadsAsNil)
{
    NSLogCapture log;
    // The texts fail one step later each time: an unclosed quote, a list that is an array, a
    // dictionary without Root, and a Root that is a string. None of them raises; nil is the
    // answer.
    EXPECT_EQ(nullptr, readText("{Root = {Class = NSString; String = \"open; }"));
    EXPECT_EQ(nullptr, readText("(a, b)"));
    EXPECT_EQ(nullptr, readText("{version = 1; }"));
    EXPECT_EQ(nullptr, readText("{Root = 12; }"));
    EXPECT_TRUE(log.contains("not a property list"));
}

TEST_F(QLArchiverTest, NestingIsCapped)
{
    // Built in memory: the property-list reader would refuse a text this deep on its own.
    Ref<NSMutableDictionary> record;
    // Built from the inside out: each new record takes the one before as its Item0. 600 levels are
    // well past the limit of 512.
    for (int level = 0; level < 600; ++level) {
        auto outer = NSMutableDictionary::dictionary();
        outer->setObjectForKey("NSArray"_ns, "Class");
        // The innermost record has nothing inside it, so the chain ends in an empty array.
        if (record)
            outer->setObjectForKey(record, "Item0");
        record = outer;
    }
    auto top = NSMutableDictionary::dictionary();
    top->setObjectForKey(record, "Root");
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromDictionary(*top), NSGenericException,
                  "Archive (data) nests objects deeper than 512 levels");

    auto chain = make<ArchiveProbe>("0");
    // The same depth for writing, made of probes that link to one another. The limit holds in both
    // directions, so what can be written can also be read.
    for (int level = 1; level < 600; ++level) {
        auto outer = make<ArchiveProbe>("n");
        outer->_link = chain;
        chain = outer;
    }
    EXPECT_RAISES(QLArchiver::archiver()->dataForObject(chain.get()), NSGenericException,
                  "Archive (data) nests objects deeper than 512 levels");
}

TEST_F(QLArchiverTest, SideFilesNeedAPackage)
{
    // This archiver has neither read nor written a package, so there is no folder in which the
    // name could be looked up.
    EXPECT_RAISES(make<QLArchiver>()->pathForSideFile(*"logo.tiff"_ns), NSGenericException,
                  "Archive has no package for the side file \"logo.tiff\"");
}

// ---------------------------------------------------------------------------------------------
// File packages

TEST_F(QLArchiverTest, PackageRoundTrip)
{
    fs::path package = fs::path(makeTemporaryDirectory()) / "Report.rpt";
    auto root = make<ArchiveProbe>("root");
    root->_children = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({make<ArchiveProbe>("child")}));
    Ref<NSString> path = NSString::stringWithUTF8String(package.string());
    QLArchiver::archiver()->writeObjectToFilePackage(root.get(), *path);
    // The main file in a package is called Archive and takes the extension of the package.
    EXPECT_TRUE(fs::is_regular_file(package / "Archive.rpt"));
    // The package is first written beside the old one under the name with "~" at its end; after a
    // successful save nothing of that name may remain.
    EXPECT_FALSE(fs::exists(package.string() + "~"));

    auto archiver = QLArchiver::archiver();
    auto read = ref_cast<ArchiveProbe>(archiver->readObjectFromFilePackage(*path));
    ASSERT_TRUE(read);
    EXPECT_EQ("child", static_cast<ArchiveProbe&>(*read->_children->objectAtIndex(0))._name->UTF8String());
    // After reading, the archiver still knows the package and its path, which it needs to find
    // side files.
    EXPECT_TRUE(archiver->isFilePackage());
    EXPECT_TRUE(archiver->filename()->isEqualToString(path.get()));
}

TEST_F(QLArchiverTest, APackageWithOnlyArchiveReadsFromIt)
{
    auto read = ref_cast<NSArray>(
        QLArchiver::archiver()->readObjectFromFilePackage(*NSString::stringWithUTF8String(fixturePath("archive/OnlyArchive.rpt"))));
    ASSERT_TRUE(read);
    ASSERT_EQ(2u, read->count());
    EXPECT_EQ("read from Archive", text(read->objectAtIndex(0)));
    // Both entries are one object: sharing holds for archives read from a package as well.
    EXPECT_EQ(read->objectAtIndex(0).get(), read->objectAtIndex(1).get());
}

TEST_F(QLArchiverTest, SavingKeepsCVSAndDropsStaleSideFiles)
{
    fs::path package = fs::path(makeTemporaryDirectory()) / "WithCVS.rpt";
    // The test saves into the package, so it works on a copy and leaves the fixture as it was.
    fs::copy(fixturePath("archive/WithCVS.rpt"), package, fs::copy_options::recursive);
    std::ofstream(package / "old-logo.tiff") << "stale image";
    Ref<NSString> path = NSString::stringWithUTF8String(package.string());
    EXPECT_EQ("kept under version control", text(QLArchiver::archiver()->readObjectFromFilePackage(*path)));

    QLArchiver::archiver()->writeObjectToFilePackage(make<ArchiveProbe>("new").get(), *path);
    // A save replaces the package: a file that the new archive did not write disappears, and only
    // the CVS folder is carried over.
    EXPECT_FALSE(fs::exists(package / "old-logo.tiff"));
    // Compared with the fixture by content, since an empty or newly made file would also exist.
    EXPECT_EQ(fileText(fs::path(fixturePath("archive/WithCVS.rpt/CVS/Entries"))), fileText(package / "CVS/Entries"));
    EXPECT_TRUE(fs::exists(package / "CVS/Repository"));
    auto read = ref_cast<ArchiveProbe>(QLArchiver::archiver()->readObjectFromFilePackage(*path));
    ASSERT_TRUE(read);
    EXPECT_EQ("new", read->_name->UTF8String());
}

TEST_F(QLArchiverTest, AFailedSaveLeavesTheOldPackage)
{
    fs::path folder = makeTemporaryDirectory();
    fs::path package = folder / "Report.rpt";
    Ref<NSString> path = NSString::stringWithUTF8String(package.string());
    QLArchiver::archiver()->writeObjectToFilePackage(make<ArchiveProbe>("old").get(), *path);
    std::string oldText = fileText(package / "Archive.rpt");

    auto failing = make<ArchiveProbe>("new");
    failing->_children = NSMutableArray::arrayWithArray(*NSArray::arrayWithObjects({make<ArchiveProbe>("child")}));
    // The probe writes its name and its child first and raises then, so the save breaks off in the
    // middle.
    failing->_failsWhileWritten = true;
    EXPECT_RAISES(QLArchiver::archiver()->writeObjectToFilePackage(failing.get(), *path), NSGenericException,
                  "the probe refuses to be written");

    EXPECT_EQ(oldText, fileText(package / "Archive.rpt"));
    // The folder holds nothing but the package: the half-written one with "~" was removed again.
    EXPECT_EQ(std::vector<fs::path>({package}), std::vector<fs::path>(fs::directory_iterator(folder), fs::directory_iterator()));
    auto read = ref_cast<ArchiveProbe>(QLArchiver::archiver()->readObjectFromFilePackage(*path));
    ASSERT_TRUE(read);
    EXPECT_EQ("old", read->_name->UTF8String());
}

TEST_F(QLArchiverTest, UnreadablePackages)
{
    NSLogCapture log;
    Ref<NSString> broken = NSString::stringWithUTF8String(fixturePath("archive/SyntaxError.rpt"));
    // A package that is there but cannot be parsed gives nil and a log entry with its name. A
    // missing one, below, raises instead, so callers have to deal with both.
    EXPECT_EQ(nullptr, QLArchiver::archiver()->readObjectFromFilePackage(*broken));
    EXPECT_TRUE(log.contains("SyntaxError.rpt"));

    Ref<NSString> missing = NSString::stringWithUTF8String(makeTemporaryDirectory() + "/Missing.rpt");
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromFilePackage(*missing), NSGenericException,
                  "Archive isn't readable: " + missing->UTF8String());
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromFile(*missing), NSGenericException,
                  "Archive isn't readable: " + missing->UTF8String());
}

TEST_F(QLArchiverTest, SideFilesStayInsideThePackage)
{
    fs::path folder = makeTemporaryDirectory();
    fs::path package = folder / "Report.rpt";
    Ref<NSString> path = NSString::stringWithUTF8String(package.string());
    auto probe = make<RecordProbe>();
    probe->_write = [](QLArchiver& archiver) {
        // The name is stored as an ordinary string in the main archive; that is how the reading
        // function below knows which file to ask for.
        archiver.writeStringWithName("notes.rpt"_ns.get(), "SideFile");
        // Writes a second archive while the first is still being written; the two must not disturb
        // each other.
        archiver.writeObjectToFile(make<ArchiveProbe>("beside").get(), *"notes.rpt"_ns);
    };
    QLArchiver::archiver()->writeObjectToFilePackage(probe.get(), *path);
    EXPECT_TRUE(fs::is_regular_file(package / "notes.rpt"));

    Ref<NSObject> beside;
    RecordProbe::s_read = [&](QLArchiver& archiver) {
        // Read while the main object is still being read, so the archiver has to return to the
        // outer record afterwards.
        beside = archiver.readObjectFromFile(*archiver.readNSStringWithName("SideFile"));
    };
    EXPECT_TRUE(QLArchiver::archiver()->readObjectFromFilePackage(*path));
    ASSERT_TRUE(ref_cast<ArchiveProbe>(beside));
    EXPECT_EQ("beside", ref_cast<ArchiveProbe>(beside)->_name->UTF8String());

    probe->_write = [](QLArchiver& archiver) {
        archiver.writeObjectToFile(make<ArchiveProbe>("escape").get(), *"../evil.rpt"_ns);
    };
    // The name leads up and out of the package and is refused before a file is made. The message
    // shows the path with "~", since the new package is still being written there.
    EXPECT_RAISES(QLArchiver::archiver()->writeObjectToFilePackage(probe.get(), *path), NSGenericException,
                  "Archive " + package.string() + "~ names the side file \"../evil.rpt\", which is not a plain file "
                  "name inside the package");
    EXPECT_FALSE(fs::exists(folder / "evil.rpt"));
    // The failed save left the earlier package in place, with its side file.
    EXPECT_TRUE(fs::is_regular_file(package / "notes.rpt"));

    fs::path hostile = folder / "Hostile.rpt";
    fs::create_directory(hostile);
    // The reading function set above is still in use and takes the name from this text. The file
    // it names exists, so the refusal comes from the name and not from a missing file.
    std::ofstream(hostile / "Archive.rpt") << "{Root = {Class = RecordProbe; Id = 1; SideFile = \"../Report.rpt/notes.rpt\"; }; version = 1; }";
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromFilePackage(*NSString::stringWithUTF8String(hostile.string())),
                  NSGenericException,
                  "Archive " + hostile.string() + " names the side file \"../Report.rpt/notes.rpt\", which is not a "
                  "plain file name inside the package");
}

TEST_F(QLArchiverTest, SideFilesThatLeadOutOfThePackageAreRefused)
{
    fs::path folder = makeTemporaryDirectory();
    fs::path package = folder / "Report.rpt";
    fs::create_directory(package);
    // Both files are complete archives, so that only the place a link leads to decides whether it
    // is read.
    std::ofstream(folder / "outside.rpt") << "{Root = {Class = ArchiveProbe; Id = 1; Name = outside; }; version = 1; }";
    std::ofstream(package / "inside.rpt") << "{Root = {Class = ArchiveProbe; Id = 1; Name = inside; }; version = 1; }";
    fs::create_symlink(folder / "outside.rpt", package / "link-out.rpt");
    fs::create_symlink("inside.rpt", package / "link-in.rpt");
    std::ofstream(package / "Archive.rpt") << "{Root = {Class = RecordProbe; Id = 1; }; version = 1; }";
    Ref<NSString> path = NSString::stringWithUTF8String(package.string());

    std::string sideFile;
    Ref<NSObject> read;
    // Captures sideFile by reference, so the two reads below use the same function with different
    // names.
    RecordProbe::s_read = [&](QLArchiver& archiver) {
        read = archiver.readObjectFromFile(*NSString::stringWithUTF8String(sideFile));
    };
    // A link is not refused for being one: its target lies in the package, so it is followed.
    sideFile = "link-in.rpt";
    EXPECT_TRUE(QLArchiver::archiver()->readObjectFromFilePackage(*path));
    ASSERT_TRUE(ref_cast<ArchiveProbe>(read));
    EXPECT_EQ("inside", ref_cast<ArchiveProbe>(read)->_name->UTF8String());
    sideFile = "link-out.rpt";
    // The name is plain here, without any "..". The refusal has to come from where the link ends.
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromFilePackage(*path), NSGenericException,
                  "Archive " + package.string()
                      + " names the side file \"link-out.rpt\", which is not a plain file name inside the package");

    // The package's own archive may not lead out either.
    fs::remove(package / "Archive.rpt");
    fs::create_symlink(folder / "outside.rpt", package / "Archive.rpt");
    // Reported as an unreadable package, with the package's own path, although the archive behind
    // the link could be parsed.
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromFilePackage(*path), NSGenericException,
                  "Archive isn't readable: " + package.string());
}

TEST_F(QLArchiverTest, ACollectionThatContainsItselfIsRefused)
{
    // Two dictionaries that contain themselves, as attributes of runs that reading would join.
    const std::string archive
        = "{Root = {Class = NSMutableAttributedString; Id = 2; String = ab; Attributes = {Class = NSMutableArray; Id = 3;"
          " Item0 = {Class = NSMutableDictionary; Id = 4; Key0 = k; Val0 = 4;};"
          " Item1 = {Class = NSMutableDictionary; Id = 5; Key0 = k; Val0 = 5;};}; Indexes0 = 0; Indexes1 = 1;}; version = 1;}";
    fs::path package = fs::path(makeTemporaryDirectory()) / "Cycle.rpt";
    fs::create_directory(package);
    std::ofstream(package / "Archive.rpt") << archive;
    // Item0 is the dictionary with Id 4, and its Val0 is 4, the very collection being read. The
    // message names this one because it is met before Id 5.
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromFilePackage(*NSString::stringWithUTF8String(package.string())),
                  NSGenericException, "Archive " + package.string() + " holds a collection that contains itself (Id 4)");

    // Through another collection, and an array that lists itself.
    const char* const others[] = {
        "{Root = {Class = NSMutableArray; Id = 1; Item0 = {Class = NSMutableDictionary; Id = 2; Key0 = k; Val0 = 1;};}; version = 1;}",
        "{Root = {Class = NSMutableArray; Id = 1; Item0 = 1;}; version = 1;}",
    };
    // In the first text the dictionary 2 holds the array 1 around it; in the second the array 1
    // lists itself. Both lead back to a collection that is not finished, and both name Id 1.
    for (const char* text : others) {
        SCOPED_TRACE(text);
        EXPECT_RAISES(QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(text, std::strlen(text))),
                      NSGenericException, "Archive (data) holds a collection that contains itself (Id 1)");
    }

    // Referring to a collection read before is sharing, not containing.
    const char* shared = "{Root = {Class = NSMutableArray; Id = 1; Item0 = {Class = NSMutableArray; Id = 2; Item0 = x;};"
                         " Item1 = 2;}; version = 1;}";
    auto array = ref_cast<NSArray>(QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(shared, std::strlen(shared))));
    ASSERT_TRUE(array);
    // Item1 is the Id of an array that was already complete, so it is not refused and both places
    // hold the same array.
    EXPECT_EQ(array->objectAtIndex(0).get(), array->objectAtIndex(1).get());
}

TEST_F(QLArchiverTest, ACollectionHoldingAnObjectThatEnclosesItIsRefused)
{
    // A text whose attributes name the document they stand in: a cycle no release would end.
    const char* text = "{Root = {Class = QLDocumentInfo; Id = 1; Pages = {Class = NSMutableArray; Id = 2; Item0 = {"
                       "Class = QLText; Id = 3; Width = 100; Height = 20; String = {Class = NSMutableAttributedString; Id = 4;"
                       " String = x; Indexes0 = 0; Attributes = {Class = NSMutableArray; Id = 5; Item0 = {"
                       "Class = NSMutableDictionary; Id = 6; Key0 = NSFont; Val0 = 1;};};};};};}; version = 1;}";
    // The dictionary 6 holds the value 1, the document, which is still being read at that point.
    // Document, pages, text, string, attributes and dictionary would keep one another alive by
    // their references. The document is no collection itself, hence a message of its own that
    // speaks of an enclosing object.
    EXPECT_RAISES(QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(text, std::strlen(text))),
                  NSGenericException, "Archive (data) holds a collection that contains an object enclosing it (Id 1)");
}
