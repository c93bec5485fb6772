/*
 * Orders two values by the first kind they share, tried as number, string and date, and otherwise
 * sends compare: to the first. A mixed pair such as a number and a string falls through to
 * compareByMethod, where differing classes count as equal.
 */
#include "engine/foundation/QLCompareValues.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"

namespace {

// Objects of one class that answers compare: by name (rows and columns of the HTML writer).
NSComparisonResult compareByMethod(const NSObject& a, const NSObject& b)
{
    static const SEL s_compare("compare:");
    // The classes must be identical, so an object and an instance of its subclass compare as equal
    // without being asked.
    if (a.classObject() != b.classObject() || !a.respondsToSelector(s_compare))
        return NSOrderedSame;
    int result = const_cast<NSObject&>(a).performSelector(s_compare, Ref<NSObject>(const_cast<NSObject*>(&b))).intValue();
    // Only the sign of the answer counts: 5 becomes NSOrderedDescending.
    return result < 0 ? NSOrderedAscending : result > 0 ? NSOrderedDescending : NSOrderedSame;
}

} // namespace

NSComparisonResult QLCompareValues(const NSObject* a, const NSObject* b)
{
    if (!a || !b)
        return NSOrderedSame;
    if (auto* number = dynamic_cast<const NSNumber*>(a))
        if (auto* other = dynamic_cast<const NSNumber*>(b))
            return number->compare(*other);
    if (auto* string = dynamic_cast<const NSString*>(a))
        if (auto* other = dynamic_cast<const NSString*>(b))
            return string->compare(*other);
    if (auto* date = dynamic_cast<const NSDate*>(a))
        if (auto* other = dynamic_cast<const NSDate*>(b))
            return date->compare(*other);
    return compareByMethod(*a, *b);
}
