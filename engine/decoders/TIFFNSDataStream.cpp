/*
 * Lets libtiff read a TIFF from bytes in memory. The constructor hands libtiff this object's
 * address, both as client handle and as user data of the error handlers, and the free functions
 * below cast it back to reach the stream. Handlers and procedures merely note the first failure in
 * the stream. raisePendingError turns that note into an exception once control is back from
 * libtiff, so a libtiff call made outside call() has to be followed by it.
 */
#include "engine/decoders/TIFFNSDataStream.h"

#include "engine/images/ImageSizeLimits.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include <tiffio.h>

namespace ql {

namespace {

TIFFNSDataStream& streamOf(thandle_t handle)
{
    return *static_cast<TIFFNSDataStream*>(handle);
}

tmsize_t readProcedure(thandle_t handle, void* buffer, tmsize_t count)
{
    // A negative count would become a huge size_t in the cast below.
    if (count <= 0)
        return 0;
    return static_cast<tmsize_t>(streamOf(handle).read(buffer, static_cast<std::size_t>(count)));
}

tmsize_t writeProcedure(thandle_t handle, void*, tmsize_t)
{
    // -1 tells libtiff that the write failed; the exception itself waits for raisePendingError.
    streamOf(handle).recordWriteAttempt();
    return -1;
}

toff_t seekProcedure(thandle_t handle, toff_t offset, int origin)
{
    // toff_t is unsigned: an offset of -8 from the end arrives as 2^64 - 8, and the cast turns it
    // back into -8.
    std::int64_t position = streamOf(handle).seek(static_cast<std::int64_t>(offset), origin);
    return position < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(position);
}

int closeProcedure(thandle_t)
{
    return 0;
}

toff_t sizeProcedure(thandle_t handle)
{
    return streamOf(handle).size();
}

// The stream keeps the data alive while libtiff reads it in place.
int mapProcedure(thandle_t handle, void** base, toff_t* size)
{
    const NSData& data = streamOf(handle).data();
    // With 0 libtiff does without a mapping and goes through readProcedure instead.
    if (data.length() == 0)
        return 0;
    *base = const_cast<unsigned char*>(data.bytes());
    *size = data.length();
    return 1;
}

void unmapProcedure(thandle_t, void*, toff_t)
{
}

// Called from inside libtiff: records the error and lets the library return normally.
int errorHandler(TIFF*, void* userData, const char* module, const char* format, va_list arguments)
{
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    static_cast<TIFFNSDataStream*>(userData)->recordLibraryError(module, message);
    // A nonzero answer marks the message as handled, so libtiff does not pass it on to its global
    // handler as well.
    return 1;
}

// Warnings (unknown tags, odd but readable fields) are no problem of the picture's reader.
int warningHandler(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

void copyText(char* target, std::size_t capacity, const char* text)
{
    std::snprintf(target, capacity, "%s", text ? text : "");
}

}

TIFFNSDataStream::TIFFNSDataStream(Ref<NSData> data)
    : _data(std::move(data))
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        NSException::raise(NSMallocException, "TIFF: out of memory");
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningHandler, this);
    // Sizes declared in a damaged file then fail inside libtiff instead of requesting that much
    // memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(maximumBitmapByteCount));
    _tiff = TIFFClientOpenExt("unnamed", "r", this, readProcedure, writeProcedure, seekProcedure, closeProcedure,
                              sizeProcedure, mapProcedure, unmapProcedure, options);
    // libtiff has taken over the settings by now, so the options are freed whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(options);
    if (_tiff)
        return;
    // Prefers libtiff's own reason; the general message below serves when the open failed without
    // reporting one.
    raisePendingError();
    NSException::raise("TIFF error", "unnamed : Cannot open TIFF data");
}

TIFFNSDataStream::~TIFFNSDataStream()
{
    // Closing calls back into the procedures above, so it has to happen here, while _data and the
    // other members still exist.
    if (_tiff)
        TIFFClose(_tiff);
}

void TIFFNSDataStream::raisePendingError()
{
    // Cleared before raising, so one failure is raised once and a later call starts clean. The two
    // text buffers keep their contents for the message.
    Failure failure = std::exchange(_failure, Failure::None);
    if (failure == Failure::Library)
        NSException::raiseFormat("TIFF error", "%s : %s", _module, _message);
    if (failure == Failure::Write)
        NSException::raise(NSGenericException, "attempt to write to read-only TIFF stream");
}

std::size_t TIFFNSDataStream::read(void* buffer, std::size_t count)
{
    // Cannot wrap below zero, since seek and read keep _position at or below the length. With 100
    // bytes and position 90, a request for 20 yields 10.
    std::uint64_t available = _data->length() - _position;
    std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(count, available));
    std::memcpy(buffer, _data->bytes() + _position, length);
    _position += length;
    return length;
}

std::int64_t TIFFNSDataStream::seek(std::int64_t offset, int origin)
{
    auto length = static_cast<std::int64_t>(_data->length());
    std::int64_t base;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(_position);
        break;
    case SEEK_END:
        base = length;
        break;
    default:
        return -1;
    }
    // Offsets come from the file: the sum must not overflow.
    std::int64_t target = offset > 0 && base > INT64_MAX - offset ? length : base + offset;
    // 120 bytes before the end of 100 gives -20: the seek fails and _position stays where it was.
    if (target < 0)
        return -1;
    _position = static_cast<std::uint64_t>(std::min(target, length));
    return static_cast<std::int64_t>(_position);
}

void TIFFNSDataStream::recordLibraryError(const char* module, const char* message)
{
    if (_failure != Failure::None)
        return;
    _failure = Failure::Library;
    copyText(_module, sizeof _module, module);
    copyText(_message, sizeof _message, message);
}

void TIFFNSDataStream::recordWriteAttempt()
{
    if (_failure == Failure::None)
        _failure = Failure::Write;
}

}
