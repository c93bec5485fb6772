/*
 * Gives objects their default behaviour: identity, class tests, copying, calls by selector and
 * property access by key. Nearly all of it is answered from the Class record that classObject
 * returns, so methods and properties are looked up by name at run time. The performSelector forms
 * pack their arguments into Values and meet in performSelectorWithArguments, while key paths are
 * walked one valueForKey at a time. Failed lookups and unsupported copies are reported through
 * NSException.
 */
#include "platform/foundation/NSObject.h"

#include "platform/foundation/Class.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSValue.h"

#include <cassert>
#include <cstdint>

NSObject::~NSObject() = default;

void ql::checkCounted([[maybe_unused]] const NSObject* object) noexcept
{
    // Null passes. With NDEBUG the assert vanishes and leaves the parameter unused, hence the
    // attribute.
    assert((!object || object->isCounted()) && "a Ref taken from an object that no Ref counts");
}

Class* NSObject::staticClass()
{
    // Made on the first call and kept for the whole run, so a class can be compared by pointer, as
    // isMemberOfClass does.
    static Class* const record = Class::create<NSObject, void>("NSObject");
    return record;
}

Class* NSObject::classObject() const
{
    return staticClass();
}

void NSObject::setUpClass(Class&)
{
}

bool NSObject::isKindOfClass(const Class* record) const
{
    return record && classObject()->isSubclassOfClass(record);
}

bool NSObject::isMemberOfClass(const Class* record) const
{
    return classObject() == record;
}

Ref<NSString> NSObject::className() const
{
    return classObject()->className();
}

bool NSObject::isEqual(const NSObject* other) const
{
    return this == other;
}

std::size_t NSObject::hash() const
{
    // Hashes the address to agree with isEqual, which compares identity; a class that overrides
    // one must override the other, as NSNumber does.
    return std::hash<const void*>()(this);
}

Ref<NSString> NSObject::description() const
{
    return NSString::stringWithFormat("<%s: %p>", classObject()->name(), static_cast<const void*>(this));
}

Ref<NSObject> NSObject::copyWithZone() const
{
    Ref<NSObject> copy = classObject()->cloneObject(*this);
    if (!copy)
        NSException::raiseFormat(NSInvalidArgumentException, "*** -[%s copyWithZone:]: the class cannot be copied",
                                 classObject()->name());
    return copy;
}

Ref<NSObject> NSObject::mutableCopy() const
{
    // There is no return value after this call, so it must not return.
    NSException::raiseFormat(NSInvalidArgumentException, "*** -[%s mutableCopy]: the class has no mutable form",
                             classObject()->name());
}

bool NSObject::respondsToSelector(SEL selector) const
{
    return classObject()->instancesRespondToSelector(selector);
}

Value NSObject::performSelectorWithArguments(SEL selector, std::span<const Value> arguments)
{
    const Method* method = classObject()->methodForSelector(selector);
    if (!method)
        NSException::raiseFormat(NSInvalidArgumentException, "*** -[%s %s]: selector not recognized",
                                 classObject()->name(), selector.name());
    // The receiver may drop the last outside owner of itself while it runs.
    Ref<NSObject> keepAlive(this);
    return method->invoke(*this, arguments);
}

Value NSObject::performSelector(SEL selector, const Ref<NSObject>& object)
{
    Value arguments[] = {Value::ofObject(object)};
    return performSelectorWithArguments(selector, arguments);
}

Value NSObject::performSelector(SEL selector, const Ref<NSObject>& object1, const Ref<NSObject>& object2)
{
    Value arguments[] = {Value::ofObject(object1), Value::ofObject(object2)};
    return performSelectorWithArguments(selector, arguments);
}

Value NSObject::performSelector(SEL selector, std::initializer_list<Value> arguments)
{
    // The span only borrows the list's array, which lives until the caller's full expression ends.
    return performSelectorWithArguments(selector, std::span<const Value>(arguments.begin(), arguments.size()));
}

Ref<NSObject> NSObject::valueForKey(const NSString& key) const
{
    const Property* property = classObject()->propertyForKey(key.UTF8String());
    // handleUnknownKey has to raise, because property is dereferenced next without another test.
    if (!property)
        handleUnknownKey(key);
    return property->get(*this).boxedObject();
}

Ref<NSObject> NSObject::valueForKey(const char* key) const
{
    return valueForKey(*NSString::stringWithUTF8String(key));
}

Ref<NSObject> NSObject::valueForKeyPath(const NSString& keyPath) const
{
    // A loop, not recursion: a key path from outside text may have any number of keys.
    std::u16string_view characters = keyPath.characters();
    // The Ref keeps the current object alive while its key is read; the cast is needed because Ref
    // holds a non-const pointer.
    Ref<NSObject> value(const_cast<NSObject*>(this));
    for (std::size_t start = 0;;) {
        // For "a.b" the first pass finds the dot at 1, reads "a" and restarts at 2; the second
        // finds no dot, reads "b" and returns. An empty path, or an empty piece as in "a..b", is
        // looked up as an empty key.
        std::size_t dot = characters.find(u'.', start);
        std::u16string_view key = characters.substr(start, dot == std::u16string_view::npos ? dot : dot - start);
        value = value->valueForKey(*NSString::stringWithCharacters(key));
        // A nil partway ends the walk with nil, leaving the remaining keys unread.
        if (!value || dot == std::u16string_view::npos)
            return value;
        start = dot + 1;
    }
}

void NSObject::takeValueForKey(const Ref<NSObject>& value, const NSString& key)
{
    const Property* property = classObject()->propertyForKey(key.UTF8String());
    // A property without a setter is treated like an unknown key.
    if (!property || !property->set)
        handleUnknownKey(key);
    auto* boxed = dynamic_cast<const NSValue*>(value.get());
    // A boxed scalar is unwrapped only for a setter that takes something other than an object; an
    // object setter receives the NSNumber itself. Nil fails the cast and goes on as an object
    // Value.
    if (property->setterKind != Value::Kind::Object && boxed) {
        property->set(*this, boxed->value());
        return;
    }
    property->set(*this, Value::ofObject(value));
}

void NSObject::handleUnknownKey(const NSString& key) const
{
    NSException::raiseFormat(NSUnknownKeyException,
                             "[<%s %p> valueForKey:]: this class is not key value coding-compliant for the key %@.",
                             classObject()->name(), static_cast<const void*>(this), key);
}

bool ql::isEqualObjects(const NSObject* a, const NSObject* b)
{
    // Also makes two nulls equal, so past the next test both pointers can be used.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->isEqual(b);
}
