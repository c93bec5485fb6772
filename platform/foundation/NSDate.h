// NSDate: a moment, as seconds since the reference date 2001-01-01 00:00:00 UTC.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

using NSTimeInterval = double;

// Seconds from 1970-01-01 to 2001-01-01.
inline constexpr NSTimeInterval NSTimeIntervalSince1970 = 978307200.0;

class QL_EXPORT NSDate : public NSObject {
    QL_OBJECT(NSDate, NSObject)
public:
    ~NSDate() override;
    // Registers "compare:" for sorting by selector.
    static void setUpClass(Class& record);

    static Ref<NSDate> date();
    static Ref<NSDate> dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds);
    static Ref<NSDate> dateWithTimeIntervalSince1970(NSTimeInterval seconds);
    static Ref<NSDate> distantPast();
    static Ref<NSDate> distantFuture();
    // ISO 8601 text ("2026-12-17", "2026-12-17T10:30:00Z", "...+01:00"); nil when it does not
    // parse. A date alone is its local midnight; a time without a zone is UTC.
    static Ref<NSDate> dateWithISO8601String(std::string_view text);

    NSTimeInterval timeIntervalSinceReferenceDate() const { return _seconds; }
    NSTimeInterval timeIntervalSince1970() const { return _seconds + NSTimeIntervalSince1970; }
    NSTimeInterval timeIntervalSinceDate(const NSDate& other) const { return _seconds - other._seconds; }
    Ref<NSDate> addTimeInterval(NSTimeInterval seconds) const;
    NSComparisonResult compare(const NSDate& other) const;
    bool isEqualToDate(const NSDate& other) const { return _seconds == other._seconds; }

    bool isEqual(const NSObject* other) const override;
    std::size_t hash() const override;
    // "2026-12-17 10:30:00 +0000": UTC, locale-free.
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;

protected:
    NSDate();
    explicit NSDate(NSTimeInterval sinceReferenceDate);
    NSDate(const NSDate& other) = default;

    NSTimeInterval _seconds;
};
