// QLDataFileReader: reads the data a report is filled with from a file: JSON (objects, arrays,
// strings, numbers, booleans; null leaves the key out; {"$date": "ISO 8601 text"} is a date) or
// an old-style property list (".plist").
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

class QLDataFileReader {
public:
    // The most bytes a data file may hold: some 450,000 table rows, far beyond what a report
    // shows, whose objects already take a gigabyte. A larger file (or a device such as /dev/zero)
    // ends the command at once instead of filling the memory.
    static constexpr std::size_t maximumFileSize = std::size_t(64) << 20;

    // Starts reading the file at that path on a thread of its own, which reads its bytes and
    // takes JSON apart into tokens while the caller does other work; objects() then makes the
    // objects on the caller's thread. Only bytes and tokens cross between the threads.
    explicit QLDataFileReader(std::string path);
    ~QLDataFileReader();
    QLDataFileReader(const QLDataFileReader&) = delete;
    QLDataFileReader& operator=(const QLDataFileReader&) = delete;
    // The file's objects, once; raises as objectsFromFile does.
    Ref<NSObject> objects();

    // Raises NSGenericException naming the file and the problem when it cannot be read or is
    // larger than maximumFileSize.
    static Ref<NSObject> objectsFromFile(const std::string& path);
    // The data of a file at that path: its extension chooses the format, and messages name it.
    static Ref<NSObject> objectsFromData(const NSData& data, const std::string& path);
    static Ref<NSObject> objectsFromJSONText(std::string_view text, const std::string& path);

private:
    struct Reading;
    std::unique_ptr<Reading> _reading;
    std::thread _thread;
};
