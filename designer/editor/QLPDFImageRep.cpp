/*
 * Turns a page of PDF data into PostScript and hands that text to the EPS representation class, so
 * callers receive what NSEPSImageRep makes rather than an instance of this class. The class
 * methods only unpack their arguments and forward to the typed functions.
 */
#include "designer/editor/QLPDFImageRep.h"

#include "designer/editor/PDFPagePostScript.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSEPSImageRep.h"

#include <optional>
#include <string>

namespace {

Ref<NSData> dataArgument(std::span<const Value> arguments)
{
    return arguments.empty() ? nullptr : ref_cast<NSData>(arguments[0].objectValue());
}

} // namespace

QLPDFImageRep::QLPDFImageRep() = default;

QLPDFImageRep::~QLPDFImageRep() = default;

void QLPDFImageRep::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"),
                          [](std::span<const Value>) { return Value::ofObject(imageUnfilteredFileTypes()); });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [](std::span<const Value> arguments) {
        Ref<NSData> data = dataArgument(arguments);
        return Value::ofObject(data ? imageRepWithDataPageNumber(data, 1) : nullptr);
    });
    record.addClassMethod(SEL("imageRepWithData:pageNumber:"), [](std::span<const Value> arguments) {
        Ref<NSData> data = dataArgument(arguments);
        // A call without a page argument gets page 1, the same as "imageRepWithData:".
        int page = arguments.size() > 1 ? arguments[1].intValue() : 1;
        return Value::ofObject(data ? imageRepWithDataPageNumber(data, page) : nullptr);
    });
}

Ref<NSArray> QLPDFImageRep::imageUnfilteredFileTypes()
{
    return NSArray::arrayWithObjects({NSString::stringWithUTF8String("pdf"), NSString::stringWithUTF8String("PDF")});
}

Ref<NSImageRep> QLPDFImageRep::imageRepWithDataPageNumber(const Ref<NSData>& data, int pageNumber)
{
    // The data must not be null here; the class methods answer nil for missing data before they
    // get this far.
    std::optional<std::string> postScript = ql::postScriptOfPDFPage(data->view(), pageNumber);
    if (!postScript)
        return nullptr;
    return NSEPSImageRep::imageRepWithData(NSData::dataWithBytes(*postScript));
}
