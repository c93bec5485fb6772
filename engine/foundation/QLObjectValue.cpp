/*
 * An NSValue that takes its equality, hash and description from the object it holds, so that
 * values of equal objects are equal.
 */
#include "engine/foundation/QLObjectValue.h"

// The base class is initialised first and gets the object before it is moved into _object.
QLObjectValue::QLObjectValue(Ref<NSObject> object)
    : NSValue(Value::ofObject(object))
    , _object(std::move(object))
{
}

QLObjectValue::~QLObjectValue() = default;

bool QLObjectValue::isEqual(const NSObject* other) const
{
    auto* value = dynamic_cast<const QLObjectValue*>(other);
    return value && ql::isEqualObjects(_object.get(), value->_object.get());
}

std::size_t QLObjectValue::hash() const
{
    // A value holding nil hashes to 0.
    return _object ? _object->hash() : 0;
}

Ref<NSString> QLObjectValue::description() const
{
    return NSString::stringWithFormat("<%@>", _object);
}
