/*
 * Draws an image shape twice, first without data and then with data of a type that has no reader,
 * and expects an empty content stream both times.
 */
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ql::pdf;

TEST(QLImagePDFEncodingTest, ImagesThatNoReaderDecodesDrawNothing)
{
    Ref<QLImage> image = make<QLImage>();
    image->setWidth(100);
    image->setHeight(50);
    // Stroke and fill are switched on so that an outline would show up if the image were drawn
    // like an ordinary shape.
    image->setDrawsStroke(true);
    image->setDrawsFill(true);
    Ref<PDFFile> file = makeDatedFile();
    EXPECT_EQ("", written([&](NSMutableData& stream) { writePDF(*image, *file, stream); })) << "no data, no outline";

    NSLogCapture log;
    image->setImageData(QLImageData::imageDataWithDataNameType(make<NSData>(std::string("not an image")),
                                                               *"picture"_ns, *"xyz"_ns));
    EXPECT_EQ("", written([&](NSMutableData& stream) { writePDF(*image, *file, stream); }));
    EXPECT_TRUE(log.contains("Error reading picture : no reader for pictures of type \"xyz\"")) << log.text();
    // Both attempts used this file, so the count covers the two of them.
    EXPECT_EQ(0u, file->imageDict()->count()) << "no image resource";
}
