#include "engine/images/QLJPEGReader.h"

#include "engine/images/ImageSizeLimits.h"

#include <csetjmp>
#include <cstring>
#include <functional>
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
        return Value::ofObject(fileTypeList({"jpg", "JPG", "jpeg"}));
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
    _jpegger = std::make_unique<ql::JPEGDecompressor>();
    ql::JPEGDecompressor& state = *_jpegger;
    state.jpegger.err = jpeg_std_error(&state.error);
    state.error.error_exit = exitWithError;
    state.error.output_message = outputWarning;
    state.jpegger.client_data = &state;
    state.warn = [this](const char* message) { logWarning(message); };
    callLibrary([&] { jpeg_create_decompress(&state.jpegger); });
    state.jpegger.mem->max_memory_to_use = maximumLibraryMemory;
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

void QLJPEGReader::readHeader()
{
    if (_failure)
        throw *_failure;
    if (_headerGood)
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
        callLibrary([&] { jpeg_start_decompress(&jpegger); });
    } catch (const NSException& exception) {
        _failure = exception;
        throw;
    }
    _headerGood = true;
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
    return static_cast<int>(_jpegger->jpegger.output_width);
}

int QLJPEGReader::pixelsHigh()
{
    readHeader();
    return static_cast<int>(_jpegger->jpegger.output_height);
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
    readHeader();
    try {
        Ref<NSMutableData> bitmap = NSMutableData::dataWithLength(
            ql::checkedBitmapByteCount(static_cast<unsigned>(pixelsWide()), static_cast<unsigned>(pixelsHigh()),
                                       static_cast<unsigned>(bitsPerPixel())));
        decodeRows(*bitmap);
        callLibrary([&] { jpeg_finish_decompress(&_jpegger->jpegger); });
        _outputdata = bitmap;
    } catch (const NSException& exception) {
        _failure = exception;
        throw;
    }
    _inputdata = nullptr;
    return _outputdata;
}

void QLJPEGReader::decodeRows(NSMutableData& bitmap)
{
    jpeg_decompress_struct& jpegger = _jpegger->jpegger;
    std::size_t rowBytes = bytesPerRow();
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
