/*
 * Checks how an image in a template gets its picture when a report is generated. The value found
 * under the image's name may be a path, raw data or something else, and "imageType" can give the
 * type of the data. filledImage() puts an image on a one-page template, generates the report and
 * returns the resulting image, whose content bytesOf() turns into a string. TemplateFolder
 * provides the files on disk that tell paths that may be read from those that are refused.
 */
#include "engine/model/QLImage.h"

#include "tests/engine/report/ReportTestSupport.h"

#include "engine/images/QLImageData.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A template package in its own folder, with a picture inside and one beside it.
struct TemplateFolder {
    // Must stay declared before the package path, which is built from it: members are initialised
    // in declaration order.
    std::string folder = makeTemporaryDirectory();
    std::string package = folder + "/Invoice.rpt";

    TemplateFolder()
    {
        std::filesystem::create_directory(package);
        // The two files differ in content, so a test can tell which one was read.
        writeFile(package + "/inside.tiff", "inside bytes");
        writeFile(folder + "/beside.tiff", "beside bytes");
    }
};

// Fills a template read from the package, holding one image named "logo".
Ref<QLImage> filledImage(const TemplateFolder& place, Ref<NSObject> value, Ref<NSObject> type = nullptr)
{
    Ref<QLImage> image = make<QLImage>();
    image->setName("logo"_ns);
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({image})});
    // The template's file name is what relative paths start from, and it makes the package a
    // folder that images may be read from.
    document->setFilename(NSString::stringWithUTF8String(place.package));
    Ref<NSMutableDictionary> values = NSMutableDictionary::dictionary();
    // A null value leaves the key out altogether, so the image finds nothing under its name.
    if (value)
        values->setObjectForKey(value, "logo");
    if (type)
        values->setObjectForKey(type, "imageType");
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, nullptr, values);
    // The image is taken from the generated report, not from the template. The Ref keeps it alive
    // after the report, a local here, is released.
    return ref_cast<QLImage>(Ref<QLShape>(&pagesOf(*report).at(0)->childAtIndex(0)));
}

std::string bytesOf(const QLImage& image)
{
    return image.imageData() ? std::string(image.imageData()->data()->view()) : std::string("(none)");
}

} // namespace

TEST(QLImageReportsTest, PathInsideTheTemplatePackageIsRead)
{
    TemplateFolder place;
    EXPECT_EQ("inside bytes", bytesOf(*filledImage(place, NSString::stringWithUTF8String(place.package + "/inside.tiff"))));
    // A relative path starts in the package.
    Ref<QLImage> relative = filledImage(place, "inside.tiff"_ns);
    EXPECT_EQ("inside bytes", bytesOf(*relative));
    // No type was passed in, so it has to come from the file's extension.
    EXPECT_TRUE(relative->type()->isEqualToString("tiff"));
}

TEST(QLImageReportsTest, PathOutsideTheAllowedFoldersIsRefusedAndLogged)
{
    TemplateFolder place;
    // The link itself lies in the package but its target does not, so the location has to be
    // judged after links are followed.
    std::filesystem::create_symlink(place.folder + "/beside.tiff", place.package + "/link.tiff");
    // Absolute and relative paths, with "..", through a link, and to an unrelated folder. The
    // second and fourth begin with the package path, so comparing only the start of the text would
    // let them through.
    const std::string paths[] = {
        place.folder + "/beside.tiff",
        place.package + "/../beside.tiff",
        "../beside.tiff",
        place.package + "/link.tiff",
        "/etc/passwd",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A new capture for each path keeps a message about an earlier one from satisfying the
        // check. The message quotes the path as it was given, not as resolved.
        NSLogCapture log;
        EXPECT_EQ("(none)", bytesOf(*filledImage(place, NSString::stringWithUTF8String(path))));
        EXPECT_TRUE(log.contains("Image path " + path + " lies outside")) << log.text();
    }
}

// The folder lies outside the package and becomes readable only through the call that adds it.
TEST(QLImageReportsTest, FolderTheHostAllowsIsRead)
{
    TemplateFolder place;
    std::string pictures = makeTemporaryDirectory();
    writeFile(pictures + "/photo.jpg", "photo bytes");
    Quillora::addAllowedImageFolder(*NSString::stringWithUTF8String(pictures));
    EXPECT_EQ("photo bytes", bytesOf(*filledImage(place, NSString::stringWithUTF8String(pictures + "/photo.jpg"))));
}

// The path lies in the package, so it is not refused; the read itself fails, which logs a
// different message and leaves the image without data.
TEST(QLImageReportsTest, MissingFileLeavesTheImageEmpty)
{
    TemplateFolder place;
    NSLogCapture log;
    EXPECT_EQ("(none)", bytesOf(*filledImage(place, "missing.tiff"_ns)));
    EXPECT_TRUE(log.contains("Error reading")) << log.text();
}

// Raw data has no extension, so its type comes from "imageType". The name is made up for it, and
// only its being non-empty is checked.
TEST(QLImageReportsTest, DataBecomesImageDataNamedByItsIdentity)
{
    TemplateFolder place;
    Ref<NSData> bytes = NSData::dataWithBytes("gif bytes");
    Ref<QLImage> image = filledImage(place, bytes, "gif"_ns);
    EXPECT_EQ("gif bytes", bytesOf(*image));
    EXPECT_TRUE(image->type()->isEqualToString("gif"));
    EXPECT_TRUE(image->imageData()->name()->length() > 0);
}

// Covers a key that is absent and a value that is neither a path nor data.
TEST(QLImageReportsTest, NothingOrAnotherValueLeavesNoImage)
{
    TemplateFolder place;
    EXPECT_EQ("(none)", bytesOf(*filledImage(place, nullptr)));
    EXPECT_EQ("(none)", bytesOf(*filledImage(place, NSArray::array())));
}

// The path given under the image's name must be ignored, because the image already carries data.
TEST(QLImageReportsTest, ImageWithItsOwnDataIsNotLookedUp)
{
    Ref<QLImage> image = make<QLImage>();
    image->setName("logo"_ns);
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes("own"), *"own"_ns, *"tiff"_ns));
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(
        *documentWithPages({pageWithChildren({image})}), nullptr, dictionaryOf({{"logo", "/etc/passwd"_ns}}));
    // This is a reference into the report, so it is valid only as long as the report is held.
    auto& filled = static_cast<QLImage&>(pagesOf(*report)[0]->childAtIndex(0));
    EXPECT_EQ("own", bytesOf(filled));
}

TEST(QLImageReportsTest, PDFDataPlacesItsPageInTheReport)
{
    Ref<PDFFile> source = make<PDFFile>();
    Ref<PDFPage> sourcePage = source->newPage();
    sourcePage->setMediaBox(NSMakeRect(0, 0, 300, 200));
    // The same drawing operators are searched for in the finished report, so they must arrive
    // there unchanged and readable.
    sourcePage->appendPDFString(*"0 0 1 rg 10 10 100 50 re f"_ns);
    Ref<NSData> bytes = source->PDFDescription();

    TemplateFolder place;
    Ref<QLImage> image = make<QLImage>();
    image->setName("logo"_ns);
    // Half the source page's 300 by 200, so the proportions stay the same.
    image->setWidth(150);
    image->setHeight(100);
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({image})});
    document->setFilename(NSString::stringWithUTF8String(place.package));
    Ref<NSMutableDictionary> values = NSMutableDictionary::dictionary();
    values->setObjectForKey(bytes, "logo");
    values->setObjectForKey("pdf"_ns, "imageType");
    Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, nullptr, values);
    std::string pdf(ql::pdf::PDFData(*report)->view());
    // The source page is embedded as a form object with its own content, not as a bitmap.
    EXPECT_NE(std::string::npos, pdf.find("/Subtype /Form")) << pdf;
    EXPECT_NE(std::string::npos, pdf.find("0 0 1 rg 10 10 100 50 re f")) << pdf;
    EXPECT_NE(std::string::npos, pdf.find(".0\n/Resources")) << "named after the data and the page";
}
