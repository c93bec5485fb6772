// HTMLPageBreaks: where a page block taller than the report's page (a table kept whole for HTML)
// is cut into printed pages of the report's size. A cut falls between shapes, never through one
// that is shorter than a page; what lies below a cut moves down to the top of the next printed
// page, so the block is a whole number of pages tall.
#pragma once


#include <utility>
#include <vector>

namespace ql::html {

class HTMLPageBreaks {
public:
    // No cuts: places stay as they are.
    HTMLPageBreaks() = default;
    // Extents are the shapes' tops and bottoms in points from the block's top; the content
    // reaches contentHeight below the top.
    HTMLPageBreaks(std::vector<std::pair<double, double>> extents, double pageHeight, double contentHeight);

    // Where a top edge (or any point) at y goes: a shape starting at a cut starts the next page.
    double top(double y) const;
    // Where a bottom edge at y goes: a shape ending at a cut stays on the page before it.
    double bottom(double y) const;
    // The block's height: the content's, or every printed page's when it is cut.
    double height() const { return _height; }
    std::size_t cutCount() const { return _cuts.size(); }

private:
    struct Cut {
        double at;
        // How far everything from this cut on moves down.
        double shift;
    };
    double shiftAfter(double y, bool atCut) const;

    std::vector<Cut> _cuts;
    double _height = 0;
};

} // namespace ql::html
