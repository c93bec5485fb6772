/*
 * Checks a shape that shows another report inside a page. Giving it a document makes that
 * document's last page its child; writing to a package stores the embedded report as a nested
 * package, and reading follows the shape's name back to it. The later tests build packages on
 * disk, by writing documents or plain text, to check the limits on reading: nesting depth, total
 * number of shapes, and links that leave the package. Packages read are counted to show that each
 * one is loaded once.
 */
#include "engine/model/QLRptShape.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLRect.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

Ref<QLShape> pageWithRect(float width)
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 300, 200));
    // Gives the page an offset that embedding has to clear.
    page->setTranslationX(40);
    Ref<QLRect> rect = make<QLRect>();
    rect->setBounds(NSMakeRect(10, 10, width, 20));
    page->addChild(rect);
    return page;
}

} // namespace

TEST(QLRptShapeTest, EmbeddedReportShowsTheLastPageStretchingWithTheShape)
{
    // The two widths differ and so do the page objects, so the test can tell which page is shown.
    Ref<QLShape> first = pageWithRect(50);
    Ref<QLShape> last = pageWithRect(80);
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setDocumentInfo(documentWithPages({first, last}));
    ASSERT_EQ(1u, shape->childCount());
    QLShape& page = shape->childAtIndex(0);
    // The document's own page object becomes the child here, not a copy of it.
    EXPECT_EQ(last.get(), &page);
    // The page had a translation of 40; inside the shape it is brought back to the centre.
    EXPECT_EQ(0, page.translationX());
    EXPECT_TRUE(page.widthStretches() && page.heightStretches() && page.leftMarginStretches()
                && page.topMarginStretches());
    // Stretching is passed on to the page's children, so that the content scales along with the
    // page.
    EXPECT_TRUE(page.childAtIndex(0).widthStretches());
    EXPECT_EQ(1, shape->animScaleFactor());

    // Another document replaces the page instead of adding a second one.
    shape->setDocumentInfo(documentWithPages({first}));
    ASSERT_EQ(1u, shape->childCount());
    EXPECT_EQ(first.get(), &shape->childAtIndex(0));
    shape->setDocumentInfo(make<QLDocumentInfo>());
    // A document without pages leaves the shape empty; the page of the former document must not
    // stay behind.
    EXPECT_EQ(0u, shape->childCount());
}

TEST(QLRptShapeTest, EmbeddedReportIsReadBackFromItsNestedPackage)
{
    std::string folder = makeTemporaryDirectory();
    Ref<QLDocumentInfo> embedded = documentWithPages({pageWithRect(80)});
    // The last part of this path names the nested package. Nothing is written to the folder's own
    // Totals.rpt.
    embedded->setFilename(NSString::stringWithUTF8String(folder + "/Totals.rpt"));
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setName("Summary"_ns);
    shape->setAnimScaleFactor(2);
    shape->setDocumentInfo(embedded);
    Ref<QLShape> page = QLShape::shape();
    page->addChild(shape);
    std::string path = folder + "/Invoice.rpt";
    QLArchiver::archiver()->writeObjectToFilePackage(documentWithPages({page}).get(),
                                                     *NSString::stringWithUTF8String(path));
    // The embedded report is a directory inside the outer package, next to the outer report's own
    // data.
    EXPECT_TRUE(std::filesystem::is_directory(path + "/Totals.rpt"));

    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(NSString::stringWithUTF8String(path).get());
    auto& readPage = static_cast<QLShape&>(*document->pages()->objectAtIndex(0));
    auto* readShape = dynamic_cast<QLRptShape*>(&readPage.childAtIndex(0));
    ASSERT_TRUE(readShape);
    // The name set before writing, "Summary", is replaced: in a package the shape's name is the
    // file name of its nested package, which is how reading finds it.
    EXPECT_TRUE(readShape->name()->isEqualToString("Totals.rpt"));
    EXPECT_EQ(2, readShape->animScaleFactor());
    ASSERT_TRUE(readShape->documentInfo());
    // The embedded document now points into the outer package and no longer to the path it had
    // before writing.
    EXPECT_TRUE(readShape->documentInfo()->filename()->isEqualToString(path + "/Totals.rpt"));
    ASSERT_EQ(1u, readShape->childCount());
    QLShape& embeddedPage = readShape->childAtIndex(0);
    ASSERT_EQ(1u, embeddedPage.childCount());
    EXPECT_EQ(80, embeddedPage.childAtIndex(0).width());
}

TEST(QLRptShapeTest, EmbeddedReportInAnArchiveWithoutPackageIsItsRecord)
{
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setDocumentInfo(documentWithPages({pageWithRect(80)}));
    Ref<QLRptShape> read = ref_cast<QLRptShape>(
        QLArchiver::archiver()->readObjectFromData(*QLArchiver::archiver()->dataForObject(shape.get())));
    ASSERT_TRUE(read);
    // With plain data there is no folder to hold a nested package, so the embedded document has to
    // travel inside the shape's own record.
    ASSERT_TRUE(read->documentInfo());
    ASSERT_EQ(1u, read->childCount());
    EXPECT_EQ(80, read->childAtIndex(0).childAtIndex(0).width());
}

TEST(QLRptShapeTest, PackageThatEmbedsItselfIsRefused)
{
    std::string folder = makeTemporaryDirectory();
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setDocumentInfo(documentWithPages({pageWithRect(80)}));
    // The file name decides what the nested package is called, and so which entry has to be
    // swapped for the link below.
    shape->documentInfo()->setFilename(NSString::stringWithUTF8String(folder + "/Loop.rpt"));
    Ref<QLShape> page = QLShape::shape();
    page->addChild(shape);
    std::string path = folder + "/Outer.rpt";
    QLArchiver::archiver()->writeObjectToFilePackage(documentWithPages({page}).get(),
                                                     *NSString::stringWithUTF8String(path));
    // The nested package becomes a link back to the package that holds it.
    std::filesystem::remove_all(path + "/Loop.rpt");
    // Reading Outer.rpt now finds Loop.rpt, which is Outer.rpt again, and so on without end. The
    // depth limit is what stops it.
    std::filesystem::create_directory_symlink(path, path + "/Loop.rpt");
    std::string reason;
    try {
        QLDocumentInfo::documentInfoWithPath(NSString::stringWithUTF8String(path).get());
    } catch (const NSException& exception) {
        reason = exception.reason();
    }
    // Just the end is compared, as the beginning of the message varies. If nothing is raised, the
    // reason stays empty and the check fails too.
    EXPECT_TRUE(reason.ends_with(": embedded reports are nested deeper than 8 levels")) << reason;
}

namespace {

// A package whose page holds a text and `breadth` embedded reports of the package "Level<n>.rpt"
// inside it, which is built the same way, down to `levels` nested packages.
void writeNestedPackages(const std::filesystem::path& package, int level, int levels, int breadth)
{
    std::filesystem::create_directories(package);
    std::string children = "Item0 = { Class = QLRect; Id = 5; X = 50; Y = 50; Width = 20; Height = 20; };";
    // The deepest package gets the rectangle alone, which ends the recursion.
    if (level < levels) {
        std::string nested = "Level" + std::to_string(level + 1) + ".rpt";
        // All embeddings of a page name the same nested package. Their ids start at 10, clear of
        // the ids 1 to 5 used by the other objects in the file.
        for (int index = 0; index < breadth; ++index)
            children += " Item" + std::to_string(index + 1) + " = { Class = QLRptShape; Id = " + std::to_string(10 + index)
                + "; X = 150; Y = 150; Width = 100; Height = 100; Name = \"" + nested + "\"; };";
        // This stands outside the loop, so a level adds one package however many shapes name it:
        // `levels` + 1 packages in total.
        writeNestedPackages(package / nested, level + 1, levels, breadth);
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a test reads it.
    std::ofstream(package / "Archive.rpt")
        << "{ version = 1; Root = { Class = QLDocumentInfo; Id = 1; Pages = { Class = NSMutableArray; Id = 2;"
           " Item0 = { Class = QLShape; Id = 3; X = 150; Y = 150; Width = 300; Height = 300;"
           " Children2 = { Class = NSArray; Id = 4; "
        << children << " }; }; }; }; }";
}

Ref<QLDocumentInfo> readPackage(const std::filesystem::path& package)
{
    return QLDocumentInfo::documentInfoWithPath(NSString::stringWithUTF8String(package.string()).get());
}

} // namespace

TEST(QLRptShapeTest, EachEmbeddedPackageIsReadOncePerTemplate)
{
    std::filesystem::path package = std::filesystem::path(makeTemporaryDirectory()) / "Outer.rpt";
    // Five packages on disk with three embeddings on each page but the deepest. Counted from the
    // bottom, the pages come to 2, 11, 38, 119 and 362 shapes, far below the limit of 100000.
    writeNestedPackages(package, 0, 4, 3);
    // The counter is shared by all reads in the process, so just the difference means something.
    unsigned long long before = QLArchiver::packagesRead();
    Ref<QLDocumentInfo> document = readPackage(package);
    // The outer package and one per level, where reading each embedding anew took 1 + 3 + 9 + 27 + 81.
    EXPECT_EQ(5u, QLArchiver::packagesRead() - before);

    // Every embedding shows a page of its own: the shapes stay a tree.
    auto& page = static_cast<QLShape&>(*document->pages()->lastObject());
    // The rectangle is at index 0 and the embeddings at 1 to 3; child 0 of an embedding is the
    // page it shows.
    ASSERT_EQ(4u, page.childCount());
    QLShape& first = page.childAtIndex(1).childAtIndex(0);
    QLShape& second = page.childAtIndex(2).childAtIndex(0);
    EXPECT_NE(&first, &second);
    // A shape has one parent, so a page shared between two embeddings would name the wrong one for
    // at least one of them.
    EXPECT_EQ(&page.childAtIndex(2), second.parent());
    // A page of a rectangle and three embeddings per level, down to a page of a rectangle.
    EXPECT_EQ(2u + 3 * (1 + 2 + 3 * (1 + 2 + 3 * (1 + 2 + 3 * (1 + 2)))), page.subtreeCount(100000));
}

TEST(QLRptShapeTest, EmbeddedReportsThatMultiplyAreRefused)
{
    // Eight levels of eight embeddings each: 8^8 pages if nothing stopped it.
    std::filesystem::path package = std::filesystem::path(makeTemporaryDirectory()) / "Outer.rpt";
    // Eight levels are still allowed, so the depth limit stays silent and the shape limit has to
    // act. A page with five levels below it already counts 112346 shapes: 2, 26, 218, 1754, 14042,
    // 112346.
    writeNestedPackages(package, 0, 8, 8);
    unsigned long long before = QLArchiver::packagesRead();
    std::string reason;
    try {
        readPackage(package);
    } catch (const NSException& exception) {
        reason = exception.reason();
    }
    EXPECT_TRUE(reason.ends_with("embedded reports bring more than 100000 shapes into the template")) << reason;
    // Nine packages exist, the outer one and eight nested, so more reads would mean that one was
    // loaded twice.
    EXPECT_LE(QLArchiver::packagesRead() - before, 9u);
}

TEST(QLRptShapeTest, EmbeddedPackageThatLeadsOutOfItsPackageIsRefused)
{
    std::filesystem::path folder = makeTemporaryDirectory();
    // One nested package, named by a single embedding.
    writeNestedPackages(folder / "Outer.rpt", 0, 1, 1);
    // The nested package becomes a link to a package outside the template.
    std::filesystem::rename(folder / "Outer.rpt" / "Level1.rpt", folder / "Elsewhere.rpt");
    std::filesystem::create_directory_symlink(folder / "Elsewhere.rpt", folder / "Outer.rpt" / "Level1.rpt");
    // "Level1.rpt" is a plain name, so the refusal depends on where the link leads and not on how
    // the name is spelled.
    EXPECT_RAISES(readPackage(folder / "Outer.rpt"), NSGenericException,
                  "Archive " + (folder / "Outer.rpt").string()
                      + " names the side file \"Level1.rpt\", which is not a plain file name inside the package");

    // A link that stays inside the package is followed.
    std::filesystem::remove(folder / "Outer.rpt" / "Level1.rpt");
    // Removing the link left its target alone, so the real package can now move inside the outer
    // one.
    std::filesystem::rename(folder / "Elsewhere.rpt", folder / "Outer.rpt" / "Kept.rpt");
    // A relative target is resolved from the folder that holds the link, here Outer.rpt itself.
    std::filesystem::create_directory_symlink("Kept.rpt", folder / "Outer.rpt" / "Level1.rpt");
    Ref<QLDocumentInfo> document = readPackage(folder / "Outer.rpt");
    // The rectangle and the one embedding.
    EXPECT_EQ(2u, static_cast<QLShape&>(*document->pages()->lastObject()).childCount());
}
