/*
 * Strokes a path mapped into a rectangle and, on request, draws the handles of its points.
 * strokePathInRect sets width and colour, lets the mapping code stroke, then gives a short-lived
 * HandleDrawer the same mapped points. The drawer walks the elements and keeps a running point
 * index, from which it picks the handles.
 */
#include "designer/editor/QLStroke+Quillora.h"

#include "designer/editor/QLColor+AppKitInterface.h"
#include "designer/editor/QLPath+Mapping.h"

#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLStroke.h"

#include "platform/dps/PSOperators.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSGraphics.h"

#include <vector>

namespace ql {

namespace {

class HandleDrawer {
public:
    HandleDrawer(const QLPath& path, std::vector<float> points, int selected)
        : _path(path), _points(std::move(points)), _selected(selected)
    {
    }

    void draw()
    {
        int first = 0;
        int previousType = 0;
        int count = _path.elementCount();
        for (int element = 0; element < count; ++element) {
            int type = _path.elementTypes()[element];
            int nextType = element + 1 < count ? _path.elementTypes()[element + 1] : 0;
            if (type == QLMoveToElement || type == QLLineToElement)
                handle(first);
            else if (type == QLCurveToElement)
                curveHandles(first, previousType, nextType);
            // Elements that get no handle still move the index on by their own point count, or
            // later handles would sit on the wrong points.
            first += QLPath::pointCountForElementType(type);
            previousType = type;
        }
    }

private:
    NSPoint point(int index) const
    {
        return NSMakePoint(_points[static_cast<std::size_t>(index) * 2], _points[static_cast<std::size_t>(index) * 2 + 1]);
    }

    bool valid(int index) const { return index >= 0 && index < _path.pointCount(); }

    void handle(int index) const
    {
        if (!valid(index))
            return;
        NSPoint centre = point(index);
        // A mapped point at (100, 50) gives the square from (97, 47) to (103, 53).
        NSRect rect = NSMakeRect(centre.x - 3, centre.y - 3, 6, 6);
        NSDrawButton(rect, rect);
    }

    void hairline(int from, int to) const
    {
        if (!valid(from) || !valid(to))
            return;
        PSsetgray(0);
        PSsetlinewidth(0);
        PSnewpath();
        PSmoveto(point(from).x, point(from).y);
        PSlineto(point(to).x, point(to).y);
        PSstroke();
    }

    // c, c + 1, c + 2: first control point, second control point, end point.
    void curveHandles(int c, int previousType, int nextType) const
    {
        int s = _selected;
        // With curves on points 1 to 3 and 4 to 6 and point 3 selected, the second curve (c = 4)
        // matches s == c - 1 and shows point 4; the first (c = 1) matches s == c + 2 below and
        // shows point 2.
        if (s == c || s == c - 1 || (previousType == QLCurveToElement && s == c - 2)) {
            hairline(c, c - 1);
            // Drawn again because the hairline has just crossed the handle the previous element
            // put there.
            handle(c - 1);
            handle(c);
        } else if (s == c + 1 || s == c + 2 || (nextType == QLCurveToElement && s == c + 3)) {
            hairline(c + 1, c + 2);
            handle(c + 1);
        }
        handle(c + 2);
    }

    const QLPath& _path;
    std::vector<float> _points;
    int _selected;
};

} // namespace

void strokePathInRect(const QLStroke& stroke, const QLPath& path, NSRect rect, bool showHandles, int selectedPointIndex)
{
    PSsetlinewidth(stroke.lineWidth());
    if (stroke.color())
        setColor(*stroke.color());
    else
        PSsetgray(0);
    if (path.pointCount() > 1)
        doPathInRect(path, rect, MappedPathAction::Stroke);
    if (!showHandles)
        return;
    HandleDrawer(path, pointsOfPathInRect(path, rect), selectedPointIndex).draw();
}

} // namespace ql
