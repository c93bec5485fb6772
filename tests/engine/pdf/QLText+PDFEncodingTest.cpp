#include "engine/model/QLText.h"

#include "engine/graphics/QLColor.h"
#include "engine/pdf/PDFFile.h"
#include "platform/foundation/NSAttributedString.h"
#include "tests/engine/pdf/PDFDrawingTestSupport.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<QLText> textBox()
{
    Ref<QLText> text = make<QLText>();
    text->setLocationX(100);
    text->setLocationY(50);
    text->setWidth(200);
    text->setHeight(40);
    return text;
}

} // namespace

TEST(QLTextPDFEncodingTest, OutlineThenOneTextObject)
{
    Ref<QLText> text = textBox();
    text->setDrawsStroke(true);
    text->setStrokeColor(QLColor::colorWithCalibratedWhiteAlpha(0.5f, 1));
    Ref<QLFont> font = drawingTestFont("Helvetica", 12);
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(font, "NSFont");
    text->setAttributedString(NSAttributedString::attributedStringWithString(*"(100)"_ns, attributes));
    Ref<PDFFile> file = makeDatedFile();
    std::string written = ::written([&](NSMutableData& stream) { text->writePDF(*file, stream); });
    EXPECT_EQ(0u, written.find("0.5 G 1 w 0 30 m ")) << written;
    std::size_t object = written.find("S\nBT\n");
    ASSERT_NE(std::string::npos, object) << written;
    EXPECT_EQ(object + 5, written.find(formatText("/%@ 12 Tf\n0 g\n", font->PDFName())));
    EXPECT_NE(std::string::npos, written.find(" Td (\\(100\\)) Tj\n")) << written;
    EXPECT_EQ(written.size() - 3, written.rfind("ET\n"));
}

TEST(QLTextPDFEncodingTest, WithoutAStringOnlyTheOutline)
{
    Ref<QLText> text = textBox();
    text->setDrawsFill(true);
    text->setColor(QLColor::colorWithCalibratedWhiteAlpha(1, 1));
    Ref<PDFFile> file = makeDatedFile();
    std::string written = ::written([&](NSMutableData& stream) { text->writePDF(*file, stream); });
    EXPECT_EQ(0u, written.find("1 g 0 30 m ")) << written;
    EXPECT_EQ(written.size() - 1, written.find('f'));
}
