// NSFormatter: turns an object value into the text shown for it; the number and date formatters
// are the concrete kinds.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

class NSAttributedString;
class NSDictionary;
class NSString;

class QL_EXPORT NSFormatter : public NSObject {
    QL_OBJECT(NSFormatter, NSObject)
protected:
    NSFormatter() = default;
    NSFormatter(const NSFormatter&) = default;

public:
    ~NSFormatter() override;

    // The text for the value; nil when the formatter cannot show it. The base formatter shows
    // nothing.
    virtual Ref<NSString> stringForObjectValue(const NSObject* object) const;
    // The text with the given attributes, to which a formatter may add its own (a colour); nil
    // when there is no text.
    virtual Ref<NSAttributedString> attributedStringForObjectValue(const NSObject* object,
                                                                   const NSDictionary* defaultAttributes) const;
    // The text shown while the value is edited: the same as stringForObjectValue.
    virtual Ref<NSString> editingStringForObjectValue(const NSObject* object) const;
};
