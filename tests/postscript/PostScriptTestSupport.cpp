/*
 * Builds small reports in memory, turns them into PostScript and reads the results back as text or
 * pictures. Shapes go into pageOfSize, pages into documentOfPages, and the document into
 * postScriptOf, whose string the checking tools take. Text is compared after normalizedText, so
 * differences in line breaks do not count. The helpers share no state, and a failure inside one is
 * reported to the running test.
 */
#include "tests/postscript/PostScriptTestSupport.h"

#include "tests/support/PostScriptTools.h"
#include "tests/support/TestSupport.h"

#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLStroke.h"
#include "engine/model/QLRect.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

Ref<QLDocumentInfo> documentOfPages(std::initializer_list<Ref<QLShape>> pages, int orientation)
{
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<NSMutableArray> list = NSMutableArray::array();
    for (const Ref<QLShape>& page : pages)
        list->addObject(page);
    document->setPages(list);
    document->setOrientation(orientation);
    return document;
}

Ref<QLShape> pageOfSize(NSSize size, std::initializer_list<Ref<QLShape>> children)
{
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, size.width, size.height));
    for (const Ref<QLShape>& child : children)
        page->addChild(child);
    return page;
}

Ref<QLText> textInBox(const std::string& text, NSRect frame, const char* fontName, float size, bool underlined)
{
    Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String(fontName), size);
    // A value-returning function cannot use ASSERT, so a missing font is recorded as a failure and
    // the function carries on.
    EXPECT_TRUE(font) << fontName;
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(font, "NSFont");
    if (underlined)
        attributes->setObjectForKey(NSNumber::numberWithInt(1), "NSUnderline");
    Ref<QLText> shape = make<QLText>();
    shape->setBounds(frame);
    shape->setAttributedString(
        NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(text), attributes));
    return shape;
}

Ref<QLShape> rectangle(NSRect frame, Ref<QLColor> fill, Ref<QLColor> stroke, float lineWidth)
{
    Ref<QLShape> shape = make<QLRect>();
    shape->setBounds(frame);
    // Both flags are cleared first, so a null colour leaves that part undrawn whatever the shape's
    // defaults are. A null fill with a blue stroke of width 6 gives just the outline.
    shape->setDrawsFill(false);
    shape->setDrawsStroke(false);
    if (fill) {
        shape->setColor(fill);
        shape->setDrawsFill(true);
    }
    if (stroke) {
        shape->setStrokeColor(stroke);
        shape->setLineWidth(lineWidth);
        shape->setDrawsStroke(true);
    }
    return shape;
}

std::string postScriptOf(QLDocumentInfo& document)
{
    Ref<NSData> data = document.PSData();
    EXPECT_TRUE(data);
    // The bytes are copied into the string because the view belongs to data, which is released on
    // return. Missing data gives an empty string after the recorded failure.
    return data ? std::string(data->view()) : std::string();
}

std::string textOfPDF(const std::string& pdf)
{
    std::string folder = makeTemporaryDirectory();
    std::string path = folder + "/report.pdf";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // pdftotext opens it.
    std::ofstream(path, std::ios::binary) << pdf;
    std::string text = runProgram({"pdftotext", "-enc", "UTF-8", path, "-"}).output;
    std::filesystem::remove_all(folder);
    return normalizedText(text);
}

std::string normalizedText(const std::string& text)
{
    // Extraction by word skips form feeds too, which pdftotext puts after pages: "Third page\n\f"
    // becomes "Third page".
    std::istringstream words(text);
    std::string result;
    for (std::string word; words >> word;)
        result += (result.empty() ? "" : " ") + word;
    return result;
}

void keepPageImage(const std::string& postScript, int page, const std::string& name)
{
    const char* folder = std::getenv("QUILLORA_SCREENSHOTS");
    if (folder && *folder)
        writePagePNG(postScript, page, std::string(folder) + "/" + name + ".png", 72);
}
