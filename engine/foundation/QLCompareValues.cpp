#include "engine/foundation/QLCompareValues.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNumber.h"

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
    return NSOrderedSame;
}
