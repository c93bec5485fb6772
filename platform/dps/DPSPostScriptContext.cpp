/*
 * Writes drawing calls as the PostScript text of a paged document. Calls go beginPage, drawing,
 * endPage, and at last one of the endDocument methods; drawing outside a page raises. The page
 * text gathers in _pages, or moves page by page to a temporary file, while fonts, media, the
 * largest page size and the language level are collected on the side. The header and font setup
 * depend on all of these, so finishDocument builds them last, and the endDocument methods put them
 * before the pages.
 */
#include "platform/dps/DPSPostScriptContext.h"

#include "platform/dps/DPSPostScriptSyntax.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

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
    // The small allowance keeps rounding residue from adding a point: 612.0000001 stays 612, while
    // 595.28 becomes 596.
    return number(std::ceil(value - 1e-6));
}

// Samples as image and colorimage read them: colour samples only, at most 8 bits, rows
// packed to whole bytes.
std::vector<unsigned char> imageSamples(const DPSBitmap& bitmap)
{
    int colorSamples = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    int outputBits = std::min(bitmap.bitsPerSample, 8);
    // Bits are rounded up to whole bytes: 10 pixels of one 1-bit sample need 2 bytes. The stored
    // rows may be longer, which is why bytesPerRow is used to step through them.
    std::size_t inputRowBytes = (static_cast<std::size_t>(bitmap.pixelsWide) * bitmap.samplesPerPixel
                                 * bitmap.bitsPerSample + 7) / 8;
    std::size_t outputRowBytes = (static_cast<std::size_t>(bitmap.pixelsWide) * colorSamples * outputBits + 7) / 8;
    // Starts as zeros, which the bit writing below needs because it only ever sets bits.
    std::vector<unsigned char> output(outputRowBytes * bitmap.pixelsHigh);
    for (int row = 0; row < bitmap.pixelsHigh; ++row) {
        const unsigned char* input = bitmap.data.data() + row * bitmap.bytesPerRow;
        unsigned char* target = output.data() + row * outputRowBytes;
        // Such a row already has the output's layout, provided that samplesPerPixel equals the
        // number of colour samples, so it is copied without its padding.
        if (!bitmap.hasAlpha && bitmap.bitsPerSample <= 8) {
            std::memcpy(target, input, inputRowBytes);
            continue;
        }
        std::size_t inputBit = 0;
        std::size_t outputBit = 0;
        for (int pixel = 0; pixel < bitmap.pixelsWide; ++pixel) {
            for (int sample = 0; sample < bitmap.samplesPerPixel; ++sample) {
                unsigned value = 0;
                // Bits are taken most significant first, and the position runs on across samples
                // and pixels, since a sample need not start on a byte.
                for (int bit = 0; bit < bitmap.bitsPerSample; ++bit, ++inputBit)
                    value = value << 1 | ((input[inputBit / 8] >> (7 - inputBit % 8)) & 1);
                // The alpha sample has to be read to move the input position past it, but is not
                // written.
                if (sample >= colorSamples)
                    continue;
                // Keeps the high bits of a deep sample: 16-bit 0xABCD becomes 0xAB. At 8 bits or
                // fewer the shift is zero.
                value >>= bitmap.bitsPerSample - outputBits;
                for (int bit = outputBits - 1; bit >= 0; --bit, ++outputBit)
                    target[outputBit / 8] |= static_cast<unsigned char>(((value >> bit) & 1) << (7 - outputBit % 8));
            }
        }
    }
    return output;
}

// One sample of a row, any depth, as 8 bits.
unsigned sampleAsByte(const unsigned char* row, std::size_t index, int bits)
{
    if (bits == 8)
        return row[index];
    // The high byte of a 16-bit sample comes first, and it alone is enough for 8 bits.
    if (bits == 16)
        return row[2 * index];
    std::size_t bit = index * static_cast<std::size_t>(bits);
    unsigned most = (1u << bits) - 1;
    // Holds for depths of 1, 2 and 4, whose samples never straddle two bytes. Sample 1 at 4 bits
    // starts at bit 4 and is shifted by 0; a value of 5 then scales to 5 * 255 / 15 = 85.
    unsigned value = (row[bit / 8] >> (8 - bits - bit % 8)) & most;
    return value * 255 / most;
}

// Samples of an image with alpha as ImageType 3 with InterleaveType 1 reads them: each pixel's
// mask sample (255 where the alpha is at least half, else 0) before its colour samples, 8 bits
// each.
std::vector<unsigned char> maskedImageSamples(const DPSBitmap& bitmap)
{
    int colorSamples = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    std::vector<unsigned char> output;
    output.reserve(static_cast<std::size_t>(bitmap.pixelsWide) * bitmap.pixelsHigh * (colorSamples + 1));
    for (int row = 0; row < bitmap.pixelsHigh; ++row) {
        const unsigned char* input = bitmap.data.data() + row * bitmap.bytesPerRow;
        for (int pixel = 0; pixel < bitmap.pixelsWide; ++pixel) {
            std::size_t first = static_cast<std::size_t>(pixel) * bitmap.samplesPerPixel;
            // Alpha is the last sample of its pixel.
            unsigned alpha = sampleAsByte(input, first + bitmap.samplesPerPixel - 1, bitmap.bitsPerSample);
            output.push_back(alpha >= 128 ? 255 : 0);
            for (int sample = 0; sample < colorSamples; ++sample)
                output.push_back(static_cast<unsigned char>(sampleAsByte(input, first + sample, bitmap.bitsPerSample)));
        }
    }
    return output;
}

// The reason for the writer's message: the system's, after what failed when that is not the
// document itself.
std::string writeFailure(const char* what)
{
    // Reads errno, so it belongs straight after the call that failed.
    return what ? std::string(what) + ": " + std::strerror(errno) : std::string(std::strerror(errno));
}

// Raises NSFileHandleOperationException when a write fails.
void writeAll(int descriptor, std::string_view bytes, const char* what = nullptr)
{
    // One write may accept only part of the bytes, so the rest is offered again. An interrupted
    // call is retried, and a write that accepts nothing counts as a failure so that the loop
    // cannot run forever.
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            NSException::raise(NSFileHandleOperationException, writeFailure(what));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

// The finished pages of a document written out later, in a file that has no name: it goes away
// when closed, also when the process dies.
class DPSPostScriptContext::Spool {
public:
    // If no file can be opened this raises, and the destructor does not run, so close never sees
    // an invalid descriptor.
    Spool() : _descriptor(openUnnamed()) {}
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    ~Spool() { ::close(_descriptor); }

    void append(std::string_view bytes) { writeAll(_descriptor, bytes, "the temporary file of the pages"); }

    // The pages from the start, a piece at a time.
    void readBack(const std::function<void(std::string_view)>& take) const
    {
        std::vector<char> buffer(std::size_t(1) << 20);
        for (off_t offset = 0;;) {
            // pread takes its own offset and leaves the descriptor's position alone, so the pages
            // are read from the start although that position stands at the end after appending.
            ssize_t count = ::pread(_descriptor, buffer.data(), buffer.size(), offset);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                NSException::raise(NSFileHandleOperationException, writeFailure("the temporary file of the pages"));
            if (count == 0)
                return;
            // The view points into the reused buffer and is good only during the call.
            take({buffer.data(), static_cast<std::size_t>(count)});
            offset += count;
        }
    }

private:
    static int openUnnamed()
    {
        const char* variable = std::getenv("TMPDIR");
        // An empty TMPDIR is treated like an unset one.
        std::string folder = variable && *variable ? variable : "/tmp";
        // With O_TMPFILE the path names the folder to hold the file, not the file itself.
        int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor >= 0)
            return descriptor;
        // Where the file system has no unnamed files: a named one, removed at once.
        std::string pattern = folder + "/QLPages.XXXXXX";
        // mkostemp writes the chosen name into the pattern, which is then the name to unlink.
        descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor < 0)
            NSException::raise(NSFileHandleOperationException,
                               "cannot make a temporary file of the pages in " + folder + ": " + std::strerror(errno));
        ::unlink(pattern.c_str());
        // The open descriptor keeps the file's contents alive after its name is gone.
        return descriptor;
    }

    int _descriptor;
};

// A font as the document setup defines it.
struct DPSPostScriptContext::FontPlan {
    std::string name;
    // The name the pages select the font by, such as QLF1.
    std::string alias;
    // Borrowed from the font resources; null keeps the font's own encoding.
    const DPSEncodingVector* encoding = nullptr;
    // The font program as PFA text, empty when none is put in the document.
    std::string program;
};

DPSPostScriptContext::DPSPostScriptContext() = default;

DPSPostScriptContext::~DPSPostScriptContext() = default;

// The operators fetch their output here, so this one check keeps marks from landing between pages.
std::string& DPSPostScriptContext::page()
{
    if (!_inPage)
        NSException::raise(NSInternalInconsistencyException, "PostScript output: drawing outside a page");
    return _pages;
}

// PostScript is postfix, so the operands come first: {10, 20} with "m" writes "10 20 m" on a line
// of its own.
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
    // Built by appending: GCC 12 at -O3 warns falsely about concatenations of temporaries here.
    auto appendSize = [&media](std::string& text) {
        text += number(media.size.width);
        text += 'x';
        text += number(media.size.height);
    };
    std::string name;
    // A name that cannot stand in a comment is replaced by the size, for instance 612x792.
    if (ql::isPlainPostScriptName(media.name))
        name = media.name;
    else
        appendSize(name);
    for (const Media& known : _media) {
        if (known.name != name)
            continue;
        // For A4 at 595 by 842 and then 842 by 595, the second is listed as A4_842x595. That entry
        // comes after the plain A4, so when the turned size returns, the loop meets A4, changes
        // the name and finds the entry later in the same pass.
        if (known.width == media.size.width && known.height == media.size.height)
            return known.name;
        // One name, another size (the same paper turned round among them, since every page is
        // drawn upright on paper of its own size): the DSC media list needs a name of its own.
        name += '_';
        appendSize(name);
    }
    _media.push_back({name, media.size.width, media.size.height});
    return _media.back().name;
}

void DPSPostScriptContext::beginPage(const DPSPageMedia& media)
{
    if (_inPage || _finished)
        NSException::raise(NSInternalInconsistencyException, "PostScript output: a page is open or the document is finished");
    // Written as a negated comparison so that NaN is refused as well as zero and negative sizes.
    if (!(media.size.width > 0) || !(media.size.height > 0))
        NSException::raise(NSInternalInconsistencyException, "PostScript output: a page needs a positive size");
    if (_pageCount == 0)
        _firstOrientation = media.orientation;
    // At the second page _pages holds exactly the first one, whose length serves as the estimate,
    // so this has to run before the count goes up and new text is added.
    if (_pageCount == 1)
        reserveForExpectedPages();
    ++_pageCount;
    _largestWidth = std::max<double>(_largestWidth, media.size.width);
    _largestHeight = std::max<double>(_largestHeight, media.size.height);
    resetGraphicsState();
    // Must be set before QLpagesize is written below, since writeOperator raises outside a page.
    _inPage = true;

    std::string ordinal = number(_pageCount);
    _pages += "%%Page: " + ordinal + " " + ordinal + "\n";
    _pages += "%%PageMedia: " + mediaNameForPage(media) + "\n";
    _pages += std::string("%%PageOrientation: ") + orientationName(media.orientation) + "\n";
    _pages += "%%PageBoundingBox: 0 0 " + ceilingNumber(media.size.width) + " " + ceilingNumber(media.size.height) + "\n";
    _pages += "%%BeginPageSetup\n";
    writeOperator({media.size.width, media.size.height}, "QLpagesize");
    // The save follows the page size, so the restore in endPage drops what the page changed and
    // still leaves its paper in force for showpage.
    _pages += "/QLpageState save def\n%%EndPageSetup\n";
}

// Calling this again keeps the existing file. Pages gathered before the call go to it with the
// next endPage.
void DPSPostScriptContext::spoolPages()
{
    if (!_spool)
        _spool = std::make_shared<Spool>();
}

void DPSPostScriptContext::reserveForExpectedPages()
{
    // Twice the estimate: room that is never written to costs address space, not memory, and
    // later pages may be fuller than the first.
    constexpr std::size_t kMargin = 2;
    constexpr std::size_t kMostReserved = std::size_t(1) << 30;
    // With a spool the text is cleared after each page, so a large reservation would serve
    // nothing.
    if (_expectedPageCount <= 1 || _spool)
        return;
    // A first page of 40,000 bytes with 100 pages expected reserves 8,000,000 bytes, and never
    // more than 1 GiB.
    std::size_t estimate = _pages.size() * static_cast<std::size_t>(_expectedPageCount) * kMargin;
    _pages.reserve(std::min(estimate, kMostReserved));
}

void DPSPostScriptContext::endPage()
{
    // Does nothing without an open page, which lets finishDocument call it in either case.
    if (!_inPage)
        return;
    _pages += "QLpageState restore\nshowpage\n%%PageTrailer\n";
    _inPage = false;
    resetGraphicsState();
    // The page goes out complete, so _pages holds no more than the page being drawn from then on.
    if (_spool) {
        _spool->append(_pages);
        _pages.clear();
    }
}

Ref<NSData> DPSPostScriptContext::endDocument()
{
    Ref<NSMutableData> document = NSMutableData::data();
    endDocumentAppendingTo(*document);
    return document;
}

// Closes a page left open and bars new ones, then returns everything that stands before the first
// page. It leaves the pages where they are for the caller to write after it.
std::string DPSPostScriptContext::finishDocument()
{
    endPage();
    _finished = true;
    std::vector<FontPlan> fonts;
    // Order of first use, so the setup lists fonts the same way for the same drawing.
    for (const std::string& name : _fontsInOrder) {
        FontPlan plan {name, _fontAliases[name], nullptr, {}};
        if (_fontResources) {
            plan.encoding = _fontResources->encodingForFont(name);
            if (Ref<NSData> program = _fontResources->fontProgramForFont(name)) {
                // A program that cannot be converted is logged and left empty, and the font is
                // then treated as one the printer has; the document is still finished.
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
    return opening;
}

// The "end" here closes the QLdict that setup opened with "begin"; in between, the pages find
// their short procedure names.
constexpr const char* kTrailer = "%%Trailer\nend\n%%EOF\n";

void DPSPostScriptContext::endDocumentAppendingTo(NSMutableData& data)
{
    std::string opening = finishDocument();
    // The order is opening, spooled pages, then _pages, which endPage has left empty if the last
    // page went to the spool.
    if (_spool) {
        std::string& output = data.storage();
        output += opening;
        _spool->readBack([&output](std::string_view pages) { output += pages; });
        output += _pages;
        output += kTrailer;
        _pages = std::string();
        _spool = nullptr;
        return;
    }
    // The pages, by far the most of the document, become its bytes where they are, with the
    // opening put before them, rather than being copied after it.
    _pages.insert(0, opening);
    _pages += kTrailer;
    std::string& output = data.storage();
    // Empty data takes over the buffer by a swap. Data that already holds bytes keeps them, and
    // the document is copied in after them.
    if (output.empty())
        output.swap(_pages);
    else
        output += _pages;
    _pages = std::string();
}

// Sends the document out in pieces, so spooled pages never sit in memory together. The descriptor
// stays open for the caller, and a failed write raises with part of the document already written.
void DPSPostScriptContext::endDocumentWritingTo(int fileDescriptor)
{
    std::string opening = finishDocument();
    writeAll(fileDescriptor, opening);
    if (_spool)
        _spool->readBack([fileDescriptor](std::string_view pages) { writeAll(fileDescriptor, pages); });
    writeAll(fileDescriptor, _pages);
    writeAll(fileDescriptor, kTrailer);
    _pages = std::string();
    _spool = nullptr;
}

std::string DPSPostScriptContext::header(const std::vector<FontPlan>& fonts) const
{
    std::string text = "%!PS-Adobe-3.0\n";
    text += "%%Creator: " + ql::DSCText(_creator) + "\n";
    if (!_title.empty())
        text += "%%Title: " + ql::DSCText(_title) + "\n";
    // Level 3 is claimed only if an image with alpha was drawn, as that is what sets the flag.
    text += _usesLevel3 ? "%%LanguageLevel: 3\n" : "%%LanguageLevel: 2\n";
    text += "%%Pages: " + number(_pageCount) + "\n";
    text += "%%PageOrder: Ascend\n";
    text += "%%BoundingBox: 0 0 " + ceilingNumber(_largestWidth) + " " + ceilingNumber(_largestHeight) + "\n";
    text += std::string("%%Orientation: ") + orientationName(_firstOrientation) + "\n";
    // The first entry carries the comment's keyword and later ones continue it with %%+; the
    // resource list below uses the same switch.
    std::string prefix = "%%DocumentMedia: ";
    for (const Media& media : _media) {
        text += prefix + media.name + " " + number(media.width) + " " + number(media.height) + " 0 () ()\n";
        prefix = "%%+ ";
    }
    // Fonts whose names cannot be written in a comment are still drawn, but not listed.
    prefix = "%%DocumentNeededResources: ";
    for (const FontPlan& font : fonts) {
        // A font without an embedded program has to come from the printer, so it is listed as
        // needed; those with one are listed as supplied.
        if (font.program.empty() && ql::isPlainPostScriptName(font.name)) {
            text += prefix + "font " + font.name + "\n";
            prefix = "%%+ ";
        }
    }
    text += "%%DocumentSuppliedResources: procset QuilloraDPS 1 0\n";
    // The procedure set has already opened this list, so each font is a continuation line.
    for (const FontPlan& font : fonts)
        if (!font.program.empty() && ql::isPlainPostScriptName(font.name))
            text += "%%+ font " + font.name + "\n";
    text += "%%EndComments\n";
    return text;
}

std::string DPSPostScriptContext::setup(const std::vector<FontPlan>& fonts) const
{
    std::string text = "%%BeginSetup\nQLdict begin\n";
    // Encodings are told apart by address, so fonts given the same vector share one array in the
    // document.
    std::vector<const DPSEncodingVector*> encodings;
    for (const FontPlan& font : fonts) {
        if (font.encoding && std::find(encodings.begin(), encodings.end(), font.encoding) == encodings.end())
            encodings.push_back(font.encoding);
    }
    for (std::size_t index = 0; index < encodings.size(); ++index) {
        text += "/QLEncoding" + number(index + 1) + " [";
        for (int code = 0; code < 256; ++code) {
            // The line breaks before codes 0, 8, 16 and so on, giving 32 lines of eight names.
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
        // Defines the alias after the program, since QLdefinefont looks the font up by its own
        // name. A line reads "/QLF1 /Helvetica QLEncoding1 QLdefinefont".
        text += "/" + font.alias + " ";
        ql::appendPostScriptName(text, font.name);
        // A null encoding was never added to the list, so the search ends without a match and
        // "null" is written, which keeps the font's own.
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
    // The space after the last number becomes the closing bracket, as in "[1 0 0 1 5 6] concat".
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
    // Text often selects the same font again, so the last alias is kept and the map lookup
    // skipped.
    if (fontName != _lastFontName) {
        // The number is worked out before the insertion, so the first font gets QLF1. A font
        // already known keeps its alias.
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
    // Painting would also have used up the path, so it is cleared here; otherwise it would run
    // into the next one.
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
    // rectfill takes its rectangle as operands and leaves the current path alone, so there is
    // nothing to clear.
    if (paintsNothing())
        return;
    writeOperator({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}, "rectfill");
}

void DPSPostScriptContext::backendShow(std::string_view bytes)
{
    std::string& output = page();
    ql::appendPostScriptString(output, bytes);
    // Unpainted text still moves the current point by its width, so that text shown after it keeps
    // its place.
    output += paintsNothing() ? " QLskip\n" : " sh\n";
}

namespace {

const char* deviceSpaceName(int colorSamples)
{
    return colorSamples == 1 ? "/DeviceGray" : colorSamples == 3 ? "/DeviceRGB" : "/DeviceCMYK";
}

// The dictionary entries of an image of the size, its rows stored top first, which the image
// matrix turns the right way up.
std::string imageEntries(double wide, double high, int bits)
{
    // The negative height turns the image over: the top of the unit square, y = 1, maps to -high +
    // high = 0, the first row stored.
    return "/ImageType 1 /Width " + number(wide) + " /Height " + number(high) + " /BitsPerComponent " + number(bits)
        + " /ImageMatrix [" + number(wide) + " 0 0 " + number(-high) + " 0 " + number(high) + "]";
}

} // namespace

// Samples are LZW-compressed and JPEG data stays as it is (DCTDecode): both filters are
// Level 2, and a photo costs about its file's size instead of its decoded size.
void DPSPostScriptContext::backendDrawBitmap(NSRect rect, const DPSBitmap& bitmap)
{
    if (paintsNothing())
        return;
    double wide = bitmap.pixelsWide;
    double high = bitmap.pixelsHigh;
    writeOperator({}, "q");
    // Maps the unit square, in which the image is drawn, onto the rectangle. The "q" before it
    // confines the change to this image.
    backendConcat({rect.size.width, 0, 0, rect.size.height, rect.origin.x, rect.origin.y});
    // JPEG data takes the plain path even if alpha is flagged, because its samples are not
    // unpacked here. writeMaskedImage writes the closing "Q" itself.
    if (bitmap.hasAlpha && !bitmap.isJPEG) {
        writeMaskedImage(bitmap, wide, high);
        return;
    }
    std::vector<unsigned char> encoded;
    // The span owns nothing: it views the bitmap's bytes or the encoded vector, which is declared
    // outside the block below so that it lives long enough.
    std::span<const unsigned char> data = bitmap.data;
    if (!bitmap.isJPEG) {
        encoded = ql::LZWEncoded(imageSamples(bitmap));
        data = encoded;
    }
    int colorSamples = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    std::string& output = page();
    output += deviceSpaceName(colorSamples);
    // The depth is capped at 8 just as in imageSamples, so the dictionary matches the data.
    output += " setcolorspace\n<< " + imageEntries(wide, high, std::min(bitmap.bitsPerSample, 8)) + " /Decode [";
    // "1 0" reads a sample backwards, so 255 counts as no ink for data stored inverted.
    for (int sample = 0; sample < colorSamples; ++sample)
        output += bitmap.invertedCMYK ? "1 0 " : "0 1 ";
    output += "] /DataSource currentfile /ASCII85Decode filter ";
    output += bitmap.isJPEG ? "/DCTDecode" : "/LZWDecode";
    output += " filter >> image\n";
    // The filters read from the document itself, so the data must follow the "image" line
    // directly.
    ql::appendASCII85(output, data);
    output += "\nQ\n";
}

// An image with alpha: its colours painted through a mask of the pixels at least half opaque
// (ImageType 3, each pixel's mask sample first), which needs Level 3.
void DPSPostScriptContext::writeMaskedImage(const DPSBitmap& bitmap, double wide, double high)
{
    // The header reads this when the document is finished, which works because it is built after
    // the pages.
    _usesLevel3 = true;
    int colorSamples = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    std::vector<unsigned char> encoded = ql::LZWEncoded(maskedImageSamples(bitmap));
    std::string& output = page();
    output += deviceSpaceName(colorSamples);
    // Always 8 bits, since maskedImageSamples widens or narrows each sample to a byte.
    output += " setcolorspace\n<< /ImageType 3 /InterleaveType 1\n/DataDict << " + imageEntries(wide, high, 8) + " /Decode [";
    for (int sample = 0; sample < colorSamples; ++sample)
        output += "0 1 ";
    // "1 0" decodes a mask sample of 255 to 0, the value that lets a pixel be painted, so the
    // opaque pixels show.
    output += "] /DataSource currentfile /ASCII85Decode filter /LZWDecode filter >>\n/MaskDict << "
        + imageEntries(wide, high, 8) + " /Decode [1 0] >>\n>> image\n";
    ql::appendASCII85(output, encoded);
    output += "\nQ\n";
}

void DPSPostScriptContext::backendDrawEncapsulatedPostScript(NSRect rect, NSRect boundingBox,
                                                             std::string_view postScript)
{
    if (paintsNothing())
        return;
    // The bounding box must have a width and height other than zero, as both are divisors.
    double scaleX = rect.size.width / boundingBox.size.width;
    double scaleY = rect.size.height / boundingBox.size.height;
    writeOperator({}, "QLbeginEPS");
    // Moves the box's corner onto the rectangle's. A box at (10,20) of 100 by 200 drawn in (0,0)
    // of 50 by 100 has scale 0.5 and offset (-5,-10), so (10,20) lands on (0,0).
    backendConcat({scaleX, 0, 0, scaleY, rect.origin.x - boundingBox.origin.x * scaleX,
                   rect.origin.y - boundingBox.origin.y * scaleY});
    // The clip is given in the file's own coordinates, so it has to come after the concat.
    writeOperator({boundingBox.origin.x, boundingBox.origin.y, boundingBox.size.width, boundingBox.size.height},
                  "rectclip");
    std::string& output = page();
    output += "%%BeginDocument: embedded.eps\n";
    output += postScript;
    // The closing comment is recognised only at the start of a line, so one is ended here if the
    // file did not end its last.
    if (!postScript.empty() && postScript.back() != '\n' && postScript.back() != '\r')
        output += '\n';
    // QLendEPS restores the state saved by QLbeginEPS, which also undoes the concat and the clip,
    // so no "Q" is written.
    output += "%%EndDocument\nQLendEPS\n";
}
