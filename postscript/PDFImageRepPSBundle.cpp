/*
 * Turns one page of a PDF into an EPS representation in three steps: the engine's PDF reader
 * checks the page, Poppler converts it to PostScript, and NSEPSImageRep wraps the result. The
 * class methods added in setUpClass only unpack their arguments and end in
 * imageRepWithDataPageNumber. A step that fails there logs its reason and gives null, so the
 * caller can leave the picture out.
 */
#include "postscript/PDFImageRepPSBundle.h"

#include "postscript/PopplerPageAdapter.h"

#include "engine/pdf/reader/PDFReader.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSEPSImageRep.h"

#include <new>
#include <string>
#include <utility>

namespace {

// The most PostScript one placed page may turn into: a page whose images decompress beyond
// this is left out rather than held in memory.
constexpr std::size_t kMaximumPagePostScript = std::size_t(256) << 20;

Ref<NSData> dataArgument(std::span<const Value> arguments)
{
    // A call without arguments gives null, which imageRepWithDataPageNumber answers with null in
    // turn.
    return arguments.empty() ? nullptr : ref_cast<NSData>(arguments[0].objectValue());
}

} // namespace

PDFImageRepPSBundle::PDFImageRepPSBundle() = default;

PDFImageRepPSBundle::~PDFImageRepPSBundle() = default;

void PDFImageRepPSBundle::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
        return Value::ofObject(NSArray::arrayWithObjects({"pdf"_ns, "PDF"_ns}));
    });
    record.addClassMethod(SEL("imageUnfilteredPasteboardTypes"),
                          [](std::span<const Value>) { return Value::ofObject(NSArray::array()); });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [](std::span<const Value> arguments) {
        return Value::ofObject(imageRepWithDataPageNumber(dataArgument(arguments), 1));
    });
    record.addClassMethod(SEL("imageRepWithData:pageNumber:"), [](std::span<const Value> arguments) {
        // Without a second argument the first page is meant, as in "imageRepWithData:".
        int page = arguments.size() > 1 ? arguments[1].intValue() : 1;
        return Value::ofObject(imageRepWithDataPageNumber(dataArgument(arguments), page));
    });
    record.addClassMethod(SEL("imageRepWithData:pageNumber:name:"), [](std::span<const Value> arguments) {
        int page = arguments.size() > 1 ? arguments[1].intValue() : 1;
        Ref<NSString> name = arguments.size() > 2 ? ref_cast<NSString>(arguments[2].objectValue()) : nullptr;
        return Value::ofObject(imageRepWithDataPageNumber(dataArgument(arguments), page, name));
    });
}

Ref<NSImageRep> PDFImageRepPSBundle::imageRepWithDataPageNumber(const Ref<NSData>& data, int pageNumber,
                                                                const Ref<NSString>& name)
{
    if (!data)
        return nullptr;
    Ref<NSString> shownName = name ? name : NSString::stringWithUTF8String("(data)");
    // The reader counts pages from 0 while callers and Poppler count from 1, so page 1 is checked
    // as 0 and converted as 1.
    try {
        // A bomb is refused here in a fraction of a second instead of stalling Poppler's device.
        PDFReader::checkPageForPlacing(data, pageNumber - 1, name);
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %s\n", shownName, exception.reason());
        return nullptr;
    } catch (const std::bad_alloc&) {
        NSLog("Error reading %@ : %s\n", shownName, "out of memory");
        return nullptr;
    }
    std::string postScript;
    std::string reason;
    // The limit is 256 shifted left by 20 bits, 268,435,456 bytes; a page that would pass it comes
    // back as false with the reason filled in.
    if (!ql::encapsulatedPostScriptOfPDFPage(data->view(), pageNumber, kMaximumPagePostScript, postScript, reason)) {
        NSLog("Error reading %@ : %s\n", shownName, reason.c_str());
        return nullptr;
    }
    // Moving the string hands its buffer on, so that a large page is not held twice; postScript
    // must not be read after this.
    Ref<NSEPSImageRep> rep = NSEPSImageRep::imageRepWithData(make<NSData>(std::move(postScript)));
    if (!rep)
        NSLog("Error reading %@ : %s\n", shownName, "the page's PostScript has no bounding box");
    return rep;
}
