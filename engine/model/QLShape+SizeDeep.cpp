// QLShape(SizeDeep): resizing a shape together with its children by their stretch flags.
#include "engine/model/QLShape.h"

#include "engine/foundation/QLGeometry.h"
#include "engine/model/QLModelPrivate.h"

#include <cmath>

namespace {

// 180 divided by pi: std::atan answers in radians, while skews are kept in degrees.
constexpr double degreesPerRadian = 57.29577951308232;

} // namespace

void QLShape::setSizeDeep(NSSize size)
{
    setWidthDeep(size.width);
    setHeightDeep(size.height);
}

void QLShape::setWidthDeep(float width)
{
    setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(width, true);
}

void QLShape::setHeightDeep(float height)
{
    setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(height, true);
}

// The recursion into children passes false for constrain, so the 0.1 limit is not applied to the
// computed size of a nested container.
void QLShape::setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(float width, bool constrain)
{
    setSizeDeepOnAxis(Axis::Horizontal, width, constrain);
}

void QLShape::setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(float height, bool constrain)
{
    setSizeDeepOnAxis(Axis::Vertical, height, constrain);
}

// Sets one dimension and lays the children out anew along that axis. The receiver's extent is
// split into each child's low margin, size and high margin; the parts that stretch share what the
// fixed parts leave, in proportion to their old lengths. Sizing a child can run this method again
// for its own children.
void QLShape::setSizeDeepOnAxis(Axis axis, float value, bool constrain)
{
    const bool horizontal = axis == Axis::Horizontal;
    // Saved because the field is cleared during the loop, without its setter and so without undo
    // recording, and put back at the end.
    const bool sizesToFitChildren = _sizesToFitChildren;
    const NSRect oldBounds = bounds();
    const float oldSize = horizontal ? _width : _height;
    auto setSize = [&](float size) { horizontal ? setWidth(size) : setHeight(size); };
    if (_children.count() == 0) {
        setSize(value);
        return;
    }
    // A container of zero extent could never grow its children back.
    if (constrain && std::fabs(value) < 0.1f)
        value = std::signbit(value) ? -0.1f : 0.1f;
    setSize(value);
    // Read back rather than taken from value, as a locked shape refuses the setter and keeps its
    // old size.
    const float newSize = horizontal ? _width : _height;
    const NSRect newBounds = bounds();
    const float oldMin = horizontal ? NSMinX(oldBounds) : NSMinY(oldBounds);
    const float oldMax = horizontal ? NSMaxX(oldBounds) : NSMaxY(oldBounds);
    const float newMin = horizontal ? NSMinX(newBounds) : NSMinY(newBounds);

    _sizesToFitChildren = false;
    // The children array is replaced, never mutated, so this one stays valid while children change.
    Ref<NSArray> children = this->children();
    for (QLShape& child : shapesIn(*children)) {
        NSSize extent = child.convertSizeToShape(child.size(), this);
        NSRect frame = child.boundsInParentCoords();
        const bool lowStretches = horizontal ? child._leftMarginStretches : child._bottomMarginStretches;
        const bool highStretches = horizontal ? child._rightMarginStretches : child._topMarginStretches;
        const bool sizeStretches = horizontal ? child._widthStretches : child._heightStretches;
        float size = horizontal ? extent.width : extent.height;
        float low = (horizontal ? NSMinX(frame) : NSMinY(frame)) - oldMin;
        float high = oldMax - (horizontal ? NSMaxX(frame) : NSMaxY(frame));
        // A margin of zero that stretches must still be able to start growing.
        if (lowStretches && std::fabs(low) < 0.00001f)
            low = 0.001f;
        if (highStretches && std::fabs(high) < 0.00001f)
            high = 0.001f;
        // Take margins of 20 and 40 around a size of 40, with size and high margin stretching, in
        // a receiver going from 100 to 200. Stretching is 80 and room is 200 - 20 = 180, so the
        // size becomes 180 * 40 / 80 = 90 and the low margin stays 20.
        float stretching = (lowStretches ? low : 0) + (sizeStretches ? size : 0) + (highStretches ? high : 0);
        float room = std::fabs(newSize) - (low + size + high - stretching);
        float newChildSize = size;
        float newLow = low;
        // When nothing stretches, the child keeps its size and low margin, and the high margin
        // takes up the change.
        if (std::fabs(stretching) > 0.00001f) {
            if (sizeStretches)
                newChildSize = room * size / stretching;
            if (lowStretches)
                newLow = room * low / stretching;
        }
        // The translation is the middle of the new extent: newMin 0, low margin 20 and size 90
        // give 65.
        float position = newMin + newLow + newChildSize / 2;
        horizontal ? child.setTranslationX(position) : child.setTranslationY(position);
        if (!sizeStretches)
            continue;
        // The child flips exactly when the receiver's size changes sign.
        const float childSize = horizontal ? child._width : child._height;
        // Each negative among the new size, the old size and the child's size turns the sign once.
        // For a child of positive size, going from 100 to -100 turns it once, while going from
        // -100 to -200 turns it twice and leaves it positive.
        if (newSize < 0)
            newChildSize = -newChildSize;
        if (oldSize < 0)
            newChildSize = -newChildSize;
        if (childSize < 0)
            newChildSize = -newChildSize;
        horizontal ? child.setWidthInParentCoords(newChildSize) : child.setHeightInParentCoords(newChildSize);
    }
    _sizesToFitChildren = sizesToFitChildren;
}

void QLShape::setWidthInParentCoords(float width)
{
    setSizeInParentCoordsOnAxis(Axis::Horizontal, width);
}

void QLShape::setHeightInParentCoords(float height)
{
    setSizeInParentCoordsOnAxis(Axis::Vertical, height);
}

// Turns an extent along a parent axis into the shape's own width or height, by looking at where
// that axis points in the shape's coordinates.
void QLShape::setSizeInParentCoordsOnAxis(Axis axis, float value)
{
    const bool horizontal = axis == Axis::Horizontal;
    NSSize unit = ql::SizeNormalize(convertVectorFromShape(horizontal ? NSMakeSize(1, 0) : NSMakeSize(0, 1), _parent));
    NSSize vector = convertVectorFromShape(horizontal ? NSMakeSize(value, 0) : NSMakeSize(0, value), _parent);
    const float along = horizontal ? unit.width : unit.height;
    const float across = horizontal ? unit.height : unit.width;
    // The parent's axis runs along the same axis of the shape. The vector carries the inverse of
    // the scale, so 50 for a shape scaled by 2 sets 25.
    if (std::fabs(std::fabs(along) - 1) < 0.00001f) {
        horizontal ? setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(vector.width, false)
                   : setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(vector.height, false);
        return;
    }
    // After a quarter turn the parent's horizontal is the shape's vertical, so the other dimension
    // is set.
    if (std::fabs(std::fabs(across) - 1) < 0.00001f) {
        horizontal ? setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(vector.height, false)
                   : setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(vector.width, false);
        return;
    }
    // Oblique to the parent: the shape keeps its parent-aligned extent by becoming skewed.
    NSSize a = convertVectorToShape(NSMakeSize(_width, 0), _parent);
    NSSize b = convertVectorToShape(NSMakeSize(0, _height), _parent);
    // The two edges add up to the extent on the parent's axis. Horizontal parts of 30 and 20 with
    // a value of 100 give a factor of 2, which makes them 60 and 40; their vertical parts stay as
    // they are.
    float factor = horizontal ? std::fabs(value) / (std::fabs(a.width) + std::fabs(b.width))
                              : std::fabs(value) / (std::fabs(a.height) + std::fabs(b.height));
    // The edges were taken with the old skew and are converted back without any, so their slant
    // against the plain axes gives the new angles.
    setSkewX(0);
    setSkewY(0);
    if (horizontal) {
        a.width *= factor;
        b.width *= factor;
    } else {
        a.height *= factor;
        b.height *= factor;
    }
    a = convertVectorFromShape(a, _parent);
    b = convertVectorFromShape(b, _parent);
    setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(a.width, false);
    setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(b.height, false);
    // A degenerate shape gives no usable angle; it then stays unskewed.
    float skewX = static_cast<float>(std::atan(a.height / a.width) * degreesPerRadian);
    float skewY = static_cast<float>(std::atan(b.width / b.height) * degreesPerRadian);
    // setSkew() raises for NaN or 90 degrees, so the angle is checked first.
    if (ql::isUsableSkew(skewX))
        setSkewX(skewX);
    if (ql::isUsableSkew(skewY))
        setSkewY(skewY);
}

// Changes just the dimensions that size to fit, and decides where the growth goes. Direction 3
// makes the parent grow along, 0 and 2 hold one edge, and other values leave the translation
// alone.
void QLShape::setSizeUsingGrowthFlags(NSSize size)
{
    const float oldWidth = _width;
    const float oldHeight = _height;
    const float desiredWidth = _widthSizesToFit ? size.width : _width;
    const float desiredHeight = _heightSizesToFit ? size.height : _height;
    if (_widthSizeToFitDirection == 3 || _heightSizeToFitDirection == 3) {
        if (!_parent) {
            // A root has no parent to grow: only a dimension that grows by itself changes.
            if (_widthSizeToFitDirection != 3)
                setWidthDeep(desiredWidth);
            if (_heightSizeToFitDirection != 3)
                setHeightDeep(desiredHeight);
        } else {
            NSRect parentBounds = _parent->bounds();
            NSRect frame = boundsInParentCoords();
            // The parent has to hold the old margins plus the new size: margins of 10 and 30
            // around a width of 120 ask for 160.
            NSSize requested = NSMakeSize((NSMinX(frame) - NSMinX(parentBounds)) + desiredWidth
                                              + (NSMaxX(parentBounds) - NSMaxX(frame)),
                                          (NSMinY(frame) - NSMinY(parentBounds)) + desiredHeight
                                              + (NSMaxY(parentBounds) - NSMaxY(frame)));
            if (_widthSizeToFitDirection != 3) {
                setWidthDeep(desiredWidth);
                requested.width = _parent->_width;
            }
            if (_heightSizeToFitDirection != 3) {
                setHeightDeep(desiredHeight);
                requested.height = _parent->_height;
            }
            // The parent carries this shape along by its stretch flags: only the size stretches.
            const bool flags[] = {_widthStretches, _heightStretches, _leftMarginStretches,
                                  _rightMarginStretches, _topMarginStretches, _bottomMarginStretches};
            // Written straight to the fields, so undo does not see these temporary flags. With
            // fixed margins the parent's layout leaves the desired size: 160 - 10 - 30 = 120.
            _widthStretches = _heightStretches = true;
            _leftMarginStretches = _rightMarginStretches = _topMarginStretches = _bottomMarginStretches = false;
            Ref<QLShape> parent(_parent);
            parent->setSizeUsingGrowthFlags(requested);
            _widthStretches = flags[0];
            _heightStretches = flags[1];
            _leftMarginStretches = flags[2];
            _rightMarginStretches = flags[3];
            _topMarginStretches = flags[4];
            _bottomMarginStretches = flags[5];
        }
    } else {
        setSizeDeep(NSMakeSize(desiredWidth, desiredHeight));
    }
    // The center moves by half the growth so that one edge stays. From 100 to 140, direction 2
    // moves it by +20 and holds the left edge, direction 0 by -20 and holds the right one.
    if (_widthSizeToFitDirection == 0)
        setTranslationX(_translationX - (_width - oldWidth) / 2);
    else if (_widthSizeToFitDirection == 2)
        setTranslationX(_translationX + (_width - oldWidth) / 2);
    // The signs are the other way round here: direction 0 grows towards larger y, direction 2
    // towards smaller y.
    if (_heightSizeToFitDirection == 0)
        setTranslationY(_translationY + (_height - oldHeight) / 2);
    else if (_heightSizeToFitDirection == 2)
        setTranslationY(_translationY - (_height - oldHeight) / 2);
}
