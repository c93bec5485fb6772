/*
 * Draws a rectangle whose corners are rounded by one radius, limited separately on each axis.
 * Radius changes pass through a setter that records them for undo and animation, while reading an
 * archive fills the field directly. The outline is rebuilt from the current bounds and radius on
 * each call to path().
 */
#include "engine/model/QLRect.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLChangeRecording.h"

#include <algorithm>

namespace {

constexpr const char* setRadiusName = "setRadius:";
// Below this a radius draws square corners.
constexpr float drawingThreshold = 0.0001f;
// Below this a radius is not archived.
constexpr float archiveThreshold = 0.00001f;
// The distance of a quarter circle's control points from its ends, as a fraction of the radius.
constexpr float curveFactor = 0.5523f;

} // namespace

QLRect::QLRect()
{
    QLUndoRegistrationDisabled quiet;
    setDrawsStroke(true);
}

QLRect::~QLRect() = default;

void QLRect::setUpClass(Class& record)
{
    // The setter is registered under the same name that the undo and animation records use as
    // their selector.
    record.addMethod(setRadiusName, &QLRect::setRadius);
}

void QLRect::setRadius(float radius)
{
    if (locked())
        return;
    setNeedsDisplay(true);
    // The old radius has to be recorded before the assignment, since undo calls the setter with
    // it; the animation record below takes the new one.
    ql::recordUndo(*this, SEL(setRadiusName), {Value::ofFloat(_radius)});
    _radius = radius;
    ql::recordAnimation(*this, SEL(setRadiusName), {Value::ofFloat(radius)});
}

Ref<QLPath> QLRect::path() const
{
    if (_radius <= drawingThreshold)
        return QLShape::path();
    float halfWidth = bounds().size.width / 2;
    float halfHeight = bounds().size.height / 2;
    // Each axis is clamped to half its side, so opposite corners meet but never overlap. For 100
    // by 20 bounds and radius 30, rx is 30 and ry is 10, which makes the corners elliptical.
    float rx = std::min(halfWidth, _radius);
    float ry = std::min(halfHeight, _radius);
    const float k = curveFactor;
    Ref<QLMutablePath> path = QLPath::path();
    // Starts on the left edge, just above the lower left corner; the rest is relative to the
    // current point and returns here.
    path->moveToPoint(NSMakePoint(-halfWidth, ry - halfHeight));
    // A side used up by its corners is skipped, so no zero-length line enters the path. With ry 10
    // and half height 10 the vertical sides vanish.
    if (halfHeight != ry)
        path->relativeLineToPoint(NSMakePoint(0, 2 * (halfHeight - ry)));
    // The first control point lies k of the radius along the starting edge, the second the same
    // distance back from the end. With rx 30 the second one's x is 30 * 0.4477, about 13.4.
    path->relativeCurveToPointControlPoint1ControlPoint2(NSMakePoint(rx, ry), NSMakePoint(0, ry * k),
                                                         NSMakePoint(rx * (1 - k), ry));
    if (halfWidth != rx)
        path->relativeLineToPoint(NSMakePoint(2 * (halfWidth - rx), 0));
    path->relativeCurveToPointControlPoint1ControlPoint2(NSMakePoint(rx, -ry), NSMakePoint(rx * k, 0),
                                                         NSMakePoint(rx, -ry * (1 - k)));
    if (halfHeight != ry)
        path->relativeLineToPoint(NSMakePoint(0, -2 * (halfHeight - ry)));
    path->relativeCurveToPointControlPoint1ControlPoint2(NSMakePoint(-rx, -ry), NSMakePoint(0, -ry * k),
                                                         NSMakePoint(-rx * (1 - k), -ry));
    if (halfWidth != rx)
        path->relativeLineToPoint(NSMakePoint(-2 * (halfWidth - rx), 0));
    path->relativeCurveToPointControlPoint1ControlPoint2(NSMakePoint(-rx, ry), NSMakePoint(-rx * k, 0),
                                                         NSMakePoint(-rx, ry * (1 - k)));
    path->closePath();
    return path;
}

void QLRect::writeToArchiver(QLArchiver& archiver)
{
    QLShape::writeToArchiver(archiver);
    if (_radius > archiveThreshold)
        archiver.writeFloatWithName(_radius, "Radius");
}

void QLRect::initWithArchiver(QLArchiver& archiver)
{
    QLShape::initWithArchiver(archiver);
    // Bypasses setRadius, so a lock cannot make the stored radius be ignored and nothing is
    // recorded.
    _radius = archiver.readFloatWithName("Radius");
}
