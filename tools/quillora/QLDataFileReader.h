// QLDataFileReader: reads the data a report is filled with from a file: JSON (objects, arrays,
// strings, numbers, booleans; null leaves the key out; {"$date": "ISO 8601 text"} is a date) or
// an old-style property list (".plist").
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

#include <string>
#include <string_view>

class QLDataFileReader {
public:
    // Raises NSGenericException naming the file and the problem when it cannot be read.
    static Ref<NSObject> objectsFromFile(const std::string& path);
    // The data of a file at that path: its extension chooses the format, and messages name it.
    static Ref<NSObject> objectsFromData(const NSData& data, const std::string& path);
    static Ref<NSObject> objectsFromJSONText(std::string_view text, const std::string& path);
};
