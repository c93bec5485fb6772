// EOOrQualifier: satisfied when any one of its qualifiers is.
#pragma once

#include "platform/eof/EOQualifier.h"
#include "platform/foundation/NSArray.h"

class EOOrQualifier : public EOQualifier {
    QL_OBJECT(EOOrQualifier, EOQualifier)
public:
    ~EOOrQualifier() override;

    // The EOQualifier list.
    const Ref<NSArray>& qualifiers() const { return _qualifiers; }

    bool evaluateWithObject(const NSObject* object) const override;
    void appendFormatText(std::string& text) const override;

protected:
    // initWithQualifierArray:
    explicit EOOrQualifier(Ref<NSArray> qualifiers);
    EOOrQualifier(const EOOrQualifier&) = delete;

private:
    Ref<NSArray> _qualifiers;
};
