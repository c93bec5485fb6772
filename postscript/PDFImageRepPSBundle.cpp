#include "postscript/PDFImageRepPSBundle.h"

#include "postscript/PopplerPageAdapter.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSEPSImageRep.h"

#include <string>
#include <utility>

namespace {

// The most PostScript one placed page may turn into: a page whose images decompress beyond
// this is left out rather than held in memory.
constexpr std::size_t kMaximumPagePostScript = std::size_t(256) << 20;

Ref<NSData> dataArgument(std::span<const Value> arguments)
{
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
        int page = arguments.size() > 1 ? arguments[1].intValue() : 1;
        return Value::ofObject(imageRepWithDataPageNumber(dataArgument(arguments), page));
    });
}

Ref<NSImageRep> PDFImageRepPSBundle::imageRepWithDataPageNumber(const Ref<NSData>& data, int pageNumber)
{
    if (!data)
        return nullptr;
    std::string postScript;
    std::string reason;
    if (!ql::encapsulatedPostScriptOfPDFPage(data->view(), pageNumber, kMaximumPagePostScript, postScript, reason)) {
        NSLog("An error occurred while reading image data : %s\n", reason.c_str());
        return nullptr;
    }
    Ref<NSEPSImageRep> rep = NSEPSImageRep::imageRepWithData(make<NSData>(std::move(postScript)));
    if (!rep)
        NSLog("An error occurred while reading image data : %s\n", "the page's PostScript has no bounding box");
    return rep;
}
