/*
 * Moves one point of a path together with the control points that must follow to keep its curves
 * smooth. The entry function finds the element owning the point, decides which neighbours follow,
 * and sends each change through one small mover, so a single move can leave several undo records.
 */
#include "designer/editor/QLMutablePath+Quillora.h"

#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLChangeRecording.h"

#include <cmath>

namespace ql {

namespace {

class PointMover {
public:
    explicit PointMover(QLMutablePath& path) : _path(path) {}

    // Records the point's current position for undo, then moves it.
    void set(int index, NSPoint point)
    {
        // The old position has to be read before the move; afterwards the path no longer holds it.
        recordUndo(_path, SEL("setPointAtIndex:toPoint:"), {Value::ofInt(index), Value::ofPoint(_path.pointAtIndex(index))});
        _path.setPointAtIndexToPoint(index, point);
    }

    void offset(int index, NSSize delta)
    {
        NSPoint point = _path.pointAtIndex(index);
        set(index, NSMakePoint(point.x + delta.width, point.y + delta.height));
    }

    // The opposite control point turned to the other side of the joint, in line with the moved one.
    void mirror(int opposite, int joint, NSPoint moved)
    {
        // Keeps the opposite point's distance from the joint and takes only the direction from the
        // moved one. With the joint at (0, 0), the opposite point at (-3, -4) and the moved one at
        // (10, 0), the length is 5 and the result (-5, 0).
        NSPoint centre = _path.pointAtIndex(joint);
        NSPoint old = _path.pointAtIndex(opposite);
        double length = std::hypot(old.x - centre.x, old.y - centre.y);
        double towards = std::hypot(moved.x - centre.x, moved.y - centre.y);
        // On the joint itself there is no direction to mirror.
        if (towards == 0)
            return;
        set(opposite, NSMakePoint(static_cast<float>(centre.x - length * (moved.x - centre.x) / towards),
                                  static_cast<float>(centre.y - length * (moved.y - centre.y) / towards)));
    }

    bool isCurve(int element) const
    {
        return element >= 0 && element < _path.elementCount() && _path.elementTypeAtIndex(element) == QLCurveToElement;
    }

private:
    QLMutablePath& _path;
};

} // namespace

void registerPathEditingMethods()
{
    QLMutablePath::staticClass()->addMethod("setPointAtIndex:toPoint:", &QLMutablePath::setPointAtIndexToPoint);
}

void structuredSetPointAtIndexToPoint(QLMutablePath& path, int index, NSPoint point)
{
    PointMover mover(path);
    int element = path.pathElementIndexForPointIndex(index);
    int first = path.pointIndexForPathElementIndex(element);
    bool nextIsCurve = mover.isCurve(element + 1);
    NSPoint old = path.pointAtIndex(index);
    NSSize delta = NSMakeSize(point.x - old.x, point.y - old.y);
    if (mover.isCurve(element)) {
        // A curve stores control, control, end. In a path of a move (point 0) and two curves (1 to
        // 3 and 4 to 6), moving 4 turns 2 about joint 3, moving 2 turns 4 about it, and moving 3
        // shifts 2 and 4 by the same delta.
        if (index == first && element - 1 >= 1 && mover.isCurve(element - 1))
            mover.mirror(index - 2, index - 1, point);
        else if (index == first + 1 && nextIsCurve)
            mover.mirror(index + 2, index + 1, point);
        else if (index == first + 2) {
            mover.offset(index - 1, delta);
            if (nextIsCurve)
                mover.offset(index + 1, delta);
        }
    } else if (nextIsCurve) {
        mover.offset(index + 1, delta);
    }
    mover.set(index, point);
}

} // namespace ql
