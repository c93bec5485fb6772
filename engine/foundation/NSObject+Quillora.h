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
Ref<NSString> addressString(const NSObject& object);
bool performBOOLMethod(NSObject& object, SEL selector);
int performIntMethod(NSObject& object, SEL selector);
float performFloatMethod(NSObject& object, SEL selector);
double performDoubleMethod(NSObject& object, SEL selector);
std::string performCStringMethod(NSObject& object, SEL selector);
NSRect performRectMethod(NSObject& object, SEL selector);
void performSelectorWithBOOLValue(NSObject& object, SEL selector, bool value);
void performSelectorWithIntValue(NSObject& object, SEL selector, int value);
void performSelectorWithFloatValue(NSObject& object, SEL selector, float value);
void performSelectorWithDoubleValue(NSObject& object, SEL selector, double value);
void performSelectorWithCStringValue(NSObject& object, SEL selector, const char* value);

} // namespace ql
