// Fuzz target of the RTF reader and of the engine's turning its fonts and colours into its own.
#include "engine/EngineClasses.h"
#include "engine/report/QLRTFText.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRTFReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        ql::registerEngineClasses();
        NSLogSetSink([](const std::string&) {});
        return true;
    }();
    (void)initialised;

    Ref<NSData> bytes = NSData::dataWithBytes(data, size);
    try {
        NSRTFReader::attributedStringWithRTF(*bytes);
        ql::attributedStringWithRTFData(*bytes);
    } catch (const NSException&) {
    }
    return 0;
}
