// EOKeyComparisonQualifier: compares the values at two key paths of one object: "total > limit".
#pragma once

#include "platform/eof/EOQualifier.h"

// Holds key paths and not values, so one qualifier can be evaluated against many objects.
class EOKeyComparisonQualifier : public EOQualifier {
    QL_OBJECT(EOKeyComparisonQualifier, EOQualifier)
public:
    ~EOKeyComparisonQualifier() override;

    const Ref<NSString>& leftKey() const { return _leftKey; }
    EOQualifierOperator qualifierOperator() const { return _operator; }
    const Ref<NSString>& rightKey() const { return _rightKey; }

    bool evaluateWithObject(const NSObject* object) const override;
    // Adds to the end of text and leaves what is already there.
    void appendFormatText(std::string& text) const override;

protected:
    // initWithLeftKey:operatorSelector:rightKey:
    EOKeyComparisonQualifier(Ref<NSString> leftKey, EOQualifierOperator qualifierOperator, Ref<NSString> rightKey);
    // Not copyable; share one instance through Ref.
    EOKeyComparisonQualifier(const EOKeyComparisonQualifier&) = delete;

private:
    // The first operand: with "total > limit", swapping the two keys would reverse the test.
    Ref<NSString> _leftKey;
    EOQualifierOperator _operator;
    Ref<NSString> _rightKey;
};
