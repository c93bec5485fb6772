#include "engine/model/QLRptShape.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLRect.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <string>

namespace {

Ref<QLShape> pageWithRect(float width)
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 300, 200));
    page->setTranslationX(40);
    Ref<QLRect> rect = make<QLRect>();
    rect->setBounds(NSMakeRect(10, 10, width, 20));
    page->addChild(rect);
    return page;
}

Ref<QLDocumentInfo> documentWithPages(std::initializer_list<Ref<QLShape>> pages)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const Ref<QLShape>& page : pages)
        list->addObject(page);
    document->setPages(list);
    return document;
}

} // namespace

TEST(QLRptShapeTest, EmbeddedReportShowsTheLastPageStretchingWithTheShape)
{
    Ref<QLShape> first = pageWithRect(50);
    Ref<QLShape> last = pageWithRect(80);
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setDocumentInfo(documentWithPages({first, last}));
    ASSERT_EQ(1u, shape->childCount());
    QLShape& page = shape->childAtIndex(0);
    EXPECT_EQ(last.get(), &page);
    EXPECT_EQ(0, page.translationX());
    EXPECT_TRUE(page.widthStretches() && page.heightStretches() && page.leftMarginStretches()
                && page.topMarginStretches());
    EXPECT_TRUE(page.childAtIndex(0).widthStretches());
    EXPECT_EQ(1, shape->animScaleFactor());

    // Another document replaces the page instead of adding a second one.
    shape->setDocumentInfo(documentWithPages({first}));
    ASSERT_EQ(1u, shape->childCount());
    EXPECT_EQ(first.get(), &shape->childAtIndex(0));
    shape->setDocumentInfo(make<QLDocumentInfo>());
    EXPECT_EQ(0u, shape->childCount());
}

TEST(QLRptShapeTest, EmbeddedReportIsReadBackFromItsNestedPackage)
{
    std::string folder = makeTemporaryDirectory();
    Ref<QLDocumentInfo> embedded = documentWithPages({pageWithRect(80)});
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
    EXPECT_TRUE(std::filesystem::is_directory(path + "/Totals.rpt"));

    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(NSString::stringWithUTF8String(path).get());
    auto& readPage = static_cast<QLShape&>(*document->pages()->objectAtIndex(0));
    auto* readShape = dynamic_cast<QLRptShape*>(&readPage.childAtIndex(0));
    ASSERT_TRUE(readShape);
    EXPECT_TRUE(readShape->name()->isEqualToString("Totals.rpt"));
    EXPECT_EQ(2, readShape->animScaleFactor());
    ASSERT_TRUE(readShape->documentInfo());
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
    ASSERT_TRUE(read->documentInfo());
    ASSERT_EQ(1u, read->childCount());
    EXPECT_EQ(80, read->childAtIndex(0).childAtIndex(0).width());
}

TEST(QLRptShapeTest, PackageThatEmbedsItselfIsRefused)
{
    std::string folder = makeTemporaryDirectory();
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setDocumentInfo(documentWithPages({pageWithRect(80)}));
    shape->documentInfo()->setFilename(NSString::stringWithUTF8String(folder + "/Loop.rpt"));
    Ref<QLShape> page = QLShape::shape();
    page->addChild(shape);
    std::string path = folder + "/Outer.rpt";
    QLArchiver::archiver()->writeObjectToFilePackage(documentWithPages({page}).get(),
                                                     *NSString::stringWithUTF8String(path));
    // The nested package becomes a link back to the package that holds it.
    std::filesystem::remove_all(path + "/Loop.rpt");
    std::filesystem::create_directory_symlink(path, path + "/Loop.rpt");
    std::string reason;
    try {
        QLDocumentInfo::documentInfoWithPath(NSString::stringWithUTF8String(path).get());
    } catch (const NSException& exception) {
        reason = exception.reason();
    }
    EXPECT_TRUE(reason.ends_with(": embedded reports are nested deeper than 8 levels")) << reason;
}
