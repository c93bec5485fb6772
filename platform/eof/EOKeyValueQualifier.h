// EOKeyValueQualifier: compares the value at a key path with a constant: "amount > 100".
#pragma once

#include "platform/eof/EOQualifier.h"

class EOKeyValueQualifier : public EOQualifier {
    QL_OBJECT(EOKeyValueQualifier, EOQualifier)
public:
    ~EOKeyValueQualifier() override;

    const Ref<NSString>& key() const { return _key; }
    EOQualifierOperator qualifierOperator() const { return _operator; }
    // A string, a number or nil.
    const Ref<NSObject>& value() const { return _value; }

    bool evaluateWithObject(const NSObject* object) const override;
    void appendFormatText(std::string& text) const override;

protected:
    // initWithKey:operatorSelector:value:
    EOKeyValueQualifier(Ref<NSString> key, EOQualifierOperator qualifierOperator, Ref<NSObject> value);
    EOKeyValueQualifier(const EOKeyValueQualifier&) = delete;

private:
    Ref<NSString> _key;
    EOQualifierOperator _operator;
    Ref<NSObject> _value;
};
