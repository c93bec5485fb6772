#include "engine/images/QLJPEGReader.h"

#include "engine/images/ImageSizeLimits.h"

#include <csetjmp>
#include <cstring>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace ql {

// libjpeg's state for one reader. The library's fatal-error exit jumps back to the frame that
// entered the library (QLJPEGReader::callLibrary), so no C++ exception ever unwinds through
// libjpeg's own frames.
struct JPEGDecompressor {
    jpeg_decompress_struct jpegger {};
    jpeg_error_mgr error {};
    jpeg_source_mgr source {};
    jpeg_progress_mgr progress {};
    std::jmp_buf jump {};
    char message[JMSG_LENGTH_MAX] {};
    // The bytes not yet handed to the library; not retained: the reader keeps them.
    const NSData* pendingData = nullptr;
    // The substitute end-of-image marker supplied when the library wants more than there is.
    JOCTET endOfImage[2] {};
    std::function<void(const char* message)> warn;
};

}

namespace {

// Progressive files normally have about ten scans; a file with thousands of tiny ones would
// keep the decoder busy for minutes.
constexpr int maximumScanCount = 1000;
// libjpeg's own buffers (whole-image coefficients of progressive files) stay below this.
constexpr long maximumLibraryMemory = 2 * static_cast<long>(ql::maximumBitmapByteCount);

ql::JPEGDecompressor& stateOf(j_common_ptr info)
{
    return *static_cast<ql::JPEGDecompressor*>(info->client_data);
}

[[noreturn]] void exitWithError(j_common_ptr info)
{
    ql::JPEGDecompressor& state = stateOf(info);
    (*info->err->format_message)(info, state.message);
    std::longjmp(state.jump, 1);
}

void outputWarning(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    // Called from inside libjpeg: nothing may unwind from here.
    try {
        stateOf(info).warn(text);
    } catch (...) {
    }
}

void limitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= maximumScanCount)
        return;
    ql::JPEGDecompressor& state = stateOf(info);
    std::strncpy(state.message, "Progressive JPEG with too many scans", sizeof state.message - 1);
    std::longjmp(state.jump, 1);
}

void initSource(j_decompress_ptr)
{
}

// The first fill hands the whole data over at once; a later one means the data ended early, and
// an end-of-image marker lets the picture decode as far as it goes.
boolean fillInputBuffer(j_decompress_ptr info)
{
    ql::JPEGDecompressor& state = stateOf(reinterpret_cast<j_common_ptr>(info));
    if (const NSData* data = state.pendingData) {
        state.pendingData = nullptr;
        if (data->length() == 0)
            ERREXIT(info, JERR_INPUT_EMPTY);
        state.source.next_input_byte = data->bytes();
        state.source.bytes_in_buffer = data->length();
        return TRUE;
    }
    WARNMS(info, JWRN_JPEG_EOF);
    state.endOfImage[0] = 0xFF;
    state.endOfImage[1] = JPEG_EOI;
    state.source.next_input_byte = state.endOfImage;
    state.source.bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    ql::JPEGDecompressor& state = stateOf(reinterpret_cast<j_common_ptr>(info));
    auto bytes = static_cast<std::size_t>(count);
    while (bytes > state.source.bytes_in_buffer) {
        bool handedOver = !state.pendingData;
        bytes -= state.source.bytes_in_buffer;
        state.source.bytes_in_buffer = 0;
        fillInputBuffer(info);
        // Past the end of the data the substitute end-of-image marker stands.
        if (handedOver)
            return;
    }
    state.source.next_input_byte += bytes;
    state.source.bytes_in_buffer -= bytes;
}

void terminateSource(j_decompress_ptr)
{
}

// setjmp needs a frame that is still live when libjpeg jumps: this one. The call runs libjpeg
// only, so no object with a destructor lives between here and the jump.
template <class Call>
[[gnu::noinline]] bool runProtected(ql::JPEGDecompressor& state, Call& call)
{
    if (setjmp(state.jump))
        return false;
    call();
    return true;
}

// The orientation tag (274) of an APP1 "Exif" marker's first directory: 1 to 8, else 1.
int exifOrientation(const jpeg_saved_marker_ptr markers)
{
    for (jpeg_saved_marker_ptr marker = markers; marker; marker = marker->next) {
        const JOCTET* data = marker->data;
        std::size_t length = marker->data_length;
        if (marker->marker != JPEG_APP0 + 1 || length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0)
            continue;
        const JOCTET* tiff = data + 6;
        std::size_t size = length - 6;
        bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
            continue;
        auto read16 = [&](std::size_t at) -> unsigned {
            return little ? tiff[at] | unsigned(tiff[at + 1]) << 8 : unsigned(tiff[at]) << 8 | tiff[at + 1];
        };
        auto read32 = [&](std::size_t at) -> std::uint32_t {
            return little ? read16(at) | std::uint32_t(read16(at + 2)) << 16 : std::uint32_t(read16(at)) << 16 | read16(at + 2);
        };
        std::uint32_t directory = read32(4);
        if (directory > size - 2)
            continue;
        unsigned entries = read16(directory);
        for (unsigned entry = 0; entry < entries; ++entry) {
            std::size_t at = directory + 2 + std::size_t(entry) * 12;
            if (at + 12 > size)
                break;
            if (read16(at) != 274)
                continue;
            unsigned value = read16(at + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// Where the pixel (x, y) of the upright picture lies in the stored one of width w and height h,
// for EXIF orientations 2 to 8.
std::pair<std::size_t, std::size_t> storedPosition(int orientation, std::size_t x, std::size_t y, std::size_t w,
                                                   std::size_t h)
{
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

// Adobe's CMYK files store inverted inks (0 is full ink); their Adobe marker tells them apart.
void convertCMYKRowToRGB(const JSAMPLE* cmyk, unsigned char* rgb, std::size_t pixels, bool inverted)
{
    for (std::size_t pixel = 0; pixel < pixels; ++pixel, cmyk += 4, rgb += 3) {
        unsigned white = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int channel = 0; channel < 3; ++channel) {
            unsigned paper = inverted ? cmyk[channel] : 255u - cmyk[channel];
            rgb[channel] = static_cast<unsigned char>((paper * white + 127) / 255);
        }
    }
}

}

QLJPEGReader::QLJPEGReader() = default;

QLJPEGReader::~QLJPEGReader()
{
    // Safe on a decompressor that was never created: its memory manager is still null.
    if (_jpegger)
        jpeg_destroy_decompress(&_jpegger->jpegger);
}

void QLJPEGReader::setUpClass(Class& record)
{
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [](std::span<const Value>) {
        return Value::ofObject(fileTypeList({"jpg", "JPG", "jpeg", "jpe", "jfif"}));
    });
}

template <class Call>
void QLJPEGReader::callLibrary(Call call)
{
    if (!runProtected(*_jpegger, call))
        NSException::raise("JPEG Library Error", _jpegger->message);
}

void QLJPEGReader::initWithData(const Ref<NSData>& data)
{
    _inputdata = data ? data : NSData::data();
    _fileData = _inputdata;
    _headerRead = false;
    _headerGood = false;
    _scansChecked = false;
    _orientation = 1;
    if (_jpegger)
        jpeg_destroy_decompress(&_jpegger->jpegger);
    _jpegger = std::make_unique<ql::JPEGDecompressor>();
    ql::JPEGDecompressor& state = *_jpegger;
    state.jpegger.err = jpeg_std_error(&state.error);
    state.error.error_exit = exitWithError;
    state.error.output_message = outputWarning;
    state.jpegger.client_data = &state;
    state.warn = [this](const char* message) { logWarning(message); };
    callLibrary([&] { jpeg_create_decompress(&state.jpegger); });
    state.jpegger.mem->max_memory_to_use = maximumLibraryMemory;
    // EXIF data (APP1) for the orientation; at most one marker's length is kept.
    callLibrary([&] { jpeg_save_markers(&state.jpegger, JPEG_APP0 + 1, 0xFFFF); });
    state.pendingData = _inputdata.get();
    state.source.init_source = initSource;
    state.source.fill_input_buffer = fillInputBuffer;
    state.source.skip_input_data = skipInputData;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = terminateSource;
    state.jpegger.src = &state.source;
    state.progress.progress_monitor = limitScans;
    state.jpegger.progress = &state.progress;
}

void QLJPEGReader::readHeaderOnly()
{
    if (_failure)
        throw *_failure;
    if (_headerRead)
        return;
    jpeg_decompress_struct& jpegger = _jpegger->jpegger;
    try {
        callLibrary([&] { jpeg_read_header(&jpegger, TRUE); });
        // libjpeg sizes its own buffers from these: check them first.
        bool grey = jpegger.jpeg_color_space == JCS_GRAYSCALE;
        ql::checkedBitmapByteCount(jpegger.image_width, jpegger.image_height, grey ? 8 : 24);
        if (grey)
            jpegger.out_color_space = JCS_GRAYSCALE;
        else if (jpegger.jpeg_color_space == JCS_CMYK || jpegger.jpeg_color_space == JCS_YCCK)
            jpegger.out_color_space = JCS_CMYK;
        else
            jpegger.out_color_space = JCS_RGB;
    } catch (const NSException& exception) {
        _failure = exception;
        throw;
    }
    _orientation = exifOrientation(jpegger.marker_list);
    _headerRead = true;
}

void QLJPEGReader::readHeader()
{
    readHeaderOnly();
    if (_headerGood)
        return;
    try {
        callLibrary([&] { jpeg_start_decompress(&_jpegger->jpegger); });
    } catch (const NSException& exception) {
        _failure = exception;
        throw;
    }
    _headerGood = true;
}

int QLJPEGReader::orientation()
{
    readHeaderOnly();
    return _orientation;
}

bool QLJPEGReader::isTurned()
{
    return orientation() >= 5;
}

std::optional<QLJPEGReader::CompressedLayout> QLJPEGReader::compressedLayout()
{
    readHeaderOnly();
    const jpeg_decompress_struct& jpegger = _jpegger->jpegger;
    bool knownSpace = jpegger.jpeg_color_space == JCS_GRAYSCALE || jpegger.jpeg_color_space == JCS_YCbCr
                      || jpegger.jpeg_color_space == JCS_RGB || jpegger.jpeg_color_space == JCS_CMYK
                      || jpegger.jpeg_color_space == JCS_YCCK;
    int components = jpegger.num_components;
    if (_orientation != 1 || jpegger.data_precision != 8 || jpegger.arith_code || !knownSpace
        || (components != 1 && components != 3 && components != 4))
        return std::nullopt;
    CompressedLayout layout;
    layout.width = jpegger.image_width;
    layout.height = jpegger.image_height;
    layout.components = components;
    layout.invertedCMYK = components == 4 && jpegger.saw_Adobe_marker;
    layout.progressive = jpegger.progressive_mode;
    if (_outputdata || _scansChecked)
        return layout;
    // Every scan is decoded once into one row, so that a damaged file is told now, as bitmapData
    // would tell it, and not by whoever shows the stored bytes.
    readHeader();
    try {
        std::vector<JSAMPLE> row(std::size_t(_jpegger->jpegger.output_width) * _jpegger->jpegger.output_components);
        JSAMPROW rowPointer = row.data();
        for (JDIMENSION line = 0; line < _jpegger->jpegger.output_height; ++line) {
            JDIMENSION count = 0;
            callLibrary([&] { count = jpeg_read_scanlines(&_jpegger->jpegger, &rowPointer, 1); });
            if (count != 1)
                NSException::raiseFormat(NSGenericException, "Error reading JPEG data.  Found %d scanlines\n", count);
        }
        callLibrary([&] { jpeg_finish_decompress(&_jpegger->jpegger); });
    } catch (const NSException& exception) {
        _failure = exception;
        throw;
    }
    _scansChecked = true;
    return layout;
}

bool QLJPEGReader::decodesCMYK() const
{
    return _jpegger->jpegger.out_color_space == JCS_CMYK;
}

int QLJPEGReader::samplesPerPixel()
{
    readHeader();
    return _jpegger->jpegger.output_components == 1 ? 1 : 3;
}

int QLJPEGReader::pixelsWide()
{
    readHeader();
    return static_cast<int>(isTurned() ? _jpegger->jpegger.output_height : _jpegger->jpegger.output_width);
}

int QLJPEGReader::pixelsHigh()
{
    readHeader();
    return static_cast<int>(isTurned() ? _jpegger->jpegger.output_width : _jpegger->jpegger.output_height);
}

bool QLJPEGReader::isColor()
{
    readHeader();
    return _jpegger->jpegger.out_color_space != JCS_GRAYSCALE;
}

Ref<NSData> QLJPEGReader::bitmapData()
{
    if (_outputdata)
        return _outputdata;
    // compressedLayout decoded the scans once already: decode them again from the start.
    if (_scansChecked)
        initWithData(_fileData);
    readHeader();
    try {
        const jpeg_decompress_struct& jpegger = _jpegger->jpegger;
        std::size_t storedRowBytes = ql::bitmapRowByteCount(jpegger.output_width, std::uint64_t(bitsPerPixel()));
        Ref<NSMutableData> bitmap = NSMutableData::dataWithLength(
            ql::checkedBitmapByteCount(jpegger.output_width, jpegger.output_height, static_cast<unsigned>(bitsPerPixel())));
        decodeRows(*bitmap, storedRowBytes);
        callLibrary([&] { jpeg_finish_decompress(&_jpegger->jpegger); });
        _outputdata = uprightBitmap(bitmap, storedRowBytes);
    } catch (const NSException& exception) {
        _failure = exception;
        throw;
    }
    _inputdata = nullptr;
    return _outputdata;
}

Ref<NSData> QLJPEGReader::uprightBitmap(const Ref<NSMutableData>& stored, std::size_t storedRowBytes)
{
    if (_orientation == 1)
        return stored;
    const jpeg_decompress_struct& jpegger = _jpegger->jpegger;
    std::size_t w = jpegger.output_width;
    std::size_t h = jpegger.output_height;
    std::size_t samples = static_cast<std::size_t>(samplesPerPixel());
    std::size_t rowBytes = bytesPerRow();
    Ref<NSMutableData> upright = NSMutableData::dataWithLength(stored->length());
    const unsigned char* from = stored->bytes();
    unsigned char* to = upright->mutableBytes();
    std::size_t wide = static_cast<std::size_t>(pixelsWide());
    std::size_t high = static_cast<std::size_t>(pixelsHigh());
    for (std::size_t y = 0; y < high; ++y) {
        for (std::size_t x = 0; x < wide; ++x) {
            auto [sx, sy] = storedPosition(_orientation, x, y, w, h);
            std::memcpy(to + y * rowBytes + x * samples, from + sy * storedRowBytes + sx * samples, samples);
        }
    }
    return upright;
}

void QLJPEGReader::decodeRows(NSMutableData& bitmap, std::size_t rowBytes)
{
    jpeg_decompress_struct& jpegger = _jpegger->jpegger;
    bool cmyk = decodesCMYK();
    std::vector<JSAMPLE> cmykRow(cmyk ? std::size_t(jpegger.output_width) * 4 : 0);
    for (JDIMENSION row = 0; row < jpegger.output_height; ++row) {
        unsigned char* target = bitmap.mutableBytes() + row * rowBytes;
        JSAMPROW rowPointer = cmyk ? cmykRow.data() : target;
        JDIMENSION count = 0;
        callLibrary([&] { count = jpeg_read_scanlines(&jpegger, &rowPointer, 1); });
        if (count != 1)
            NSException::raiseFormat(NSGenericException, "Error reading JPEG data.  Found %d scanlines\n", count);
        if (cmyk)
            convertCMYKRowToRGB(cmykRow.data(), target, jpegger.output_width, jpegger.saw_Adobe_marker);
    }
}
