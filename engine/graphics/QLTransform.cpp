/*
 * Computes affine maps in two dimensions and applies them to points, vectors, sizes and
 * rectangles. No operation changes its receiver: those that combine transforms work out six new
 * components for a new object, so one transform can be shared. The order of composition decides
 * whether a step touches the translation or only the linear part.
 */
#include "engine/graphics/QLTransform.h"

#include "engine/foundation/QLGeometry.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSString.h"

#include <cmath>
#include <cstdint>

namespace {

double radiansFromDegrees(double degrees)
{
    return degrees * 3.14159265 / 180;
}

bool isClose(float a, float b)
{
    // The tolerance is absolute, whatever the size of the values; a NaN is close to nothing,
    // itself included.
    return std::fabs(a - b) < 0.00001f;
}

}

QLTransform::QLTransform()
    : QLTransform(1, 0, 0, 1, 0, 0)
{
}

QLTransform::QLTransform(float a, float b, float c, float d, float tx, float ty)
    : _a(a)
    , _b(b)
    , _c(c)
    , _d(d)
    , _tx(tx)
    , _ty(ty)
{
}

QLTransform::~QLTransform() = default;

Ref<QLTransform> QLTransform::identity()
{
    // Shared for the whole process; never released.
    static const Ref<QLTransform> identity = make<QLTransform>();
    return identity;
}

Ref<QLTransform> QLTransform::transformWithComponents(float a, float b, float c, float d, float tx, float ty)
{
    return make<QLTransform>(a, b, c, d, tx, ty);
}

Ref<QLTransform> QLTransform::transformWithTranslationXTranslationYRotationPointOfRotationXPointOfRotationYScaleXScaleYSkewXSkewY(
    float translationX, float translationY, float rotation, float pointOfRotationX, float pointOfRotationY,
    float scaleX, float scaleY, float skewX, float skewY)
{
    double angle = radiansFromDegrees(rotation);
    double k = std::cos(angle);
    double s = std::sin(angle);
    double p = std::tan(radiansFromDegrees(skewX));
    double q = std::tan(radiansFromDegrees(skewY));
    // The skew step is (x + q·y, y + p·x), so skewX moves y and skewY moves x; scale and then
    // rotation are multiplied on from the left.
    double a = k * scaleX - p * s * scaleY;
    double b = s * scaleX + p * k * scaleY;
    double c = q * k * scaleX - s * scaleY;
    double d = k * scaleY + q * s * scaleX;
    // Points are taken relative to the point of rotation, transformed, moved back and translated.
    double tx = -a * pointOfRotationX - c * pointOfRotationY + translationX + pointOfRotationX;
    double ty = -b * pointOfRotationX - d * pointOfRotationY + translationY + pointOfRotationY;
    // A 90 degree turn about (10, 0) at scale 1 has a 0, b 1, c -1, d 0, so tx is 10 and ty -10,
    // and (10, 0) maps to itself.
    return transformWithComponents(a, b, c, d, tx, ty);
}

Ref<QLTransform> QLTransform::transformByMultiplyingTransform(const QLTransform& t) const
{
    // The other's matrix times the receiver's: translating by (5, 0) and then scaling by 2 gives
    // tx 2·5 = 10, while the reverse order gives 5.
    return transformWithComponents(t._a * _a + t._c * _b, t._b * _a + t._d * _b, t._a * _c + t._c * _d,
                                   t._b * _c + t._d * _d, t._a * _tx + t._c * _ty + t._tx,
                                   t._b * _tx + t._d * _ty + t._ty);
}

Ref<QLTransform> QLTransform::transformByTranslatingXAndY(float x, float y) const
{
    return transformWithComponents(_a, _b, _c, _d, _a * x + _c * y + _tx, _b * x + _d * y + _ty);
}

Ref<QLTransform> QLTransform::transformByRotating(float degrees) const
{
    double angle = radiansFromDegrees(degrees);
    double k = std::cos(angle);
    double s = std::sin(angle);
    // A rotation about the origin leaves the origin in place, so as the first step it cannot
    // change tx and ty; the same holds for scaling and skewing.
    return transformWithComponents(k * _a + s * _c, k * _b + s * _d, k * _c - s * _a, k * _d - s * _b, _tx, _ty);
}

Ref<QLTransform> QLTransform::transformByScalingXAndY(float scaleX, float scaleY) const
{
    return transformWithComponents(_a * scaleX, _b * scaleX, _c * scaleY, _d * scaleY, _tx, _ty);
}

Ref<QLTransform> QLTransform::transformBySkewingXAndY(float degreesX, float degreesY) const
{
    double p = std::tan(radiansFromDegrees(degreesX));
    double q = std::tan(radiansFromDegrees(degreesY));
    return transformWithComponents(_a + p * _c, _b + p * _d, _c + q * _a, _d + q * _b, _tx, _ty);
}

Ref<QLTransform> QLTransform::inverseTransform() const
{
    // Widened before multiplying: the product of two floats is exact in double, so nearly equal
    // products do not cancel to a false 0.
    double det = static_cast<double>(_a) * _d - static_cast<double>(_b) * _c;
    if (det == 0)
        return identity();
    // Scale 2 with tx 10 has det 4, which gives a = 0.5 and tx = -20 / 4 = -5, and so takes 10
    // back to 0.
    return transformWithComponents(_d / det, -_b / det, -_c / det, _a / det, (_c * _ty - _d * _tx) / det,
                                   (_b * _tx - _a * _ty) / det);
}

NSPoint QLTransform::transformPoint(NSPoint point) const
{
    return {_a * point.x + _c * point.y + _tx, _b * point.x + _d * point.y + _ty};
}

NSPoint QLTransform::transformVector(NSPoint vector) const
{
    return {_a * vector.x + _c * vector.y, _b * vector.x + _d * vector.y};
}

NSSize QLTransform::transformSize(NSSize size) const
{
    // Absolute values keep the terms from cancelling: 30 by 10 turned 90 degrees is 10 by 30.
    return {std::fabs(_a * size.width) + std::fabs(_c * size.height),
            std::fabs(_b * size.width) + std::fabs(_d * size.height)};
}

NSRect QLTransform::transformRect(NSRect rect) const
{
    // Two opposite corners are not enough: a unit square turned 45 degrees has (0, 0) and (1, 1)
    // both at x 0, yet is 1.41 wide.
    NSPoint corners[4];
    ql::PointsFromRect(rect, corners);
    for (NSPoint& corner : corners)
        corner = transformPoint(corner);
    return ql::RectFromPointArray(corners, 4);
}

bool QLTransform::isEqual(const NSObject* other) const
{
    const auto* transform = dynamic_cast<const QLTransform*>(other);
    return transform && isEqualToTransform(*transform);
}

bool QLTransform::isEqualToTransform(const QLTransform& other) const
{
    return isClose(_a, other._a) && isClose(_b, other._b) && isClose(_c, other._c) && isClose(_d, other._d)
        && isClose(_tx, other._tx) && isClose(_ty, other._ty);
}

std::size_t QLTransform::hash() const
{
    // Equality has a tolerance, so no component may enter the hash.
    return 0x51;
}

Ref<NSString> QLTransform::description() const
{
    return NSString::stringWithUTF8String(formatText("QLMatrix <0x%lx> %f %f %f %f %f %f",
                                                     reinterpret_cast<std::uintptr_t>(this), _a, _b, _c, _d, _tx,
                                                     _ty));
}
