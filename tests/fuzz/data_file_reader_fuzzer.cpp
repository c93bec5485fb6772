// Fuzz target of the command's data-file reader: the first byte chooses JSON or a property list,
// the rest is the file. Any input either raises NSException or gives objects.
#include "platform/foundation/NSException.h"
#include "tools/quillora/QLDataFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* path = data[0] & 1 ? "Fuzz.plist" : "Fuzz.json";
    try {
        QLDataFileReader::objectsFromData(*NSData::dataWithBytes(data + 1, size - 1), path);
    } catch (const NSException&) {
    }
    return 0;
}
