/*
 * Builds picture shapes, draws them into a one-page file and hands the finished bytes to command
 * line tools. Each tool run writes the PDF into its own temporary directory. The results come back
 * as plain strings or numbers that a test can compare directly.
 */
#include "tests/engine/pdf/PDFImageTestSupport.h"

#include "engine/pdf/writer/PDFPage.h"
#include "engine/pdf/writer/QLShape+PDFEncoding.h"
#include "tests/engine/pdf/PDFTestSupport.h"
#include "tests/support/PostScriptTools.h"
#include "tests/support/TemporaryDirectory.h"

#include <sstream>

Ref<QLImageData> testImageData(const std::string& bytes, const char* name, const char* type)
{
    return QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(bytes), *NSString::stringWithUTF8String(name),
                                                  *NSString::stringWithUTF8String(type));
}

Ref<QLImage> imageShape(Ref<QLImageData> data, NSRect frame, int pageNumber)
{
    Ref<QLImage> image = make<QLImage>();
    // The shape is placed by its centre: a frame at (60, 0) of 50 x 50 gives the location (85,
    // 25).
    image->setLocationX(NSMidX(frame));
    image->setLocationY(NSMidY(frame));
    image->setWidth(frame.size.width);
    image->setHeight(frame.size.height);
    image->setImageData(std::move(data));
    image->setPageNumber(pageNumber);
    return image;
}

std::string documentWithImages(PDFFile& file, const std::vector<Ref<QLImage>>& images, std::string* content)
{
    Ref<PDFPage> page = file.newPage();
    page->setMediaBox(NSMakeRect(0, 0, 200, 200));
    Ref<NSMutableData> stream = NSMutableData::data();
    for (const Ref<QLImage>& image : images)
        ql::pdf::writePDFDeep(*image, file, *stream, *page);
    page->appendPDFData(*stream);
    if (content)
        *content = std::string(stream->view());
    return fileBytes(file);
}

std::string qpdfProblems(const std::string& pdf)
{
    TemporaryDirectory directory;
    ProgramResult check = runProgram({"qpdf", "--check", directory.writeFile("checked.pdf", pdf)});
    return check.status == 0 ? std::string() : check.output;
}

std::string textOfPDF(const std::string& pdf)
{
    TemporaryDirectory directory;
    ProgramResult text = runProgram({"pdftotext", directory.writeFile("text.pdf", pdf), "-"});
    // A failed run also answers an empty string, just like a page without text.
    return text.status == 0 ? text.output : std::string();
}

int greyAt(const std::string& pdf, int x, int y)
{
    TemporaryDirectory directory;
    std::string path = directory.writeFile("page.pdf", pdf);
    ProgramResult render = runProgram({"pdftoppm", "-gray", "-r", "72", "-singlefile", path, directory.file("page")});
    if (render.status != 0)
        return -1;
    std::string pgm = directory.readFile("page.pgm");
    std::istringstream header(pgm);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    header >> magic >> width >> height >> maximum;
    // tellg() is negative once reading the header has failed, so a truncated picture ends here
    // too.
    if (magic != "P5" || x < 0 || y < 0 || x >= width || y >= height || header.tellg() < 0)
        return -1;
    // One whitespace byte separates the maximum from the pixels. After "P5\n200 200\n255" the
    // position is 14, so the pixels start at 15 and pixel (50, 100) is at 15 + 100 * 200 + 50 =
    // 20065.
    std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    // Without the unsigned cast, levels above 127 could come out negative and look like the
    // failure value.
    return static_cast<unsigned char>(pgm[start + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                                          + static_cast<std::size_t>(x)]);
}
