// NSDateFormatter: shows dates through a calendar format such as "%b %e, %Y".
//
// The format language: every "%" and the character after it is replaced, all other text is
// copied. Names are English and numbers plain digits: output never depends on the process
// locale. Dates are shown in the local time zone, the one the TZ variable of the process names.
//   %a  weekday, short ("Tue")            %A  weekday ("Tuesday")
//   %b  month, short ("Dec")              %B  month ("December")
//   %d  day of the month, 01-31           %e  day of the month, 1-31 (no padding)
//   %H  hour, 00-23                       %I  hour, 01-12
//   %j  day of the year, 001-366          %m  month, 01-12
//   %M  minute, 00-59                     %S  second, 00-59
//   %F  milliseconds, 000-999             %p  "AM" or "PM"
//   %w  weekday, 0-6 (Sunday is 0)        %y  year without century, 00-99
//   %Y  year with century                 %Z  time-zone abbreviation ("CET"; "+0100" when none)
//   %z  offset from UTC ("+0100")         %%  a "%"
//   %c  "%a %b %e %H:%M:%S %Y"            %x  "%m/%d/%y"          %X  "%H:%M:%S"
// Any other "%" sequence is copied as it stands.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSFormatter.h"
#include "platform/foundation/NSString.h"

class NSDate;

class QL_EXPORT NSDateFormatter : public NSFormatter {
    QL_OBJECT(NSDateFormatter, NSFormatter)
protected:
    // An empty format that allows natural language.
    NSDateFormatter();
    // initWithDateFormat:allowNaturalLanguage:
    NSDateFormatter(const NSString& format, bool allowNaturalLanguage);
    NSDateFormatter(const NSDateFormatter&) = default;

public:
    ~NSDateFormatter() override;

    const Ref<NSString>& dateFormat() const { return _dateFormat; }
    void setDateFormat(const NSString& format);
    // Whether text such as "tomorrow" may be read as a date; kept and archived, it does not
    // change the output.
    bool allowsNaturalLanguage() const { return _allowsNaturalLanguage; }
    void setAllowsNaturalLanguage(bool flag) { _allowsNaturalLanguage = flag; }

    // The text of a date; nil for anything else.
    Ref<NSString> stringForObjectValue(const NSObject* object) const override;
    // A date in a calendar format (the language above); nil when the date lies beyond what the
    // calendar functions handle.
    static Ref<NSString> stringFromDateWithCalendarFormat(const NSDate& date, const NSString& format);

private:
    Ref<NSString> _dateFormat;
    bool _allowsNaturalLanguage = true;
};
