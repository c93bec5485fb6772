/*
 * Checks a report document: its defaults, the page numbers it writes into shapes, merging and
 * copying, its archive record and the search for template files. Record tests turn a document into
 * its archived dictionary, or read one from property list text, so that single keys can be checked
 * or left out without touching the disk. Loading tests write packages and read them back through
 * the document's own factory methods. Small subclasses of shapes and objects log or answer what
 * the document asks of them. One test registers a web application class with the process, and the
 * bundle lookup test skips itself when it finds that class.
 */
#include "engine/model/QLDocumentInfo.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLStroke.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

Ref<NSString> string(std::string_view text)
{
    return NSString::stringWithUTF8String(text);
}

// Archives the object and takes its record out of the top dictionary, where the archiver files it
// under "Root". Nothing is written to disk.
Ref<NSDictionary> recordOf(NSObject& object)
{
    Ref<NSDictionary> top = QLArchiver::archiver()->dictionaryForObject(&object);
    return ref_cast<NSDictionary>(top->objectForKey("Root"));
}

std::string textOf(const NSDictionary& record, std::string_view key)
{
    auto* value = dynamic_cast<NSString*>(record.objectForKey(key).get());
    return value ? value->UTF8String() : std::string("<none>");
}

// The reverse of recordOf for hand-written records: wraps the text as the "Root" of a top
// dictionary, parses it as a property list and has the archiver read it. The version = 1 added
// here belongs to the archive as a whole and is separate from the document's own "Vers" key.
Ref<QLDocumentInfo> documentFromRecordText(std::string_view record)
{
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(string(text)->propertyList());
    return ref_cast<QLDocumentInfo>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

const char* const notFoundFormat =
    "The report template \"%s\" could not be found. Make sure if you are specifying the template as a name that you "
    "don't include the '.rpt' extension (otherwise Quillora assumes that the name is a relative or absolute path).";

// The whole text of the error, with the path filled in as the document is expected to report it:
// standardised for a path, unchanged for a bare name, "(null)" for null.
std::string notFoundMessage(std::string_view path)
{
    return formatText(notFoundFormat, path);
}

// Records the placeholders it was asked to replace.
class PlaceholderShape : public QLShape {
    QL_OBJECT(PlaceholderShape, QLShape)
protected:
    PlaceholderShape() = default;
    PlaceholderShape(const PlaceholderShape&) = default;

public:
    // Logs the call as "target=replacement", for example "@Page@=2", and doesn't pass it on to
    // QLShape.
    void replaceStringWithString(const NSString& target, const NSString& replacement) override
    {
        replacements.push_back(target.UTF8String() + "=" + replacement.UTF8String());
    }

    // In order of arrival, so the tests also pin down that page numbers are filled in before page
    // counts.
    std::vector<std::string> replacements;
};

// Stands in for a web host's application class: found by name, asked by selector.
class WOApplication : public NSObject {
    QL_OBJECT(WOApplication, NSObject)
protected:
    WOApplication() = default;
    WOApplication(const WOApplication&) = default;

public:
    // Enters both methods in the class record under their selectors, since a caller that knows the
    // class just by name can reach them in no other way. The application method answers a new
    // object on each call.
    static void setUpClass(Class& record)
    {
        record.addClassMethod(SEL("application"), [](std::span<const Value>) {
            return Value::ofObject(make<WOApplication>());
        });
        record.addMethod("pathForResourceNamed:ofType:", &WOApplication::pathForResourceNamedOfType);
    }

    // Builds the path without looking at the disk: "Web" and "rpt" give resourceFolder +
    // "/Web.rpt".
    Ref<NSString> pathForResourceNamedOfType(Ref<NSString> name, Ref<NSString> type)
    {
        return string(resourceFolder + "/" + name->UTF8String() + "." + type->UTF8String());
    }

    // Static because each call of application makes another object: a folder set on one instance
    // would not reach the one that is asked. Must be set before a template is looked up by name.
    static inline std::string resourceFolder;
};

// A data source as tables will hold one: it answers its entity name by selector.
class EntityDataSource : public NSObject {
    QL_OBJECT(EntityDataSource, NSObject)
protected:
    EntityDataSource() = default;
    explicit EntityDataSource(std::string_view entityName) : _entityName(string(entityName)) {}
    EntityDataSource(const EntityDataSource&) = default;

public:
    // Without this entry the entity name could be read through the C++ type alone, not by
    // selector.
    static void setUpClass(Class& record) { record.addMethod("entityName", &EntityDataSource::entityName); }
    Ref<NSString> entityName() const { return _entityName; }

private:
    Ref<NSString> _entityName;
};

// Answers a fixed object as its data source, so that the collecting of sources can be tested
// without real tables.
class TableShape : public QLShape {
    QL_OBJECT(TableShape, QLShape)
protected:
    explicit TableShape(Ref<NSObject> source) : _source(std::move(source)) {}
    TableShape(const TableShape&) = default;

public:
    Ref<NSObject> dataSource() const override { return _source; }

private:
    Ref<NSObject> _source;
};

// Every attribute away from its default, on a child of a group of a page.
Ref<QLDocumentInfo> documentWithEveryAttribute()
{
    // The numbers are all ones that a float holds exactly, such as 1.5, 200.25 and -7.5, so the
    // round trip test can compare them with EXPECT_EQ. Some are negative to show that signs
    // survive as well.
    Ref<QLShape> child = QLShape::shape();
    child->setLocationX(1.5f);
    child->setLocationY(-2);
    child->setWidth(-40);
    child->setHeight(25);
    child->setTranslationX(100);
    child->setTranslationY(200.25f);
    child->setRoll(33);
    child->setPointOfRotationX(4);
    child->setPointOfRotationY(-5);
    child->setScaleX(2);
    child->setScaleY(0.5f);
    child->setSkewX(12);
    child->setSkewY(-7.5f);
    child->setStroke(QLStroke::strokeWithColorLineWidth(QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1), 3));
    child->setFill(QLFill::fillWithColorStyle(QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 0.5f), 1));
    child->setUrl(string("http://example.org/@id@"));
    child->setName(string("Invoice Total"));
    child->setDrawsFill(true);
    child->setDrawsStroke(true);
    // The height and bottom margin flags are left alone here; the round trip test expects them
    // back as false and true.
    child->setWidthStretches(true);
    child->setLeftMarginStretches(true);
    child->setRightMarginStretches(false);
    child->setTopMarginStretches(true);
    child->setWidthSizesToFit(true);
    child->setHeightSizesToFit(true);
    child->setWidthGrowthDirection(2);
    child->setHeightGrowthDirection(0);
    child->setLocked(true);

    Ref<QLShape> group = QLShape::shape();
    group->setSizesToFitChildren(true);
    // An untouched sibling placed first: it puts the child at index 1 and lets the round trip test
    // check that a default stroke and fill come back as the shared ones.
    group->addChild(QLShape::shape());
    group->addChild(child);
    Ref<QLShape> page = QLShape::shape();
    page->setWidth(612);
    page->setHeight(792);
    page->addChild(group);

    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->pages()->addObject(page);
    // An empty second page, so that the count of pages read back is more than one.
    document->pages()->addObject(QLShape::shape());
    document->setOrientation(1);
    document->setMarginRect(NSMakeRect(36, 36, 540, 720));
    document->setShowMargin(false);
    document->setShowGrid(true);
    document->setSnapToGrid(true);
    document->setGridSpacing(0.25f);
    document->setStringForNilObject(string("-"));
    document->setPdfFlags(7);
    return document;
}

} // namespace

TEST(QLDocumentInfoTest, NewDocumentHasTheDefaults)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    EXPECT_EQ(0u, document->pages()->count());
    EXPECT_TRUE(document->stringForNilObject()->isEqualToString("<NA>"));
    EXPECT_TRUE(document->showMargin());
    EXPECT_FALSE(document->showGrid());
    EXPECT_FALSE(document->snapToGrid());
    EXPECT_EQ(0.125f, document->gridSpacing());
    // Differs from what a record without the key gives, which is 0.
    EXPECT_EQ(13u, document->pdfFlags());
    EXPECT_EQ(0, document->orientation());
    EXPECT_EQ(NSZeroRect, document->marginRect());
    EXPECT_EQ(nullptr, document->filename());
}

TEST(QLDocumentInfoTest, PageReferencesAreResolvedOnce)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    for (int page = 0; page < 5; ++page)
        document->pages()->addObject(QLShape::shape());
    // Sits inside a group on the page at index 1, so its number has to be found through its
    // ancestors. Numbers count from one, which makes it page 2.
    auto onSecondPage = make<PlaceholderShape>();
    Ref<QLShape> group = QLShape::shape();
    group->addChild(onSecondPage);
    static_cast<QLShape&>(*document->pages()->objectAtIndex(1)).addChild(group);
    auto onLastPage = make<PlaceholderShape>();
    static_cast<QLShape&>(*document->pages()->objectAtIndex(4)).addChild(onLastPage);
    // Belongs to no page at all, and is registered below for the page number but not for the page
    // count.
    auto elsewhere = make<PlaceholderShape>();

    document->addShapeWithPageReference(onSecondPage);
    document->addShapeWithPageReference(onLastPage);
    document->addShapeWithPageReference(elsewhere);
    document->addShapeWithPageMaxReference(onSecondPage);
    document->addShapeWithPageMaxReference(onLastPage);
    document->resolvePageReferences();
    // The first call empties both lists, so the second has nothing left to replace. If the lists
    // were kept, each shape would log its replacements twice.
    document->resolvePageReferences();

    EXPECT_EQ((std::vector<std::string> {"@Page@=2", "@PageMax@=5"}), onSecondPage->replacements);
    EXPECT_EQ((std::vector<std::string> {"@Page@=5", "@PageMax@=5"}), onLastPage->replacements);
    // A shape outside the pages gets a visible error text in place of a number.
    EXPECT_EQ((std::vector<std::string> {"@Page@=<Invalid Page Number>"}), elsewhere->replacements);
    EXPECT_EQ(0u, document->shapesWithPageReference()->count());
    EXPECT_EQ(0u, document->shapesWithPageMaxReference()->count());
}

TEST(QLDocumentInfoTest, AddingPagesOfAnotherDocumentTakesItsReferencesToo)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->pages()->addObject(QLShape::shape());
    Ref<QLDocumentInfo> other = make<QLDocumentInfo>();
    auto shape = make<PlaceholderShape>();
    // The page itself carries the references. In its own document it would be page 1 of 1;
    // appended after the one page of the first document it has to become 2 of 2, which also shows
    // that the references moved along with it.
    other->pages()->addObject(shape);
    other->addShapeWithPageReference(shape);
    other->addShapeWithPageMaxReference(shape);
    document->addPagesFromDocumentInfo(*other);
    document->resolvePageReferences();
    EXPECT_EQ((std::vector<std::string> {"@Page@=2", "@PageMax@=2"}), shape->replacements);
}

TEST(QLDocumentInfoTest, CopySharesThePagesArrayButNotTheReferenceLists)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->setFilename(string("/templates/a.rpt"));
    document->pages()->addObject(QLShape::shape());
    auto copy = static_ref_cast<QLDocumentInfo>(document->copy());
    // Compares the references, not the contents: both documents hold the very same array and file
    // name objects.
    EXPECT_EQ(document->pages(), copy->pages());
    EXPECT_EQ(document->filename(), copy->filename());

    // Added through the original, yet the copy counts it too, because the array is shared. A
    // caller that wants separate pages has to give the copy an array of its own, as the next step
    // does.
    document->pages()->addObject(QLShape::shape());
    EXPECT_EQ(2u, copy->pages()->count());
    copy->setPages(NSMutableArray::array());
    EXPECT_EQ(2u, document->pages()->count());

    // The copy's list takes a shape while the original's stays empty, so resolving one document's
    // references doesn't use up the other's.
    copy->addShapeWithPageReference(QLShape::shape());
    EXPECT_EQ(0u, document->shapesWithPageReference()->count());
}

TEST(QLDocumentInfoTest, DataSourcesAreCollectedOnceInPageOrder)
{
    // Created before customers but first used on the second page, so the order of the result can't
    // come from the order of creation.
    auto invoices = make<EntityDataSource>("Invoice");
    auto customers = make<EntityDataSource>("Customer");
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> first = QLShape::shape();
    first->addChild(make<TableShape>(customers));
    Ref<QLShape> second = QLShape::shape();
    second->addChild(make<TableShape>(invoices));
    // The second use of the same source: three tables yield two entries, and customers keeps index
    // 0 from its first use on page one.
    second->addChild(make<TableShape>(customers));
    document->pages()->addObject(first);
    document->pages()->addObject(second);

    Ref<NSMutableArray> sources = document->dataSources();
    ASSERT_EQ(2u, sources->count());
    EXPECT_EQ(Ref<NSObject>(customers), sources->objectAtIndex(0));
    EXPECT_EQ(Ref<NSObject>(invoices), document->dataSourceWithEntityNamed(*string("Invoice")));
    EXPECT_EQ(nullptr, document->dataSourceWithEntityNamed(*string("Order")));
}

// Archive record

TEST(QLDocumentInfoTest, RecordHoldsTheSettingsUnderVersionTwo)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSDictionary> record = recordOf(*document);
    // Stops here if the archiver gave no dictionary, since the checks below dereference the
    // record.
    ASSERT_TRUE(record);
    EXPECT_EQ("2", textOf(*record, "Vers"));
    EXPECT_EQ("0", textOf(*record, "Orientation"));
    EXPECT_EQ("0 0 0 0", textOf(*record, "MarginRect"));
    EXPECT_EQ("YES", textOf(*record, "DrawMargin"));
    EXPECT_EQ("NO", textOf(*record, "ShowGrid"));
    EXPECT_EQ("0.125", textOf(*record, "GridSpacing"));
    EXPECT_EQ("<NA>", textOf(*record, "NilObjectString"));
    EXPECT_EQ("13", textOf(*record, "PDFGenerationFlags"));
    // Present as a nested record even though the document has no pages.
    EXPECT_TRUE(ref_cast<NSDictionary>(record->objectForKey("Pages")));
    // With no animation manager the key is left out, not written with an empty value.
    EXPECT_EQ(nullptr, record->objectForKey("AnimationManager"));
}

TEST(QLDocumentInfoTest, RecordWithoutOptionalKeysReadsWithTheirDefaults)
{
    // Nothing but class, id and version. The nil string falls back to that of a new document, but
    // the flags read as 0 and not 13, and the margin as hidden and not shown. Changing a default
    // of the constructor therefore need not change how such records read.
    Ref<QLDocumentInfo> document = documentFromRecordText("{ Class = QLDocumentInfo; Id = 1; Vers = 2; }");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->stringForNilObject()->isEqualToString("<NA>"));
    EXPECT_EQ(0u, document->pdfFlags());
    EXPECT_EQ(0u, document->pages()->count());
    EXPECT_FALSE(document->showMargin());
}

TEST(QLDocumentInfoTest, RecordsUpToVersion21AreRead)
{
    // Both sides of the limit: 21 is the last version that reads, and 22 raises.
    EXPECT_TRUE(documentFromRecordText("{ Class = QLDocumentInfo; Id = 1; Vers = 21; NilObjectString = none; }"));
    EXPECT_RAISES(documentFromRecordText("{ Class = QLDocumentInfo; Id = 1; Vers = 22; }"), NSGenericException,
                  "This document was created with a post 2.1 version of Quillora and cannot be read with the "
                  "current version.");
}

TEST(QLDocumentInfoTest, AnAnimationManagerRecordIsSetAside)
{
    Ref<QLDocumentInfo> document = documentFromRecordText(
        "{ Class = QLDocumentInfo; Id = 1; Vers = 2; AnimationManager = { Class = QLAnimationManager; Id = 7;"
        " Tracks = { Class = NSArray; Id = 8; }; }; }");
    ASSERT_TRUE(document);
    // The nested record is not turned into a manager. It stays available as the plain dictionary
    // that was read, class name included.
    EXPECT_EQ(nullptr, document->animManager());
    auto record = ref_cast<NSDictionary>(document->animationRecord());
    ASSERT_TRUE(record);
    EXPECT_EQ("QLAnimationManager", textOf(*record, "Class"));
    // Archiving the document again does not write the set-aside record back.
    EXPECT_EQ(nullptr, recordOf(*document)->objectForKey("AnimationManager"));
}

TEST(QLDocumentInfoTest, PagesThatAreNotShapesAreRefused)
{
    // A well-formed array record whose single item is a string. Reading has to raise here, because
    // code such as the tests above casts the objects in pages straight to QLShape.
    EXPECT_RAISES(documentFromRecordText("{ Class = QLDocumentInfo; Id = 1; Pages = { Class = NSArray; Id = 2;"
                                         " Item0 = { Class = NSString; Id = 3; String = text; }; }; }"),
                  NSGenericException, "Archive: the document's \"Pages\" record holds an object that is not a shape");
}

// Loading

TEST(QLDocumentInfoTest, MissingTemplatePathRaisesWithTheStandardisedPath)
{
    std::string folder = makeTemporaryDirectory();
    // The double slash collapses and "missing/.." cancels out, though no such folder was made, so
    // the message names folder + "/none.rpt".
    EXPECT_RAISES(QLDocumentInfo::documentInfoWithNameOrPath(string(folder + "//missing/../none.rpt").get()),
                  NSGenericException, notFoundMessage(folder + "/none.rpt"));
    EXPECT_RAISES(QLDocumentInfo::documentInfoWithPath(nullptr), NSGenericException, notFoundMessage("(null)"));
}

TEST(QLDocumentInfoTest, TemplateNameMustBeAPlainFileName)
{
    for (const char* name : {"../secret", "sub/report", ".hidden", ""}) {
        SCOPED_TRACE(name);
        // Given without a message, so just the exception's name is checked and not which text goes
        // with each input.
        EXPECT_RAISES(QLDocumentInfo::documentInfoWithNameOrPath(string(name).get()), NSGenericException);
    }
}

TEST(QLDocumentInfoTest, TemplateNameIsLookedUpAmongTheMainBundlesResources)
{
    // With that class registered, names are looked up through it and not in the main bundle, so
    // nothing below would hold.
    if (NSClassFromString("WOApplication"))
        GTEST_SKIP() << "a web application class is registered in this process";
    // Runs before any template is written. The message repeats the bare name, not a path in the
    // bundle.
    EXPECT_RAISES(QLDocumentInfo::documentInfoWithNameOrPath(string("NoSuchModelTestTemplate").get()),
                  NSGenericException, notFoundMessage("NoSuchModelTestTemplate"));

    // The package goes into the running test program's own resource folder, as that is where the
    // lookup goes. The folder has to be writable.
    std::string path = NSBundle::mainBundle()->resourcePath()->UTF8String() + "/ModelTestTemplate.rpt";
    QLArchiver::archiver()->writeObjectToFilePackage(make<QLDocumentInfo>().get(), *string(path));
    // Removes the package when the test ends, also when the ASSERT below returns early, so that
    // later runs don't find it. A package is a directory, hence remove_all.
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup {path};
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithNameOrPath(string("ModelTestTemplate").get());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->filename()->isEqualToString(path));
}

TEST(QLDocumentInfoTest, TemplateNameIsAskedOfTheWebApplicationWhenItsClassExists)
{
    // Nothing here takes the registration back, so from now on the process finds the class by
    // name, and the bundle lookup test skips itself if it runs later.
    Class::registerClass(WOApplication::staticClass());
    // Set before the lookup, which is answered with a path inside this folder.
    WOApplication::resourceFolder = makeTemporaryDirectory();
    std::string path = WOApplication::resourceFolder + "/Web.rpt";
    QLArchiver::archiver()->writeObjectToFilePackage(make<QLDocumentInfo>().get(), *string(path));
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithNameOrPath(string("Web").get());
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->filename()->isEqualToString(path));
}

TEST(QLDocumentInfoTest, PackageThatHoldsNoDocumentIsNotReadable)
{
    std::string folder = makeTemporaryDirectory();
    // Built by hand as a package: a directory with an Archive.rpt inside, whose text breaks off in
    // the middle of a record and can't be parsed.
    std::string garbled = folder + "/Garbled.rpt";
    std::filesystem::create_directory(garbled);
    writeFile(garbled + "/Archive.rpt", "{ Root = { Class = ");
    EXPECT_RAISES(QLDocumentInfo::documentInfoWithPath(string(garbled).get()), NSGenericException,
                  "Archive isn't readable: " + garbled);

    // This archive is well formed, but its root is a shape and not a document. It raises the same
    // message as the garbled one, so callers can't tell the two cases apart by the text.
    std::string shapeOnly = folder + "/Shape.rpt";
    QLArchiver::archiver()->writeObjectToFilePackage(QLShape::shape().get(), *string(shapeOnly));
    EXPECT_RAISES(QLDocumentInfo::documentInfoWithPath(string(shapeOnly).get()), NSGenericException,
                  "Archive isn't readable: " + shapeOnly);
}

TEST(QLDocumentInfoTest, ShapeTreeSurvivesAPackageRoundTripWithEveryAttribute)
{
    std::string path = makeTemporaryDirectory() + "/Every.rpt";
    Ref<QLDocumentInfo> original = documentWithEveryAttribute();
    QLArchiver::archiver()->writeObjectToFilePackage(original.get(), *string(path));
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(string(path).get());
    ASSERT_TRUE(document);

    // The file name isn't set by the helper; it comes from the path the document was loaded from.
    EXPECT_TRUE(document->filename()->isEqualToString(path));
    EXPECT_EQ(1, document->orientation());
    EXPECT_EQ(NSMakeRect(36, 36, 540, 720), document->marginRect());
    EXPECT_FALSE(document->showMargin());
    EXPECT_TRUE(document->showGrid());
    EXPECT_TRUE(document->snapToGrid());
    EXPECT_EQ(0.25f, document->gridSpacing());
    EXPECT_TRUE(document->stringForNilObject()->isEqualToString("-"));
    EXPECT_EQ(7u, document->pdfFlags());
    ASSERT_EQ(2u, document->pages()->count());

    auto& page = static_cast<QLShape&>(*document->pages()->objectAtIndex(0));
    EXPECT_EQ(NSMakeSize(612, 792), page.size());
    ASSERT_EQ(1u, page.childCount());
    QLShape& group = page.childAtIndex(0);
    // Parent links have to be right after reading too, since page numbers and similar lookups
    // depend on a shape's ancestors.
    EXPECT_EQ(&page, group.parent());
    EXPECT_TRUE(group.sizesToFitChildren());
    ASSERT_EQ(2u, group.childCount());
    // Index 1, because the helper puts a plain shape in front of it.
    QLShape& child = group.childAtIndex(1);
    EXPECT_EQ(&group, child.parent());
    EXPECT_EQ(1.5f, child.locationX());
    EXPECT_EQ(-2, child.locationY());
    EXPECT_EQ(-40, child.width());
    EXPECT_EQ(25, child.height());
    EXPECT_EQ(100, child.translationX());
    EXPECT_EQ(200.25f, child.translationY());
    EXPECT_EQ(33, child.roll());
    EXPECT_EQ(4, child.pointOfRotationX());
    EXPECT_EQ(-5, child.pointOfRotationY());
    EXPECT_EQ(2, child.scaleX());
    EXPECT_EQ(0.5f, child.scaleY());
    EXPECT_EQ(12, child.skewX());
    EXPECT_EQ(-7.5f, child.skewY());
    // Line width and stroke colour are read through the stroke, style and colour through the fill,
    // so these checks cover the archiving of both objects and their colours.
    EXPECT_EQ(3, child.lineWidth());
    EXPECT_EQ(1, child.strokeColor()->redComponent());
    EXPECT_EQ(0, child.strokeColor()->greenComponent());
    EXPECT_EQ(1, child.fillStyle());
    EXPECT_EQ(1, child.color()->blueComponent());
    EXPECT_EQ(0.5f, child.color()->alphaComponent());
    EXPECT_TRUE(child.url()->isEqualToString("http://example.org/@id@"));
    EXPECT_TRUE(child.name()->isEqualToString("Invoice Total"));
    EXPECT_TRUE(child.drawsFill());
    EXPECT_TRUE(child.drawsStroke());
    EXPECT_TRUE(child.widthStretches());
    EXPECT_FALSE(child.heightStretches());
    EXPECT_TRUE(child.leftMarginStretches());
    EXPECT_FALSE(child.rightMarginStretches());
    EXPECT_TRUE(child.topMarginStretches());
    EXPECT_TRUE(child.bottomMarginStretches());
    EXPECT_TRUE(child.widthSizesToFit());
    EXPECT_TRUE(child.heightSizesToFit());
    EXPECT_EQ(2, child.widthGrowthDirection());
    EXPECT_EQ(0, child.heightGrowthDirection());
    EXPECT_TRUE(child.locked());
    // The default stroke and fill are shared again, not copies.
    EXPECT_EQ(QLStroke::stroke(), group.childAtIndex(0).stroke());
    EXPECT_EQ(QLFill::fill(), group.childAtIndex(0).fill());
}
