// QLShape(Transform): the transform from the shape's attributes, transforms between shapes, and
// moves that keep the world position.
#include "engine/model/QLShape.h"

#include "engine/graphics/QLTransform.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"

#include <cmath>

namespace {

// A -0 compares equal to 0, so the sign bit has to be tested as well; a roll or skew of -0 takes
// the general formula in transform().
bool isPositiveZero(float value)
{
    return value == 0 && !std::signbit(value);
}

} // namespace

Ref<QLTransform> QLShape::transform() const
{
    // Most shapes are only moved. For them the general formula takes its cosines and tangents
    // of zero and gives exactly the translation, with +0 for a zero (the sum below).
    if (isOnlyTranslated()) {
        if (_translationX == 0 && _translationY == 0)
            return QLTransform::identity();
        return QLTransform::transformWithComponents(1, 0, 0, 1, static_cast<double>(_translationX) + 0.0,
                                                    static_cast<double>(_translationY) + 0.0);
    }
    return QLTransform::transformWithTranslationXTranslationYRotationPointOfRotationXPointOfRotationYScaleXScaleYSkewXSkewY(
        _translationX, _translationY, _roll, _pointOfRotationX, _pointOfRotationY, _scaleX, _scaleY, _skx, _sky);
}

bool QLShape::isOnlyTranslated() const
{
    return isPositiveZero(_roll) && _scaleX == 1 && _scaleY == 1 && isPositiveZero(_skx) && isPositiveZero(_sky)
        && isPositiveZero(_pointOfRotationX) && isPositiveZero(_pointOfRotationY);
}

Ref<QLTransform> QLShape::inverseTransform() const
{
    return transform()->inverseTransform();
}

// Gives the transform from this shape's coordinates to those of another, where null stands for the
// world outside the root. The parent, a child and the shape itself are answered without a path
// search, and shapes with no path between them give the identity.
Ref<QLTransform> QLShape::transformToShape(QLShape* shape)
{
    if (!shape) {
        Ref<QLTransform> toWorld = transform();
        for (const QLShape* ancestor = _parent; ancestor; ancestor = ancestor->_parent)
            toWorld = toWorld->transformByMultiplyingTransform(*ancestor->transform());
        return toWorld;
    }
    if (shape == _parent)
        return transform();
    if (shape->_parent == this)
        return shape->inverseTransform();
    if (shape == this)
        return QLTransform::identity();
    Ref<NSMutableArray> path = shapeArrayToShape(shape);
    Ref<QLTransform> product = QLTransform::identity();
    if (!path)
        return product;
    // From the far end back: each step goes in front, so the receiver's end applies first.
    for (NSUInteger index = path->count() - 1; index > 0; --index) {
        QLShape& from = shapesIn(*path)[index - 1];
        QLShape& to = shapesIn(*path)[index];
        // A step down to a child undoes the child's transform, and a step up applies the shape's
        // own. On a path A, P, B between two children of P, the product is A's transform followed
        // by the inverse of B's.
        Ref<QLTransform> step = to._parent == &from ? to.inverseTransform() : from.transform();
        product = step->transformByMultiplyingTransform(*product);
    }
    return product;
}

// For a root, a null shape equals _parent, so the first test already answers the world case.
Ref<QLTransform> QLShape::transformFromShape(QLShape* shape)
{
    if (shape == _parent)
        return inverseTransform();
    if (shape && shape->_parent == this)
        return shape->transform();
    return transformToShape(shape)->inverseTransform();
}

void QLShape::translateToPoint(NSPoint point)
{
    setTranslationX(point.x);
    setTranslationY(point.y);
}

void QLShape::translateBySize(NSSize size)
{
    translateToPoint(NSMakePoint(_translationX + size.width, _translationY + size.height));
}

void QLShape::rotateBy(double degrees)
{
    setRoll(static_cast<float>(_roll + degrees));
}

void QLShape::scaleWRT(QLShape*, double factorX, double factorY)
{
    _scaleX = static_cast<float>(_scaleX * factorX);
    _scaleY = static_cast<float>(_scaleY * factorY);
}

// Carries position and roll through each ancestor, nearest first; scale and skew stay as they are.
// The ancestors are found through _parent, so the shape must still be attached. A roll of 10 under
// rolls of 20 and 30 becomes 60.
void QLShape::transformToWorldCoordinates()
{
    if (!_parent)
        return;
    QLUndoRegistrationDisabled undoDisabled;
    for (const QLShape* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        translateToPoint(ancestor->transform()->transformPoint(NSMakePoint(_translationX, _translationY)));
        _roll += ancestor->_roll;
    }
}

// Takes the steps of transformToWorldCoordinates() back in reverse order, starting at the far end
// of parents(), as each inverse needs coordinates from the level above it. The new parent must
// already be set. A world roll of 60 under rolls of 20 and 30 becomes 10.
void QLShape::transformFromWorldCoordinates()
{
    if (!_parent)
        return;
    QLUndoRegistrationDisabled undoDisabled;
    Ref<NSMutableArray> ancestors = parents();
    for (NSUInteger index = ancestors->count(); index > 0; --index) {
        const QLShape& ancestor = shapesIn(*ancestors)[index - 1];
        translateToPoint(ancestor.inverseTransform()->transformPoint(NSMakePoint(_translationX, _translationY)));
        _roll -= ancestor._roll;
    }
}
