// TIFFNSDataStream: image bytes opened read-only as a TIFF file through libtiff's client
// procedures. libtiff reports its errors to this stream alone; they are raised once the library
// call has returned, so no C++ exception unwinds through libtiff. Closing the stream closes the
// libtiff handle, then frees the stream.
#pragma once

#include "platform/foundation/NSData.h"

#include <cstdint>

struct tiff;

namespace ql {

class TIFFNSDataStream {
public:
    // Opens the data; raises "TIFF error" when libtiff refuses it.
    explicit TIFFNSDataStream(Ref<NSData> data);
    ~TIFFNSDataStream();
    TIFFNSDataStream(const TIFFNSDataStream&) = delete;
    TIFFNSDataStream& operator=(const TIFFNSDataStream&) = delete;

    tiff* handle() const { return _tiff; }

    // Runs one libtiff call and answers its result; an error the library reported meanwhile is
    // raised: "TIFF error" with "module : message".
    template <class Call>
    auto call(Call libraryCall) -> decltype(libraryCall())
    {
        auto result = libraryCall();
        raisePendingError();
        return result;
    }
    void raisePendingError();

    // The client procedures libtiff calls (through the functions in the .cpp file).
    std::size_t read(void* buffer, std::size_t count);
    // From the start (0), the current position (1) or the end (2); a position beyond the end
    // stops at the end. -1 for another origin or a position before the start.
    std::int64_t seek(std::int64_t offset, int origin);
    std::uint64_t size() const { return _data->length(); }
    const NSData& data() const { return *_data; }
    // Only the first failure is kept: later ones are usually its consequences.
    void recordLibraryError(const char* module, const char* message);
    void recordWriteAttempt();

private:
    enum class Failure { None, Library, Write };

    Ref<NSData> _data;
    std::uint64_t _position = 0;
    tiff* _tiff = nullptr;
    Failure _failure = Failure::None;
    char _module[64] {};
    char _message[512] {};
};

}
