#include "engine/pdf/writer/NSData+PDFEncoding.h"
#include "platform/foundation/NSException.h"

#include <libdeflate.h>

#include <new>

namespace ql::pdf {

namespace {

// zlib's default level: about the same size, in a fraction of the time.
constexpr int compressionLevel = 6;

// One compressor per thread: a compressor keeps its tables between calls and is not shared.
libdeflate_compressor* threadCompressor()
{
    struct Compressor {
        libdeflate_compressor* compressor = libdeflate_alloc_compressor(compressionLevel);
        ~Compressor() { libdeflate_free_compressor(compressor); }
    };
    thread_local Compressor owned;
    if (!owned.compressor)
        owned.compressor = libdeflate_alloc_compressor(compressionLevel);
    if (!owned.compressor)
        throw std::bad_alloc();
    return owned.compressor;
}

} // namespace

std::string flateCompressedBytes(std::string_view bytes)
{
    libdeflate_compressor* compressor = threadCompressor();
    // Compressed into room for the worst case, kept per thread, then copied at its own size: a
    // file keeps every page's result until it is written.
    thread_local std::string room;
    room.resize(libdeflate_zlib_compress_bound(compressor, bytes.size()));
    // The bound always suffices; libdeflate answers 0 only when the room is short.
    std::size_t length = libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), room.data(), room.size());
    if (length == 0)
        throw std::bad_alloc();
    return room.substr(0, length);
}

Ref<NSData> flateCompressedData(const NSData& data)
{
    try {
        return make<NSData>(flateCompressedBytes(data.view()));
    } catch (const std::bad_alloc&) {
        NSException::raiseFormat("Internal Compressor Error", "Error compressing data.  Input length = %d", data.length());
    }
}

} // namespace ql::pdf
