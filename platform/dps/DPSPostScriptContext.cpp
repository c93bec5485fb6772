#include "platform/dps/DPSPostScriptContext.h"

#include "platform/dps/DPSPostScriptSyntax.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The procedures the pages use, defined once in the prolog. The short names keep pages small;
// QLdefinefont copies a font under a new name with another encoding (null keeps its own);
// QLbeginEPS and QLendEPS isolate an embedded EPS file as Adobe Technical Note 5002 (DSC 3.0) asks.
constexpr const char* kProcedureSet = R"(%%BeginResource: procset QuilloraDPS 1 0
/QLdict 64 dict def
QLdict begin
/q { gsave } bind def
/Q { grestore } bind def
/w { setlinewidth } bind def
/g { setgray } bind def
/rg { setrgbcolor } bind def
/k { setcmykcolor } bind def
/n { newpath } bind def
/m { moveto } bind def
/l { lineto } bind def
/rl { rlineto } bind def
/c { curveto } bind def
/h { closepath } bind def
/f { fill } bind def
/f* { eofill } bind def
/S { stroke } bind def
/W { clip } bind def
/W* { eoclip } bind def
/sf { selectfont } bind def
/sh { show } bind def
/QLskip { stringwidth rmoveto } bind def
/QLpagesize {
  2 array astore << /PageSize 3 -1 roll >>
  { setpagedevice } stopped { pop } if
} bind def
/QLdefinefont {
  exch findfont dup length 1 add dict begin
    { 1 index /FID ne { def } { pop pop } ifelse } forall
    dup null ne { /Encoding exch def } { pop } ifelse
    currentdict
  end
  definefont pop
} bind def
/QLbeginEPS {
  /QLepsState save def
  /QLepsDictCount countdictstack def
  /QLepsOperandCount count def
  userdict begin
  /showpage { } def
  0 setgray 0 setlinecap 1 setlinewidth 0 setlinejoin 10 setmiterlimit [ ] 0 setdash newpath
  false setstrokeadjust false setoverprint
} bind def
/QLendEPS {
  count QLepsOperandCount sub dup 0 gt { { pop } repeat } { pop } ifelse
  countdictstack QLepsDictCount sub dup 0 gt { { end } repeat } { pop } ifelse
  QLepsState restore
} bind def
end
%%EndResource
)";

constexpr int kGlyphNamesPerLine = 8;

const char* orientationName(DPSPageOrientation orientation)
{
    return orientation == DPSPageOrientation::Landscape ? "Landscape" : "Portrait";
}

std::string number(double value)
{
    std::string text;
    ql::appendPostScriptNumber(text, value);
    return text;
}

// Whole points enclosing a length, for bounding boxes.
std::string ceilingNumber(double value)
{
    return number(std::ceil(value - 1e-6));
}

// Samples as image and colorimage read them: colour samples only, at most 8 bits, rows
// packed to whole bytes.
std::vector<unsigned char> imageSamples(const DPSBitmap& bitmap)
{
    int colorSamples = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    int outputBits = std::min(bitmap.bitsPerSample, 8);
    std::size_t inputRowBytes = (static_cast<std::size_t>(bitmap.pixelsWide) * bitmap.samplesPerPixel
                                 * bitmap.bitsPerSample + 7) / 8;
    std::size_t outputRowBytes = (static_cast<std::size_t>(bitmap.pixelsWide) * colorSamples * outputBits + 7) / 8;
    std::vector<unsigned char> output(outputRowBytes * bitmap.pixelsHigh);
    for (int row = 0; row < bitmap.pixelsHigh; ++row) {
        const unsigned char* input = bitmap.data.data() + row * bitmap.bytesPerRow;
        unsigned char* target = output.data() + row * outputRowBytes;
        if (!bitmap.hasAlpha && bitmap.bitsPerSample <= 8) {
            std::memcpy(target, input, inputRowBytes);
            continue;
        }
        std::size_t inputBit = 0;
        std::size_t outputBit = 0;
        for (int pixel = 0; pixel < bitmap.pixelsWide; ++pixel) {
            for (int sample = 0; sample < bitmap.samplesPerPixel; ++sample) {
                unsigned value = 0;
                for (int bit = 0; bit < bitmap.bitsPerSample; ++bit, ++inputBit)
                    value = value << 1 | ((input[inputBit / 8] >> (7 - inputBit % 8)) & 1);
                if (sample >= colorSamples)
                    continue;
                value >>= bitmap.bitsPerSample - outputBits;
                for (int bit = outputBits - 1; bit >= 0; --bit, ++outputBit)
                    target[outputBit / 8] |= static_cast<unsigned char>(((value >> bit) & 1) << (7 - outputBit % 8));
            }
        }
    }
    return output;
}

} // namespace

// A font as the document setup defines it.
struct DPSPostScriptContext::FontPlan {
    std::string name;
    std::string alias;
    const DPSEncodingVector* encoding = nullptr;
    std::string program;
};

DPSPostScriptContext::DPSPostScriptContext() = default;

DPSPostScriptContext::~DPSPostScriptContext() = default;

std::string& DPSPostScriptContext::page()
{
    if (!_inPage)
        NSException::raise(NSInternalInconsistencyException, "PostScript output: drawing outside a page");
    return _pages;
}

void DPSPostScriptContext::writeOperator(std::initializer_list<double> operands, std::string_view name)
{
    std::string& output = page();
    for (double operand : operands) {
        ql::appendPostScriptNumber(output, operand);
        output += ' ';
    }
    output += name;
    output += '\n';
}

const std::string& DPSPostScriptContext::mediaNameForPage(const DPSPageMedia& media)
{
    std::string name = ql::isPlainPostScriptName(media.name)
        ? media.name
        : number(media.size.width) + "x" + number(media.size.height);
    for (const Media& known : _media) {
        if (known.name != name)
            continue;
        if (known.width == media.size.width && known.height == media.size.height)
            return known.name;
        // One name, another size (the same paper turned round among them, since every page is
        // drawn upright on paper of its own size): the DSC media list needs a name of its own.
        name += "_" + number(media.size.width) + "x" + number(media.size.height);
    }
    _media.push_back({name, media.size.width, media.size.height});
    return _media.back().name;
}

void DPSPostScriptContext::beginPage(const DPSPageMedia& media)
{
    if (_inPage || _finished)
        NSException::raise(NSInternalInconsistencyException, "PostScript output: a page is open or the document is finished");
    if (!(media.size.width > 0) || !(media.size.height > 0))
        NSException::raise(NSInternalInconsistencyException, "PostScript output: a page needs a positive size");
    if (_pageCount == 0)
        _firstOrientation = media.orientation;
    if (_pageCount == 1)
        reserveForExpectedPages();
    ++_pageCount;
    _largestWidth = std::max<double>(_largestWidth, media.size.width);
    _largestHeight = std::max<double>(_largestHeight, media.size.height);
    resetGraphicsState();
    _inPage = true;

    std::string ordinal = number(_pageCount);
    _pages += "%%Page: " + ordinal + " " + ordinal + "\n";
    _pages += "%%PageMedia: " + mediaNameForPage(media) + "\n";
    _pages += std::string("%%PageOrientation: ") + orientationName(media.orientation) + "\n";
    _pages += "%%PageBoundingBox: 0 0 " + ceilingNumber(media.size.width) + " " + ceilingNumber(media.size.height) + "\n";
    _pages += "%%BeginPageSetup\n";
    writeOperator({media.size.width, media.size.height}, "QLpagesize");
    _pages += "/QLpageState save def\n%%EndPageSetup\n";
}

void DPSPostScriptContext::reserveForExpectedPages()
{
    // Twice the estimate: room that is never written to costs address space, not memory, and
    // later pages may be fuller than the first.
    constexpr std::size_t kMargin = 2;
    constexpr std::size_t kMostReserved = std::size_t(1) << 30;
    if (_expectedPageCount <= 1)
        return;
    std::size_t estimate = _pages.size() * static_cast<std::size_t>(_expectedPageCount) * kMargin;
    _pages.reserve(std::min(estimate, kMostReserved));
}

void DPSPostScriptContext::endPage()
{
    if (!_inPage)
        return;
    _pages += "QLpageState restore\nshowpage\n%%PageTrailer\n";
    _inPage = false;
    resetGraphicsState();
}

Ref<NSData> DPSPostScriptContext::endDocument()
{
    Ref<NSMutableData> document = NSMutableData::data();
    endDocumentAppendingTo(*document);
    return document;
}

void DPSPostScriptContext::endDocumentAppendingTo(NSMutableData& data)
{
    endPage();
    _finished = true;
    std::vector<FontPlan> fonts;
    for (const std::string& name : _fontsInOrder) {
        FontPlan plan {name, _fontAliases[name], nullptr, {}};
        if (_fontResources) {
            plan.encoding = _fontResources->encodingForFont(name);
            if (Ref<NSData> program = _fontResources->fontProgramForFont(name)) {
                try {
                    plan.program = ql::PFAFromFontProgram(program->view());
                } catch (const NSException& exception) {
                    NSLog("The font %s is not embedded: %s", name, exception.reason());
                }
            }
        }
        fonts.push_back(std::move(plan));
    }
    std::string opening = header(fonts);
    opening += "%%BeginProlog\n";
    opening += kProcedureSet;
    opening += "%%EndProlog\n";
    opening += setup(fonts);
    // The pages, by far the most of the document, become its bytes where they are, with the
    // opening put before them, rather than being copied after it.
    _pages.insert(0, opening);
    _pages += "%%Trailer\nend\n%%EOF\n";
    std::string& output = data.storage();
    if (output.empty())
        output.swap(_pages);
    else
        output += _pages;
    _pages = std::string();
}

std::string DPSPostScriptContext::header(const std::vector<FontPlan>& fonts) const
{
    std::string text = "%!PS-Adobe-3.0\n";
    text += "%%Creator: " + ql::DSCText(_creator) + "\n";
    if (!_title.empty())
        text += "%%Title: " + ql::DSCText(_title) + "\n";
    text += "%%LanguageLevel: 2\n";
    text += "%%Pages: " + number(_pageCount) + "\n";
    text += "%%PageOrder: Ascend\n";
    text += "%%BoundingBox: 0 0 " + ceilingNumber(_largestWidth) + " " + ceilingNumber(_largestHeight) + "\n";
    text += std::string("%%Orientation: ") + orientationName(_firstOrientation) + "\n";
    std::string prefix = "%%DocumentMedia: ";
    for (const Media& media : _media) {
        text += prefix + media.name + " " + number(media.width) + " " + number(media.height) + " 0 () ()\n";
        prefix = "%%+ ";
    }
    // Fonts whose names cannot be written in a comment are still drawn, but not listed.
    prefix = "%%DocumentNeededResources: ";
    for (const FontPlan& font : fonts) {
        if (font.program.empty() && ql::isPlainPostScriptName(font.name)) {
            text += prefix + "font " + font.name + "\n";
            prefix = "%%+ ";
        }
    }
    text += "%%DocumentSuppliedResources: procset QuilloraDPS 1 0\n";
    for (const FontPlan& font : fonts)
        if (!font.program.empty() && ql::isPlainPostScriptName(font.name))
            text += "%%+ font " + font.name + "\n";
    text += "%%EndComments\n";
    return text;
}

std::string DPSPostScriptContext::setup(const std::vector<FontPlan>& fonts) const
{
    std::string text = "%%BeginSetup\nQLdict begin\n";
    std::vector<const DPSEncodingVector*> encodings;
    for (const FontPlan& font : fonts) {
        if (font.encoding && std::find(encodings.begin(), encodings.end(), font.encoding) == encodings.end())
            encodings.push_back(font.encoding);
    }
    for (std::size_t index = 0; index < encodings.size(); ++index) {
        text += "/QLEncoding" + number(index + 1) + " [";
        for (int code = 0; code < 256; ++code) {
            text += code % kGlyphNamesPerLine == 0 ? "\n" : " ";
            ql::appendPostScriptName(text, encodings[index]->glyphNameForCode(static_cast<unsigned char>(code)));
        }
        text += "\n] def\n";
    }
    for (const FontPlan& font : fonts) {
        bool listed = ql::isPlainPostScriptName(font.name);
        if (!font.program.empty()) {
            if (listed)
                text += "%%BeginResource: font " + font.name + "\n";
            text += font.program;
            if (listed)
                text += "%%EndResource\n";
        } else if (listed) {
            text += "%%IncludeResource: font " + font.name + "\n";
        }
        text += "/" + font.alias + " ";
        ql::appendPostScriptName(text, font.name);
        auto encoding = std::find(encodings.begin(), encodings.end(), font.encoding);
        text += encoding == encodings.end() ? " null" : " QLEncoding" + number(encoding - encodings.begin() + 1);
        text += " QLdefinefont\n";
    }
    text += "%%EndSetup\n";
    return text;
}

void DPSPostScriptContext::backendGsave()
{
    writeOperator({}, "q");
}

void DPSPostScriptContext::backendGrestore()
{
    writeOperator({}, "Q");
}

void DPSPostScriptContext::backendConcat(const DPSMatrix& matrix)
{
    std::string& output = page();
    output += '[';
    for (double component : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty}) {
        ql::appendPostScriptNumber(output, component);
        output += ' ';
    }
    output.back() = ']';
    output += " concat\n";
}

void DPSPostScriptContext::backendSetLineWidth(float width)
{
    writeOperator({width}, "w");
}

void DPSPostScriptContext::backendSetColor(const DPSColor& color)
{
    const auto& v = color.components;
    switch (color.space) {
    case DPSColor::Space::Gray:
        writeOperator({v[0]}, "g");
        break;
    case DPSColor::Space::RGB:
        writeOperator({v[0], v[1], v[2]}, "rg");
        break;
    case DPSColor::Space::CMYK:
        writeOperator({v[0], v[1], v[2], v[3]}, "k");
        break;
    }
}

void DPSPostScriptContext::backendSelectFont(const std::string& fontName, float size)
{
    if (fontName != _lastFontName) {
        auto [alias, added] = _fontAliases.try_emplace(fontName, "QLF" + number(_fontAliases.size() + 1));
        if (added)
            _fontsInOrder.push_back(fontName);
        _lastFontName = fontName;
        _lastFontAlias = alias->second;
    }
    std::string& output = page();
    output += '/';
    output += _lastFontAlias;
    output += ' ';
    ql::appendPostScriptNumber(output, size);
    output += " sf\n";
}

void DPSPostScriptContext::backendNewpath()
{
    writeOperator({}, "n");
}

void DPSPostScriptContext::backendMoveto(DPSPoint point)
{
    writeOperator({point.x, point.y}, "m");
}

void DPSPostScriptContext::backendLineto(DPSPoint point)
{
    writeOperator({point.x, point.y}, "l");
}

void DPSPostScriptContext::backendRlineto(DPSPoint delta)
{
    writeOperator({delta.x, delta.y}, "rl");
}

void DPSPostScriptContext::backendCurveto(DPSPoint control1, DPSPoint control2, DPSPoint end)
{
    writeOperator({control1.x, control1.y, control2.x, control2.y, end.x, end.y}, "c");
}

void DPSPostScriptContext::backendClosepath()
{
    writeOperator({}, "h");
}

void DPSPostScriptContext::backendPaint(DPSPaintOperation operation)
{
    if (paintsNothing()) {
        writeOperator({}, "n");
        return;
    }
    switch (operation) {
    case DPSPaintOperation::Fill:
        writeOperator({}, "f");
        break;
    case DPSPaintOperation::EOFill:
        writeOperator({}, "f*");
        break;
    case DPSPaintOperation::Stroke:
        writeOperator({}, "S");
        break;
    }
}

void DPSPostScriptContext::backendClip(DPSWindingRule rule)
{
    writeOperator({}, rule == DPSWindingRule::EvenOdd ? "W*" : "W");
}

void DPSPostScriptContext::backendInitclip()
{
    writeOperator({}, "initclip");
}

void DPSPostScriptContext::backendFillRect(NSRect rect)
{
    if (paintsNothing())
        return;
    writeOperator({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}, "rectfill");
}

void DPSPostScriptContext::backendShow(std::string_view bytes)
{
    std::string& output = page();
    ql::appendPostScriptString(output, bytes);
    output += paintsNothing() ? " QLskip\n" : " sh\n";
}

// Samples are LZW-compressed and JPEG data stays as it is (DCTDecode): both filters are
// Level 2, and a photo costs about its file's size instead of its decoded size.
void DPSPostScriptContext::backendDrawBitmap(NSRect rect, const DPSBitmap& bitmap)
{
    if (paintsNothing())
        return;
    std::vector<unsigned char> encoded;
    std::span<const unsigned char> data = bitmap.data;
    if (!bitmap.isJPEG) {
        encoded = ql::LZWEncoded(imageSamples(bitmap));
        data = encoded;
    }
    int colorSamples = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    double wide = bitmap.pixelsWide;
    double high = bitmap.pixelsHigh;
    writeOperator({}, "q");
    backendConcat({rect.size.width, 0, 0, rect.size.height, rect.origin.x, rect.origin.y});
    std::string& output = page();
    output += colorSamples == 1 ? "/DeviceGray" : colorSamples == 3 ? "/DeviceRGB" : "/DeviceCMYK";
    output += " setcolorspace\n<< /ImageType 1 /Width " + number(wide) + " /Height " + number(high);
    output += " /BitsPerComponent " + number(std::min(bitmap.bitsPerSample, 8)) + " /Decode [";
    for (int sample = 0; sample < colorSamples; ++sample)
        output += bitmap.invertedCMYK ? "1 0 " : "0 1 ";
    // The image matrix turns the rows, stored top first, the right way up.
    output += "] /ImageMatrix [" + number(wide) + " 0 0 " + number(-high) + " 0 " + number(high) + "]";
    output += " /DataSource currentfile /ASCII85Decode filter ";
    output += bitmap.isJPEG ? "/DCTDecode" : "/LZWDecode";
    output += " filter >> image\n";
    ql::appendASCII85(output, data);
    output += "\nQ\n";
}

void DPSPostScriptContext::backendDrawEncapsulatedPostScript(NSRect rect, NSRect boundingBox,
                                                             std::string_view postScript)
{
    if (paintsNothing())
        return;
    double scaleX = rect.size.width / boundingBox.size.width;
    double scaleY = rect.size.height / boundingBox.size.height;
    writeOperator({}, "QLbeginEPS");
    backendConcat({scaleX, 0, 0, scaleY, rect.origin.x - boundingBox.origin.x * scaleX,
                   rect.origin.y - boundingBox.origin.y * scaleY});
    writeOperator({boundingBox.origin.x, boundingBox.origin.y, boundingBox.size.width, boundingBox.size.height},
                  "rectclip");
    std::string& output = page();
    output += "%%BeginDocument: embedded.eps\n";
    output += postScript;
    if (!postScript.empty() && postScript.back() != '\n' && postScript.back() != '\r')
        output += '\n';
    output += "%%EndDocument\nQLendEPS\n";
}
