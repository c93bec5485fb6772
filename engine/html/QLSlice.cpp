/*
 * Orders bands by their start alone and registers the comparison and both edges by name, so
 * sorting and key lookup reach them through the class record.
 */
#include "engine/html/QLSlice.h"

#include "platform/foundation/NSNumber.h"

#include <cmath>

namespace {

// compare: as sorting sends it by name.
int compareSlices(QLSlice& slice, QLSlice* other)
{
    return slice.compare(other);
}

} // namespace

QLSlice::QLSlice(float start, float end)
    : _start(start)
    , _end(end)
{
}

QLSlice::~QLSlice() = default;

void QLSlice::setUpClass(Class& record)
{
    record.addMethod("compare:", &compareSlices);
    record.addProperty("start", &QLSlice::start);
    record.addProperty("end", &QLSlice::end);
}

Ref<QLSlice> QLSlice::sliceForStartEnd(float start, float end)
{
    return make<QLSlice>(start, end);
}

float QLSlice::length() const
{
    return std::fabs(_end - _start);
}

NSComparisonResult QLSlice::compare(const QLSlice* other) const
{
    // Ends play no part: bands 10 to 20 and 10 to 50 count as the same, so their order is left to
    // the sort.
    if (!other || _start == other->_start)
        return NSOrderedSame;
    return _start < other->_start ? NSOrderedAscending : NSOrderedDescending;
}

Ref<NSString> QLSlice::description() const
{
    return NSString::stringWithFormat("QLSlice <%g %g>", _start, _end);
}
