// NSNumberFormatterDeluxe: the engine's number formatter: the platform's, plus a string shown for
// nil values and the engine's red for numbers a format shows in red.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSNumberFormatter.h"

class QL_EXPORT NSNumberFormatterDeluxe : public NSNumberFormatter, public QLArchiving {
    QL_OBJECT(NSNumberFormatterDeluxe, NSNumberFormatter)
protected:
    NSNumberFormatterDeluxe() = default;
    // A copy shares the nil string.
    NSNumberFormatterDeluxe(const NSNumberFormatterDeluxe&) = default;

public:
    ~NSNumberFormatterDeluxe() override;

    // nil gives the nil string (which may itself be nil).
    Ref<NSString> stringForObjectValue(const NSObject* object) const override;
    const Ref<NSString>& stringForNilObject() const { return _stringForNilObject; }
    void setStringForNilObject(Ref<NSString> string);
    // QLColor's red.
    Ref<NSObject> _redColor() const override;

    // The platform's record, then "NilObjectString" when the nil string is set.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    Ref<NSString> _stringForNilObject;
};
