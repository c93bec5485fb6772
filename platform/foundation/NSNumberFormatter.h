// NSNumberFormatter: shows numbers through a format of digit placeholders and literal text.
//
// The format language ("$ #,##0.00;[Red]($ #,##0.00)"):
// - A format is a positive part and a negative part joined by ";". The negative part formats the
//   magnitude of negative numbers; a format of one part gives the negative part "-" followed by
//   the positive part. Of three parts ("positive;zero;negative") the middle one is ignored.
// - The number pattern starts at the first digit placeholder ("#" or "0", or a "." before one)
//   and runs over "#", "0", "," and "."; a "," or "." belongs to it only when a placeholder
//   follows, and a second "." ends it. The text before and after it is copied literally.
// - Before the ".": each "0" is a digit always shown (leading zeros pad to their count), "#" a
//   digit shown when needed, and a "," anywhere there turns thousands grouping on (groups of
//   three). After the ".": each "0" is a decimal always shown, each "#" a decimal shown unless
//   it is a trailing zero. The value is rounded half away from zero to that many decimals, from
//   the shortest decimal text of the value (so 2.675 rounds to 2.68). A number whose digits are
//   all dropped shows "0".
// - "[Red]" anywhere in a part is taken out of the text; a number shown by that part is red:
//   attributedStringForObjectValue adds the colour that _redColor answers under "NSColor".
// - In the output, the grouping mark is thousandSeparator and the decimal mark
//   decimalSeparator, whatever the format writes; hasThousandSeparators switches grouping, and
//   setting a format sets it from whether the positive part has a ",".
// - localizesFormat is kept and archived only: output never depends on the process locale.
// - Not-a-number shows "NaN", infinities "Infinity" and "-Infinity".
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSFormatter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"

#include <memory>
#include <optional>
#include <string>

class QL_EXPORT NSNumberFormatter : public NSFormatter {
    QL_OBJECT(NSNumberFormatter, NSFormatter)
protected:
    // Formats "#,##0.##" and "-#,##0.##", separators "," and ".".
    NSNumberFormatter();
    NSNumberFormatter(const NSNumberFormatter&) = default;

public:
    ~NSNumberFormatter() override;

    // "positive;negative".
    Ref<NSString> format() const;
    void setFormat(const NSString& format);
    const Ref<NSString>& positiveFormat() const { return _positiveFormat; }
    void setPositiveFormat(const NSString& format);
    const Ref<NSString>& negativeFormat() const { return _negativeFormat; }
    void setNegativeFormat(const NSString& format);
    const Ref<NSString>& thousandSeparator() const { return _thousandSeparator; }
    void setThousandSeparator(const NSString& separator);
    const Ref<NSString>& decimalSeparator() const { return _decimalSeparator; }
    void setDecimalSeparator(const NSString& separator);
    bool hasThousandSeparators() const { return _hasThousandSeparators; }
    void setHasThousandSeparators(bool flag) { _hasThousandSeparators = flag; }
    bool localizesFormat() const { return _localizesFormat; }
    void setLocalizesFormat(bool flag) { _localizesFormat = flag; }
    // Limits the editor keeps with the formatter; nil for none. They do not change the output.
    const Ref<NSNumber>& minimum() const { return _minimum; }
    void setMinimum(Ref<NSNumber> minimum) { _minimum = std::move(minimum); }
    const Ref<NSNumber>& maximum() const { return _maximum; }
    void setMaximum(Ref<NSNumber> maximum) { _maximum = std::move(maximum); }

    // The text of a number; nil for anything else.
    Ref<NSString> stringForObjectValue(const NSObject* object) const override;
    // The text with the red colour under "NSColor" when the part used asks for "[Red]".
    Ref<NSAttributedString> attributedStringForObjectValue(const NSObject* object,
                                                           const NSDictionary* defaultAttributes) const override;
    // The colour for numbers that a format shows in red; the platform formatter has none.
    virtual Ref<NSObject> _redColor() const;

private:
    struct Formatted {
        std::u16string text;
        bool red = false;
    };
    // nullopt for an object that is not a number.
    std::optional<Formatted> formatObject(const NSObject* object) const;
    // The two formats taken apart, kept while they are the formats set: every cell of a
    // column formats with the same ones.
    struct Patterns;
    const Patterns& patterns() const;

    mutable std::shared_ptr<const Patterns> _patterns;

    Ref<NSString> _positiveFormat;
    Ref<NSString> _negativeFormat;
    Ref<NSString> _thousandSeparator;
    Ref<NSString> _decimalSeparator;
    bool _hasThousandSeparators = true;
    bool _localizesFormat = true;
    Ref<NSNumber> _minimum;
    Ref<NSNumber> _maximum;
};
