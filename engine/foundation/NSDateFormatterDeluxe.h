// NSDateFormatterDeluxe: the engine's date formatter: the platform's, plus a string shown for nil
// values.
#pragma once

#include "engine/archive/QLArchiving.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSDateFormatter.h"

class QL_EXPORT NSDateFormatterDeluxe : public NSDateFormatter, public QLArchiving {
    QL_OBJECT(NSDateFormatterDeluxe, NSDateFormatter)
protected:
    NSDateFormatterDeluxe() = default;
    // initWithDateFormat:allowNaturalLanguage:
    NSDateFormatterDeluxe(const NSString& format, bool allowNaturalLanguage);
    // A copy shares the nil string.
    NSDateFormatterDeluxe(const NSDateFormatterDeluxe&) = default;

public:
    ~NSDateFormatterDeluxe() override;

    // nil gives the nil string (which may itself be nil).
    Ref<NSString> stringForObjectValue(const NSObject* object) const override;
    const Ref<NSString>& stringForNilObject() const { return _stringForNilObject; }
    void setStringForNilObject(Ref<NSString> string);

    // The platform's record, then "NilObjectString" when the nil string is set.
    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

private:
    Ref<NSString> _stringForNilObject;
};
