// What the image-reader fuzz targets share: bytes are decoded by a reader, and either it raises an
// NSException or its bitmap keeps the reader contract (rows of bytesPerRow, a colour map of
// 3 × 2^bitsPerPixel bytes for indexed pixels). Anything else stops the fuzzer.
#pragma once

#include "engine/images/QLImageReader.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Initialises the reader with the bytes; NO when it raises. The engine's log is silenced.
inline bool initialiseImageReader(QLImageReader& reader, const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        NSLogSetSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    try {
        reader.initWithData(NSData::dataWithBytes(data, size));
        return true;
    } catch (const NSException&) {
        return false;
    }
}

// Pictures larger than this are only sized, not decoded: decoding them takes seconds and tests
// nothing a small picture does not.
inline constexpr std::size_t fuzzedBitmapByteLimit = std::size_t(256) << 10;

inline void checkImageBitmap(QLImageReader& reader)
{
    try {
        if (reader.bytesPerRow() * static_cast<std::size_t>(reader.pixelsHigh()) > fuzzedBitmapByteLimit)
            return;
        Ref<NSData> bitmap = reader.bitmapData();
        if (!bitmap || bitmap->length() != reader.bytesPerRow() * static_cast<std::size_t>(reader.pixelsHigh()))
            std::abort();
        if (!reader.usesIndexedColor())
            return;
        Ref<NSData> map = reader.colorMap();
        if (!map || map->length() != std::size_t(3) << reader.bitsPerPixel())
            std::abort();
    } catch (const NSException&) {
    }
}
