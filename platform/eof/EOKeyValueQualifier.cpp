/*
 * Tests the value at one key path against a constant fixed at construction, and can write the same
 * comparison as text.
 */
#include "platform/eof/EOKeyValueQualifier.h"

#include "platform/eof/EOQualifierPrivate.h"

EOKeyValueQualifier::EOKeyValueQualifier(Ref<NSString> key, EOQualifierOperator qualifierOperator, Ref<NSObject> value)
    : _key(std::move(key))
    , _operator(qualifierOperator)
    , _value(std::move(value))
{
}

EOKeyValueQualifier::~EOKeyValueQualifier() = default;

bool EOKeyValueQualifier::evaluateWithObject(const NSObject* object) const
{
    Ref<NSObject> value = ql::qualifierValueForKeyPath(object, *_key);
    // The object's value is the first operand and the constant the second, matching the order in
    // the text.
    return ql::anyQualifierValue(value.get(), [this](const NSObject* candidate) {
        return ql::evaluateOperator(candidate, _operator, _value.get());
    });
}

void EOKeyValueQualifier::appendFormatText(std::string& text) const
{
    text += '(';
    text += _key->UTF8String();
    text += ' ';
    text += stringForOperator(_operator);
    text += ' ';
    // Unlike the key, the constant may be a number or nil, so it cannot be appended as a plain
    // string.
    ql::appendQualifierValue(text, _value.get());
    text += ')';
}
