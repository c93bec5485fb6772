/*
 * Turns EPS data into an image representation in stages: any DOS binary wrapper is stepped over,
 * the bounding box is searched for in the DSC comments, and the program is kept together with that
 * box. The helpers work on views into the caller's bytes and report failure with an empty view or
 * no value, which ends as a null representation. Drawing comes later and hands the stored program
 * to the current PostScript context.
 */
#include "platform/kit/NSEPSImageRep.h"

#include "platform/dps/DPSContext.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <cstdint>
#include <optional>
#include <sstream>

namespace {

constexpr std::string_view kDOSMagic = "\xc5\xd0\xd3\xc6";
// DSC comments are looked for this far from the start (and from the end for "(atend)").
constexpr std::size_t kCommentWindow = 64 * 1024;

// Four bytes must exist from offset on; the callers check this. The highest byte is taken first,
// so 10 02 00 00 (hex) gives 0x210. The unsigned cast keeps bytes above 0x7f from being
// sign-extended into the upper bits.
std::uint32_t readLittleEndian32(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + index]);
    return value;
}

// The PostScript section: the whole data, or the part a DOS binary header points at (empty
// when that part lies outside the data).
std::string_view postScriptSection(std::string_view bytes)
{
    if (bytes.substr(0, 4) != kDOSMagic)
        return bytes;
    // The two header fields read below end at byte 12.
    if (bytes.size() < 12)
        return {};
    std::uint64_t offset = readLittleEndian32(bytes, 4);
    std::uint64_t length = readLittleEndian32(bytes, 8);
    // Subtracting instead of adding rules out overflow: in 100 bytes, offset 30 with length 71
    // fails because 70 remain.
    if (offset > bytes.size() || length > bytes.size() - offset)
        return {};
    return bytes.substr(offset, length);
}

// Reads two opposite corners and gives origin and size: "10 20 110 220" becomes origin (10, 20),
// size 100 by 200. A missing or unparsable number, or an empty rectangle, gives no value; words
// after the fourth are ignored.
std::optional<NSRect> parseBoundingBox(std::string_view value)
{
    std::istringstream words {std::string(value)};
    double numbers[4];
    for (double& number : numbers) {
        std::string word;
        if (!(words >> word))
            return std::nullopt;
        std::optional<double> parsed = ql::parseDouble(word);
        if (!parsed)
            return std::nullopt;
        number = *parsed;
    }
    NSRect box = NSMakeRect(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]),
                            static_cast<float>(numbers[2] - numbers[0]), static_cast<float>(numbers[3] - numbers[1]));
    if (NSIsEmptyRect(box))
        return std::nullopt;
    return box;
}

// The value of the last line of the window with the comment that is not "(atend)".
std::optional<NSRect> boundingBoxInWindow(std::string_view window, std::string_view comment, bool& deferred)
{
    std::optional<NSRect> box;
    for (std::size_t start = 0; start < window.size();) {
        std::size_t end = window.find_first_of("\r\n", start);
        std::string_view line = window.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Either line-end character ends a line, so CR LF yields one extra empty line, which
        // matches no comment.
        start = end == std::string_view::npos ? window.size() : end + 1;
        if (line.substr(0, comment.size()) != comment)
            continue;
        std::string_view value = line.substr(comment.size());
        if (value.find("(atend)") != std::string_view::npos) {
            // Set but not cleared here; the scan goes on because a later line may still hold
            // numbers.
            deferred = true;
            continue;
        }
        // A malformed line leaves an earlier good box in place.
        if (std::optional<NSRect> parsed = parseBoundingBox(value))
            box = parsed;
    }
    return box;
}

std::optional<NSRect> boundingBoxOf(std::string_view postScript, std::string_view comment)
{
    bool deferred = false;
    std::optional<NSRect> head = boundingBoxInWindow(postScript.substr(0, kCommentWindow), comment, deferred);
    // "(atend)" puts the value in the trailer; a short file was read whole already.
    if (!deferred || postScript.size() <= kCommentWindow)
        return head;
    // Reached when the head deferred the value and the program is longer than one window, so the
    // start position cannot underflow.
    return boundingBoxInWindow(postScript.substr(postScript.size() - kCommentWindow), comment, deferred);
}

// The exact box when the program gives one: the whole points of "%%BoundingBox" would misplace
// a page of fractional size (A4 is 595.28 by 841.89) by up to a point.
std::optional<NSRect> boundingBoxOf(std::string_view postScript)
{
    if (std::optional<NSRect> exact = boundingBoxOf(postScript, "%%HiResBoundingBox:"))
        return exact;
    return boundingBoxOf(postScript, "%%BoundingBox:");
}

} // namespace

NSEPSImageRep::NSEPSImageRep(Ref<NSData> postScript, NSRect boundingBox)
    : _postScript(std::move(postScript)), _boundingBox(boundingBox)
{
    // The size keeps fractions while the pixel counts drop them: 595.28 by 841.89 points gives 595
    // by 841 pixels.
    setSize(boundingBox.size);
    setPixelsWide(static_cast<int>(boundingBox.size.width));
    setPixelsHigh(static_cast<int>(boundingBox.size.height));
}

NSEPSImageRep::~NSEPSImageRep() = default;

void NSEPSImageRep::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
        return Value::ofObject(NSArray::arrayWithObjects({"eps"_ns, "EPS"_ns, "epsf"_ns, "epsi"_ns}));
    });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value> arguments) {
        auto data = ref_cast<NSData>(arguments[0].objectValue());
        return Value::ofBool(data && canInitWithData(*data));
    });
    record.addClassMethod(SEL("imageRepWithData:"), [](std::span<const Value> arguments) {
        return Value::ofObject(imageRepWithData(ref_cast<NSData>(arguments[0].objectValue())));
    });
}

bool NSEPSImageRep::canInitWithData(const NSData& data)
{
    std::string_view postScript = postScriptSection(data.view());
    std::string_view firstLine = postScript.substr(0, postScript.find_first_of("\r\n"));
    // "%!PS-Adobe-3.0 EPSF-3.0" passes. A wrapper whose section lies outside the data gives an
    // empty line here and so answers false.
    return firstLine.substr(0, 10) == "%!PS-Adobe" && firstLine.find("EPSF") != std::string_view::npos;
}

Ref<NSEPSImageRep> NSEPSImageRep::imageRepWithData(const Ref<NSData>& data)
{
    if (!data)
        return nullptr;
    std::string_view postScript = postScriptSection(data->view());
    std::optional<NSRect> box = boundingBoxOf(postScript);
    if (!box)
        return nullptr;
    // Equal lengths mean the section is the whole data, so the caller's object is shared;
    // otherwise a data object is made for the section alone.
    Ref<NSData> program = postScript.size() == data->length() ? data : NSData::dataWithBytes(postScript);
    return make<NSEPSImageRep>(std::move(program), *box);
}

bool NSEPSImageRep::draw()
{
    DPSContext* context = DPSGetCurrentContext();
    if (!context)
        return false;
    // The box is mapped onto the current size at the origin, so a 100 by 200 box with its size set
    // to 50 by 100 draws at half scale.
    context->drawEncapsulatedPostScript({NSZeroPoint, size()}, _boundingBox, _postScript->view());
    return true;
}
