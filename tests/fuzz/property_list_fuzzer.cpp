// Fuzz target of the property-list parser: any text either raises NSException or gives a value
// whose written form reads back as an equal value.
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSStringEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Ref<NSString> text = NSString::stringWithBytes(bytes, NSUTF8StringEncoding);
    if (!text)
        text = NSString::stringWithBytes(bytes, NSNEXTSTEPStringEncoding);
    if (!text)
        return 0;
    Ref<NSObject> value;
    try {
        value = ql::propertyListFromString(*text);
    } catch (const NSException&) {
        return 0;
    }
    if (!value)
        return 0;
    Ref<NSString> written = ql::propertyListDescription(*value);
    Ref<NSObject> reread = ql::propertyListFromString(*written);
    if (!reread || !reread->isEqual(value.get()))
        std::abort();
    return 0;
}
