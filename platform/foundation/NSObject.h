// NSObject: the root of every model and value class: an intrusive reference count, the class
// record, identity equality, messages by selector and key-value coding of declared properties.
// Objects live on the heap only, made with make<T>(): a Ref to an object on the stack would
// delete it. So constructors, copy constructors included, are protected; QL_OBJECT lets make<T>
// reach them and fails to compile a class whose default, copy or move constructor is public.
//
// Every subclass opens its body with QL_OBJECT(Name, Super):
//
//   class QLRect : public QLShape {
//       QL_OBJECT(QLRect, QLShape)
//   protected:
//       QLRect();                                // make<QLRect>()
//       QLRect(const QLRect&) = default;         // copy, copyWithZone
//   public:
//       static void setUpClass(Class& record);   // optional: methods and properties by name
//       ...
//   };
#pragma once

#include "platform/foundation/Ref.h"
#include "platform/foundation/SEL.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

class Class;
class NSString;

#define QL_OBJECT(Name, Super) \
    friend class ql::Construction; \
\
public: \
    using super = Super; \
    static Class* staticClass() \
    { \
        static_assert(ql::Construction::onlyMakeReaches<Name>, \
                      #Name " is made only with make<T>: its constructors belong under protected:"); \
        static Class* const record = Class::create<Name, Super>(#Name); \
        return record; \
    } \
    Class* classObject() const override { return staticClass(); } \
\
private:

class QL_EXPORT NSObject {
    friend class ql::Construction;

protected:
    NSObject() = default;
    // Copies start with a count of their own.
    NSObject(const NSObject&) noexcept {}

public:
    virtual ~NSObject();
    NSObject& operator=(const NSObject&) = delete;

    static Class* staticClass();
    virtual Class* classObject() const;
    // Called once, when the class record is made; registers methods and properties by name.
    // It must not ask for its own class's record.
    static void setUpClass(Class& record);

    void retain() const noexcept { ++_retainCount; }
    // For ql::checkCounted only: ownership never depends on the count.
    bool isCounted() const noexcept { return _retainCount > 0; }
    void release() const noexcept
    {
        if (--_retainCount == 0)
            delete this;
    }

    bool isKindOfClass(const Class* record) const;
    bool isMemberOfClass(const Class* record) const;
    Ref<NSString> className() const;

    // Identity by default; value classes compare contents.
    virtual bool isEqual(const NSObject* other) const;
    virtual std::size_t hash() const;
    virtual Ref<NSString> description() const;

    // copy is copyWithZone; the default makes a field-by-field copy whose object fields are
    // shared with the original. Classes whose copies must own their fields override it.
    Ref<NSObject> copy() const { return copyWithZone(); }
    virtual Ref<NSObject> copyWithZone() const;
    virtual Ref<NSObject> mutableCopy() const;

    // Messages by name: only methods the class registered answer.
    bool respondsToSelector(SEL selector) const;
    Value performSelectorWithArguments(SEL selector, std::span<const Value> arguments);
    Value performSelector(SEL selector) { return performSelectorWithArguments(selector, {}); }
    Value performSelector(SEL selector, const Ref<NSObject>& object);
    Value performSelector(SEL selector, const Ref<NSObject>& object1, const Ref<NSObject>& object2);
    Value performSelector(SEL selector, std::initializer_list<Value> arguments);

    // Key-value coding: declared properties only; any other key raises NSUnknownKeyException.
    virtual Ref<NSObject> valueForKey(const NSString& key) const;
    virtual void takeValueForKey(const Ref<NSObject>& value, const NSString& key);
    Ref<NSObject> valueForKey(const char* key) const;
    // valueForKey: along the "."-separated keys; nil as soon as a step answers nil.
    Ref<NSObject> valueForKeyPath(const NSString& keyPath) const;
    [[noreturn]] void handleUnknownKey(const NSString& key) const;

private:
    mutable unsigned _retainCount = 0;
};

// The typed copy of an object; nil when the copy is of another class (a mutable object's copy
// is immutable).
template <class T>
Ref<T> copyObject(const T& object)
{
    return ref_cast<T>(object.copy());
}

template <class T>
Ref<T> copyObject(const Ref<T>& object)
{
    if (!object)
        return nullptr;
    return ref_cast<T>(object->copy());
}

namespace ql {

QL_EXPORT bool isEqualObjects(const NSObject* a, const NSObject* b);

} // namespace ql

#include "platform/foundation/Class.h"
#include "platform/foundation/Export.h"
