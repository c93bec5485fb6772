// EONotQualifier: satisfied when its qualifier is not.
#pragma once

#include "platform/eof/EOQualifier.h"

class EONotQualifier : public EOQualifier {
    QL_OBJECT(EONotQualifier, EOQualifier)
public:
    ~EONotQualifier() override;

    const Ref<EOQualifier>& qualifier() const { return _qualifier; }

    bool evaluateWithObject(const NSObject* object) const override;
    void appendFormatText(std::string& text) const override;

protected:
    // initWithQualifier:
    explicit EONotQualifier(Ref<EOQualifier> qualifier);
    EONotQualifier(const EONotQualifier&) = delete;

private:
    // Set at construction, with no setter to change it. Evaluation and format text both
    // dereference it without a nil test, so the constructor must be given a qualifier.
    Ref<EOQualifier> _qualifier;
};
