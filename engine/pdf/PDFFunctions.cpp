/*
 * Turns floating-point numbers and rectangles into the text or integers PDF syntax accepts. Plain
 * numbers pass through PDFClampNumber, whereas the array forms truncate to int and give two
 * corners instead of an origin and size.
 */
#include "engine/pdf/PDFFunctions.h"

#include "platform/foundation/NSNumber.h"

#include <climits>
#include <cmath>

namespace {

// A float-to-int conversion outside the int range is undefined, and PDF integers stop there.
int truncatedCoordinate(float value)
{
    // NaN fails both range tests below and would reach the cast, so it is caught first.
    if (std::isnan(value))
        return 0;
    // The limit is 2 to the power 31, since a float cannot hold INT_MAX exactly. The lower limit
    // is itself a valid int, hence the strict comparison there.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

double PDFClampNumber(double value)
{
    if (std::isnan(value))
        return 0;
    // Without this, 0.00005 would print as "5e-05"; 0.0001 itself still prints in plain form.
    if (value > -0.0001 && value < 0.0001)
        return 0;
    if (value > 100000)
        return 100000;
    if (value < -100000)
        return -100000;
    return value;
}

std::string PDFNumberDescription(double value)
{
    return formatText("%g", PDFClampNumber(value));
}

Ref<NSString> PDFRectArrayDescription(const NSRect& rect)
{
    // Edges are summed before truncation: x 10.7 with width 20.6 gives 10 and 31, not 10 and 30.
    return NSString::stringWithFormat("[%d %d %d %d]", truncatedCoordinate(NSMinX(rect)),
                                      truncatedCoordinate(NSMinY(rect)), truncatedCoordinate(NSMaxX(rect)),
                                      truncatedCoordinate(NSMaxY(rect)));
}

Ref<NSArray> PDFRectArray(const NSRect& rect)
{
    return NSArray::arrayWithObjects({NSNumber::numberWithInt(truncatedCoordinate(NSMinX(rect))),
                                      NSNumber::numberWithInt(truncatedCoordinate(NSMinY(rect))),
                                      NSNumber::numberWithInt(truncatedCoordinate(NSMaxX(rect))),
                                      NSNumber::numberWithInt(truncatedCoordinate(NSMaxY(rect)))});
}

Ref<NSString> PDFRectDescription(const NSRect& rect)
{
    return NSString::stringWithFormat("%g %g %g %g", PDFClampNumber(rect.origin.x), PDFClampNumber(rect.origin.y),
                                      PDFClampNumber(rect.size.width), PDFClampNumber(rect.size.height));
}
