#include "engine/html/HTMLPageBreaks.h"

#include <algorithm>
#include <cmath>

namespace ql::html {

namespace {

// Rounding in the shapes' places, not a distance.
constexpr double tolerance = 0.01;

// The highest cut at or above the wanted one that passes through no extent shorter than a page,
// or the wanted one itself when every higher cut would leave the page empty. Extents are sorted
// by top; only those starting below the page's top can be cut.
double cutBetweenExtents(const std::vector<std::pair<double, double>>& extents, double pageTop, double pageHeight)
{
    double wanted = pageTop + pageHeight;
    double cut = wanted;
    for (;;) {
        double highest = cut;
        auto first = std::lower_bound(extents.begin(), extents.end(), std::pair<double, double>(pageTop - tolerance, -HUGE_VAL));
        for (auto it = first; it != extents.end() && it->first < cut - tolerance; ++it)
            if (it->second > cut + tolerance && it->second - it->first < pageHeight)
                highest = std::min(highest, it->first);
        if (highest >= cut)
            return cut;
        if (highest <= pageTop + tolerance)
            return wanted;
        cut = highest;
    }
}

} // namespace

HTMLPageBreaks::HTMLPageBreaks(std::vector<std::pair<double, double>> extents, double pageHeight, double contentHeight)
    : _height(contentHeight)
{
    if (!(pageHeight > 1) || !std::isfinite(contentHeight) || contentHeight <= pageHeight + tolerance)
        return;
    std::sort(extents.begin(), extents.end());
    double pageTop = 0;
    double shift = 0;
    while (contentHeight - pageTop > pageHeight + tolerance) {
        double cut = cutBetweenExtents(extents, pageTop, pageHeight);
        shift += pageTop + pageHeight - cut;
        _cuts.push_back({cut, shift});
        pageTop = cut;
    }
    _height = static_cast<double>(_cuts.size() + 1) * pageHeight;
}

double HTMLPageBreaks::shiftAfter(double y, bool atCut) const
{
    // The last cut at or above y (strictly above for a bottom edge).
    auto after = std::upper_bound(_cuts.begin(), _cuts.end(), y, [atCut](double place, const Cut& cut) {
        return atCut ? place + tolerance < cut.at : place - tolerance <= cut.at;
    });
    return after == _cuts.begin() ? 0 : std::prev(after)->shift;
}

double HTMLPageBreaks::top(double y) const
{
    return _cuts.empty() ? y : y + shiftAfter(y, true);
}

double HTMLPageBreaks::bottom(double y) const
{
    return _cuts.empty() ? y : y + shiftAfter(y, false);
}

} // namespace ql::html
