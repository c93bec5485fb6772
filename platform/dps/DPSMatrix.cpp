/*
 * Builds, chains, applies and inverts affine transformations, each as a new value that leaves its
 * operands unchanged.
 */
#include "platform/dps/DPSMatrix.h"

#include <cmath>
#include <numbers>

DPSMatrix DPSMatrix::rotation(double degrees)
{
    // Multiples of 90 degrees come out exact, so quarter turns leave no rounding residue.
    double turns = degrees / 90;
    if (turns == std::floor(turns)) {
        static constexpr double kCosines[] = {1, 0, -1, 0};
        static constexpr double kSines[] = {0, 1, 0, -1};
        // fmod keeps the sign of its operand, so 4 is added and the remainder taken again to land
        // in 0 to 3: -90 degrees gives -1, then 3, hence cosine 0 and sine -1.
        int quarter = static_cast<int>(std::fmod(std::fmod(turns, 4) + 4, 4));
        return {kCosines[quarter], kSines[quarter], -kSines[quarter], kCosines[quarter], 0, 0};
    }
    double radians = degrees * std::numbers::pi / 180;
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

DPSMatrix DPSMatrix::concatenatedWith(const DPSMatrix& first) const
{
    return {first.a * a + first.b * c,
            first.a * b + first.b * d,
            first.c * a + first.d * c,
            first.c * b + first.d * d,
            first.tx * a + first.ty * c + tx,
            first.tx * b + first.ty * d + ty};
}

DPSPoint DPSMatrix::transformPoint(DPSPoint point) const
{
    return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

DPSPoint DPSMatrix::transformDelta(DPSPoint delta) const
{
    return {a * delta.x + c * delta.y, b * delta.x + d * delta.y};
}

std::optional<DPSMatrix> DPSMatrix::inverted() const
{
    double determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant))
        return std::nullopt;
    DPSMatrix inverse {d / determinant, -b / determinant, -c / determinant, a / determinant, 0, 0};
    // The translation is undone after the linear part, so it goes through the inverse first:
    // scaling by 2 with tx 6 inverts to 0.5 and tx -3, which takes 26 back to 10.
    DPSPoint offset = inverse.transformDelta({tx, ty});
    inverse.tx = -offset.x;
    inverse.ty = -offset.y;
    return inverse;
}

bool DPSMatrix::isIdentity() const
{
    return *this == identity();
}
