#include "engine/pdf/writer/QLTextLayout+PDFEncoding.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/graphics/QLColor.h"
#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/NSString+PDFEncoding.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFFunctions.h"
#include "engine/pdf/writer/QLColor+PDFEncoding.h"
#include "engine/pdf/writer/QLFont+PDFEncoding.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace ql::pdf {

namespace {

std::string coordinates(NSPoint point)
{
    return PDFNumberDescription(point.x) + " " + PDFNumberDescription(point.y);
}

// The underlines of one text object, collected while the text is written and stroked after it
// as one path of segments: touching underlines of one width and colour join into one segment.
class UnderlinePath {
public:
    void add(NSPoint start, float width, float thickness, QLColor& colour)
    {
        if (_path.empty()) {
            startSegment(start, thickness, colour);
        } else if (thickness != _thickness || &colour != _colour.get()) {
            // Another width or colour: the pending segment is stroked with its own first.
            _path += coordinates(_end) + " l s ";
            startSegment(start, thickness, colour);
        } else if (std::string end = coordinates(_end); end != coordinates(start)) {
            // Compared as written: a fragment's end and the next one's start differ by rounding.
            _path += end + " l " + coordinates(start) + " m ";
        }
        _end = NSMakePoint(start.x + width, start.y);
    }

    void write(NSMutableData& stream) const
    {
        if (!_path.empty())
            appendFormat(stream, "%s%s l s\n", _path, coordinates(_end));
    }

private:
    void startSegment(NSPoint start, float thickness, QLColor& colour)
    {
        _path += formatText("%s w %@ %s m ", PDFNumberDescription(thickness), PDFStrokeOperator(colour), coordinates(start));
        _thickness = thickness;
        _colour = Ref<QLColor>(&colour);
    }

    std::string _path;
    NSPoint _end;
    float _thickness = 0;
    // The colour the pending segment is stroked in, which the text's colour may no longer be.
    Ref<QLColor> _colour;
};

// The operator text of the font and of the colour of the text before, which nearly every text of
// a report repeats. Fonts' resource names are process-wide and colours immutable, so the text
// stays right for the object it was made from, which is held so that no other takes its address.
// Single-threaded by design.
template <class Object>
class LastOperator {
public:
    using Writer = void (*)(NSMutableData&, const Object&);

    explicit LastOperator(Writer writer) : _writer(writer) {}

    const std::string& textFor(const Ref<Object>& object)
    {
        if (object != _object) {
            Ref<NSMutableData> text = NSMutableData::data();
            _writer(*text, *object);
            _text = text->view();
            _object = object;
        }
        return _text;
    }

    void clear()
    {
        _object = nullptr;
        _text.clear();
    }

private:
    Writer _writer;
    Ref<Object> _object;
    std::string _text;
};

// The operators of the last font and colour written, in the engine state so that clearing it
// lets go of them.
struct LastTextOperators final : QLEngineCache {
    LastOperator<QLFont> fonts {appendSetFontOperator};
    LastOperator<QLColor> colours {appendFillOperator};

    // "BT", the font's and the colour's operators, each on its line: how a text object of one
    // run starts, the same for most texts of a page.
    const std::string& textObjectStart(const Ref<QLFont>& font, const Ref<QLColor>& colour)
    {
        if (font != _startFont || colour != _startColour)
            startTextObjectsWith(font, colour);
        return _start;
    }

    void clear() override
    {
        fonts.clear();
        colours.clear();
        _start.clear();
        _startFont = nullptr;
        _startColour = nullptr;
    }

private:
    // Out of line, which keeps the common case of textObjectStart small.
    [[gnu::noinline]] void startTextObjectsWith(const Ref<QLFont>& font, const Ref<QLColor>& colour)
    {
        _start = "BT\n" + fonts.textFor(font) + "\n" + colours.textFor(colour) + "\n";
        _startFont = font;
        _startColour = colour;
    }

    std::string _start;
    Ref<QLFont> _startFont;
    Ref<QLColor> _startColour;
};

// The most bytes "x y Td (chars) Tj" and a line break take, with the room the number writer needs.
std::size_t showOperatorRoom(std::size_t charCount)
{
    return 2 * PDFNumberLength + 4 * charCount + 12;
}

// "x y Td (chars) Tj" and a line break at the position, which has showOperatorRoom for them.
char* writeShowOperator(char* out, double x, double y, std::string_view chars)
{
    out = writePDFNumber(out, x);
    *out++ = ' ';
    out = writePDFNumber(out, y);
    out = std::copy_n(" Td ", 4, out);
    out = writePDFStringForEncodedChars(out, chars);
    return std::copy_n(" Tj\n", 4, out);
}

// The same, put together before it joins the stream.
void appendShowOperator(std::string& stream, double x, double y, std::string_view chars)
{
    char text[256];
    if (showOperatorRoom(chars.size()) > sizeof text) {
        appendPDFNumber(stream, x);
        stream += ' ';
        appendPDFNumber(stream, y);
        stream += " Td ";
        appendPDFStringForEncodedChars(stream, chars);
        stream += " Tj\n";
        return;
    }
    stream.append(text, static_cast<std::size_t>(writeShowOperator(text, x, y, chars) - text));
}

// writeShowOperator for a move along the baseline: "x 0 Td (chars) Tj" and a line break.
char* writeShowOperatorAlongLine(char* out, double x, std::string_view chars)
{
    out = writePDFNumber(out, x);
    out = std::copy_n(" 0 Td ", 6, out);
    out = writePDFStringForEncodedChars(out, chars);
    return std::copy_n(" Tj\n", 4, out);
}

void appendLine(std::string& stream, std::string_view text)
{
    stream += text;
    stream += '\n';
}

// Whether the walk of one line is written in one step (setWritesSingleLinesDirectly).
bool singleLinesDirectly = true;

LastTextOperators& lastTextOperators()
{
    static LastTextOperators& operators = QLEngineState::the().cache<LastTextOperators>();
    return operators;
}

} // namespace

bool singleLinePartsPDF(const QLTextLayout::SingleLine& line, PDFTextLineCache::Line& parts, PDFLineBuffer& buffer)
{
    if (!singleLinesDirectly)
        return false;
    std::size_t room = sizeof "ET\n";
    for (const QLTextLayout::Frag& frag : line.frags)
        room += showOperatorRoom(frag.length);
    if (room > buffer.size())
        return false;
    parts.font = line.font->nonAppKitVersion();
    parts.colour = line.color->nonAppKitVersion();
    parts.belowTop = line.belowTop;
    auto chars = [&](const QLTextLayout::Frag& frag) {
        return std::string_view(reinterpret_cast<const char*>(line.bytes) + frag.start, frag.length);
    };
    // "x y Td (chars) Tj" for the first fragment, less its y; Td then moves from the start of the
    // previous fragment, which is on the same baseline: its move up or down is 0.
    float lastX = line.left + line.frags.front().x;
    char* out = writePDFNumber(buffer.data(), lastX);
    *out++ = ' ';
    parts.left = std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    char* tail = out;
    out = std::copy_n(" Td ", 4, out);
    out = writePDFStringForEncodedChars(out, chars(line.frags.front()));
    out = std::copy_n(" Tj\n", 4, out);
    for (const QLTextLayout::Frag& frag : line.frags.subspan(1)) {
        float x = line.left + frag.x;
        out = writeShowOperatorAlongLine(out, x - lastX, chars(frag));
        lastX = x;
    }
    out = std::copy_n("ET\n", 3, out);
    parts.tail = std::string_view(tail, static_cast<std::size_t>(out - tail));
    return true;
}

void writeTextLinePDF(const PDFTextLineCache::Line& parts, float frameTop, PDFFile& file, NSMutableData& stream)
{
    file.addFont(parts.font);
    const std::string& start = lastTextOperators().textObjectStart(parts.font, parts.colour);
    // Made in place in the stream, which then drops the room the number did not take.
    std::string& bytes = stream.storage();
    std::size_t length = bytes.size();
    bytes.resize(length + start.size() + parts.left.size() + PDFNumberLength + parts.tail.size());
    char* out = std::copy(start.begin(), start.end(), bytes.data() + length);
    out = std::copy(parts.left.begin(), parts.left.end(), out);
    out = writePDFNumber(out, frameTop - parts.belowTop);
    out = std::copy(parts.tail.begin(), parts.tail.end(), out);
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
}

void setWritesSingleLinesDirectly(bool flag)
{
    singleLinesDirectly = flag;
}

void writeTextLayoutPDF(QLTextLayout& layout, PDFFile& file, NSMutableData& stream)
{
    layout.startLayout();
    QLTextLayout::SingleLine single;
    PDFTextLineCache::Line parts;
    PDFLineBuffer buffer;
    if (layout.singleLine(single) && singleLinePartsPDF(single, parts, buffer)) {
        writeTextLinePDF(parts, NSMaxY(layout.textFrame()), file, stream);
        return;
    }
    LastTextOperators& operators = lastTextOperators();
    stream.storage() += "BT\n";
    NSPoint lastOrigin = NSMakePoint(0, 0);
    Ref<QLFont> lastFont;
    Ref<QLColor> lastColour;
    UnderlinePath underlines;
    QLTextLayout::Fragment fragment;
    while (layout.nextFragment(fragment)) {
        Ref<QLFont> font = fragment.font->nonAppKitVersion();
        Ref<QLColor> colour = fragment.color->nonAppKitVersion();
        // Written straight into the stream's bytes: a page has thousands of these lines.
        std::string& line = stream.storage();
        if (font != lastFont) {
            file.addFont(font);
            appendLine(line, operators.fonts.textFor(font));
            lastFont = font;
        }
        if (colour != lastColour)
            appendLine(line, operators.colours.textFor(colour));
        // Td moves from the start of the previous line of text, which is the previous origin.
        appendShowOperator(line, fragment.origin.x - lastOrigin.x, fragment.origin.y - lastOrigin.y, fragment.chars);
        lastOrigin = fragment.origin;
        if (fragment.underlined)
            underlines.add(NSMakePoint(fragment.origin.x, fragment.origin.y + fragment.underlinePosition),
                           fragment.underlineWidth, fragment.underlineThickness, *colour);
        lastColour = colour;
    }
    stream.storage() += "ET\n";
    underlines.write(stream);
}

} // namespace ql::pdf
