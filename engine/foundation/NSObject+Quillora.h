// NSObject(Quillora): the shared-instance registry and messages with typed values.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

#include <string>

namespace ql {

// The one instance of a class, made with alloc/init on first use (tools, managers, the text
// layout); a subclass gets an instance of its own.
QL_EXPORT Ref<NSObject> sharedInstanceOfClass(Class* record);
template <class T>
Ref<T> sharedInstance()
{
    return static_ref_cast<T>(sharedInstanceOfClass(T::staticClass()));
}
// The object's identity as lower-case hexadecimal.
QL_EXPORT Ref<NSString> addressString(const NSObject& object);
QL_EXPORT bool performBOOLMethod(NSObject& object, SEL selector);
QL_EXPORT int performIntMethod(NSObject& object, SEL selector);
QL_EXPORT float performFloatMethod(NSObject& object, SEL selector);
QL_EXPORT double performDoubleMethod(NSObject& object, SEL selector);
QL_EXPORT std::string performCStringMethod(NSObject& object, SEL selector);
QL_EXPORT NSRect performRectMethod(NSObject& object, SEL selector);
QL_EXPORT void performSelectorWithBOOLValue(NSObject& object, SEL selector, bool value);
QL_EXPORT void performSelectorWithIntValue(NSObject& object, SEL selector, int value);
QL_EXPORT void performSelectorWithFloatValue(NSObject& object, SEL selector, float value);
QL_EXPORT void performSelectorWithDoubleValue(NSObject& object, SEL selector, double value);
QL_EXPORT void performSelectorWithCStringValue(NSObject& object, SEL selector, const char* value);

} // namespace ql
