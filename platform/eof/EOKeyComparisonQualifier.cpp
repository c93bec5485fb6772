/*
 * Reads two key paths from the same object and applies the operator to what they give, and can
 * also write the comparison as text.
 */
#include "platform/eof/EOKeyComparisonQualifier.h"

#include "platform/eof/EOQualifierPrivate.h"

EOKeyComparisonQualifier::EOKeyComparisonQualifier(Ref<NSString> leftKey, EOQualifierOperator qualifierOperator,
                                                   Ref<NSString> rightKey)
    : _leftKey(std::move(leftKey))
    , _operator(qualifierOperator)
    , _rightKey(std::move(rightKey))
{
}

EOKeyComparisonQualifier::~EOKeyComparisonQualifier() = default;

bool EOKeyComparisonQualifier::evaluateWithObject(const NSObject* object) const
{
    Ref<NSObject> left = ql::qualifierValueForKeyPath(object, *_leftKey);
    Ref<NSObject> right = ql::qualifierValueForKeyPath(object, *_rightKey);
    // The left value stays the first operand through both nested calls, which matters for
    // operators such as ">". The comparison passes as soon as the helpers report a match.
    return ql::anyQualifierValue(left.get(), [this, &right](const NSObject* leftValue) {
        return ql::anyQualifierValue(right.get(), [this, leftValue](const NSObject* rightValue) {
            return ql::evaluateOperator(leftValue, _operator, rightValue);
        });
    });
}

void EOKeyComparisonQualifier::appendFormatText(std::string& text) const
{
    // The parentheses, as in "(total > limit)", keep the comparison together inside a longer text.
    text += '(';
    text += _leftKey->UTF8String();
    text += ' ';
    text += stringForOperator(_operator);
    text += ' ';
    text += _rightKey->UTF8String();
    text += ')';
}
