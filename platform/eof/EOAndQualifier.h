// EOAndQualifier: satisfied when every one of its qualifiers is.
#pragma once

#include "platform/eof/EOQualifier.h"
#include "platform/foundation/NSArray.h"

class EOAndQualifier : public EOQualifier {
    QL_OBJECT(EOAndQualifier, EOQualifier)
public:
    ~EOAndQualifier() override;

    // The EOQualifier list.
    const Ref<NSArray>& qualifiers() const { return _qualifiers; }

    bool evaluateWithObject(const NSObject* object) const override;
    void appendFormatText(std::string& text) const override;

protected:
    // initWithQualifierArray:
    explicit EOAndQualifier(Ref<NSArray> qualifiers);
    EOAndQualifier(const EOAndQualifier&) = delete;

private:
    Ref<NSArray> _qualifiers;
};
