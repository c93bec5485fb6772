// NSFormatter(Quillora_AddStringForNilObject): formatters other than the engine's keep no string
// for nil values.
#include "platform/foundation/NSFormatter.h"

#include "platform/foundation/NSString.h"

Ref<NSString> NSFormatter::stringForNilObject() const
{
    return nullptr;
}

void NSFormatter::setStringForNilObject(Ref<NSString>)
{
}
