// QLTransform: an immutable two-dimensional affine transform. A point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty); angles are in degrees. Shapes build theirs from their
// translation, rotation, scale and skew, and every renderer concatenates them.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

class QL_EXPORT QLTransform : public NSObject {
    QL_OBJECT(QLTransform, NSObject)
protected:
    // The identity.
    QLTransform();
    QLTransform(float a, float b, float c, float d, float tx, float ty);
    QLTransform(const QLTransform&) = default;

public:
    ~QLTransform() override;

    // The shared identity.
    static Ref<QLTransform> identity();
    static Ref<QLTransform> transformWithComponents(float a, float b, float c, float d, float tx, float ty);
    // Skew first, then scale, then rotation, all about the point of rotation; then the translation.
    static Ref<QLTransform> transformWithTranslationXTranslationYRotationPointOfRotationXPointOfRotationYScaleXScaleYSkewXSkewY(
        float translationX, float translationY, float rotation, float pointOfRotationX, float pointOfRotationY,
        float scaleX, float scaleY, float skewX, float skewY);

    // The receiver first, then the other transform.
    Ref<QLTransform> transformByMultiplyingTransform(const QLTransform& other) const;
    // These apply the new step before the receiver.
    Ref<QLTransform> transformByTranslatingXAndY(float x, float y) const;
    Ref<QLTransform> transformByRotating(float degrees) const;
    Ref<QLTransform> transformByScalingXAndY(float scaleX, float scaleY) const;
    Ref<QLTransform> transformBySkewingXAndY(float degreesX, float degreesY) const;
    // The shared identity when the determinant is exactly 0.
    Ref<QLTransform> inverseTransform() const;

    NSPoint transformPoint(NSPoint point) const;
    // Without the translation.
    NSPoint transformVector(NSPoint vector) const;
    // (|a·w| + |c·h|, |b·w| + |d·h|).
    NSSize transformSize(NSSize size) const;
    // The axis-aligned rectangle around the four transformed corners.
    NSRect transformRect(NSRect rect) const;

    // Each component within 0.00001 of the other's.
    bool isEqual(const NSObject* other) const override;
    bool isEqualToTransform(const QLTransform& other) const;
    std::size_t hash() const override;
    // "QLMatrix <0x...> a b c d tx ty".
    Ref<NSString> description() const override;

    float a() const { return _a; }
    float b() const { return _b; }
    float c() const { return _c; }
    float d() const { return _d; }
    float tx() const { return _tx; }
    float ty() const { return _ty; }

private:
    float _a;
    float _b;
    float _c;
    float _d;
    float _tx;
    float _ty;
};
