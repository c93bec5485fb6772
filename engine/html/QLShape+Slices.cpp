#include "engine/html/QLShape+Slices.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

namespace ql::html {

namespace {

// The slices of one axis in the order they were made, with their starts in a search index.
class SliceList {
public:
    void reset()
    {
        _slices.clear();
        _starts.clear();
        _positions.clear();
        // A fresh table, not clear(): clearing keeps the buckets of the largest container seen
        // and costs their number on every reset, once per nested container.
        _joined = {};
        _longest = 0;
    }

    Ref<QLSlice> sliceForShape(const QLShape& shape, float origin, float extent)
    {
        if (auto found = _joined.find(&shape); found != _joined.end())
            return found->second.slice;
        // The search index needs ordered keys: a shape without a finite place sits at 0.
        if (!std::isfinite(origin) || !std::isfinite(extent) || !std::isfinite(origin + extent))
            origin = extent = 0;
        float bandStart = origin + extent / 4;
        float bandEnd = origin + extent - extent / 4;
        float midpoint = origin + extent / 2;
        Ref<QLSlice> slice;
        std::size_t index = firstSliceHolding(midpoint);
        if (index < _slices.size()) {
            slice = _slices[index];
            widen(index, bandStart, bandEnd);
        } else {
            slice = QLSlice::sliceForStartEnd(bandStart, bandEnd);
            add(slice);
        }
        _joined.emplace(&shape, Joined {Ref<QLShape>(const_cast<QLShape*>(&shape)), slice});
        return slice;
    }

private:
    struct Joined {
        Ref<QLShape> shape; // kept so its address is not reused before the list is emptied
        Ref<QLSlice> slice;
    };
    using Starts = std::multimap<float, std::size_t>;

    // The first slice in list order whose start is at most the point and whose end at least
    // it; the list's size when none is. Only slices starting within the longest slice's length
    // below the point can hold it.
    std::size_t firstSliceHolding(float point) const
    {
        std::size_t first = _slices.size();
        double lowest = static_cast<double>(point) - _longest;
        for (auto it = _starts.upper_bound(point); it != _starts.begin();) {
            --it;
            if (static_cast<double>(it->first) < lowest)
                break;
            if (_slices[it->second]->end() >= point && it->second < first)
                first = it->second;
        }
        return first;
    }

    void add(const Ref<QLSlice>& slice)
    {
        _positions.push_back(_starts.emplace(slice->start(), _slices.size()));
        _slices.push_back(slice);
        noteLength(*slice);
    }

    // Slices only grow: their start falls, their end rises.
    void widen(std::size_t index, float start, float end)
    {
        QLSlice& slice = *_slices[index];
        if (start < slice.start()) {
            slice.setStart(start);
            _starts.erase(_positions[index]);
            _positions[index] = _starts.emplace(start, index);
        }
        if (end > slice.end())
            slice.setEnd(end);
        noteLength(slice);
    }

    void noteLength(const QLSlice& slice)
    {
        double length = static_cast<double>(slice.end()) - static_cast<double>(slice.start());
        if (length > _longest)
            _longest = length;
    }

    std::vector<Ref<QLSlice>> _slices;
    Starts _starts;
    std::vector<Starts::iterator> _positions;
    std::unordered_map<const QLShape*, Joined> _joined;
    double _longest = 0;
};

// Process-wide, made on first use; single-threaded by design.
SliceList& horizontalSlices()
{
    static SliceList list;
    return list;
}

SliceList& verticalSlices()
{
    static SliceList list;
    return list;
}

} // namespace

void resetHorizontalSlices()
{
    horizontalSlices().reset();
}

void resetVerticalSlices()
{
    verticalSlices().reset();
}

Ref<QLSlice> horizontalSlice(const QLShape& shape)
{
    NSRect bounds = shape.boundsInParentCoords();
    return horizontalSlices().sliceForShape(shape, bounds.origin.y, bounds.size.height);
}

Ref<QLSlice> verticalSlice(const QLShape& shape)
{
    NSRect bounds = shape.boundsInParentCoords();
    return verticalSlices().sliceForShape(shape, bounds.origin.x, bounds.size.width);
}

} // namespace ql::html
