/*
 * Keeps a shape's attributes and its children, and controls how they change, are copied and are
 * archived. A typical setter checks the lock, tells the observer, records the old value for undo
 * under its selector and stores the new one; numbers are also recorded for animation. The
 * selectors come from one shared table that also feeds the class registration. The observer and
 * the switch for bounds notifications are shared by all shapes. Reading an archive fills the
 * fields first and the children last, copying shapes that are listed twice so that the result
 * stays a tree.
 */
#include "engine/model/QLShape.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/foundation/NSArray+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLStroke.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLModelPrivate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <cmath>
#include <unordered_set>

namespace {

// The float nearest to 1e-6: what a scale of 0 becomes, so the transform stays invertible.
constexpr float minimumScale = 0.000001f;
constexpr const char* invalidSkewException = "Invalid Skew value";

// Bit values of the archive's "StretchAndGrow".
enum StretchAndGrowBits : int {
    // Each flag has its own bit, so a shape whose width, right margin and height stretch is stored
    // as 2 + 4 + 16 = 22. Changing a value would misread archives already written.
    leftMarginBit = 1,
    widthBit = 2,
    rightMarginBit = 4,
    topMarginBit = 8,
    heightBit = 16,
    bottomMarginBit = 32,
    widthSizesToFitBit = 64,
    heightSizesToFitBit = 128,
};

// The children array, drawing order; older archives list the children last drawn first.
constexpr const char* childrenKey = "Children2";
constexpr const char* olderChildrenKey = "Children";

bool s_boundsChangedNotificationDisabled = false; // process-wide; single-threaded by design

// Makes an empty string the same as none, so a URL or name that went through its setter is null or
// has at least one character.
Ref<NSString> nilIfEmpty(Ref<NSString> string)
{
    if (string && string->length() == 0)
        return nullptr;
    return string;
}

} // namespace

// Built on the first call, so it is ready whenever it is asked for. Setters and setUpClass() share
// the table, which keeps recorded and registered selectors the same.
const QLShapeSelectors& ql::shapeSelectors()
{
    static const QLShapeSelectors instance;
    return instance;
}

Ref<NSString> ql::archiveNameForMessages(const QLArchiver& archiver)
{
    if (archiver.filename())
        return archiver.filename();
    return NSString::stringWithUTF8String("Archive");
}

// Lets a method registered under the selector answer in place of the built-in code. An empty
// result means that none is registered and the caller goes on by itself. The const_cast is there
// because const methods, such as the hit tests, ask through here.
std::optional<Value> ql::answerOfRegisteredMethod(const QLShape& shape, SEL selector,
                                                 std::initializer_list<Value> arguments)
{
    if (!shape.classObject()->methodForSelector(selector))
        return std::nullopt;
    return const_cast<QLShape&>(shape).performSelector(selector, arguments);
}

// The limit is exclusive: 89.9 passes and 90 does not, since the tangent grows without bound
// towards 90 degrees.
bool ql::isUsableSkew(float degrees)
{
    return !std::isnan(degrees) && std::fabs(degrees) < 90;
}

QLShape::QLShape()
    : _stroke(QLStroke::stroke())
    , _fill(QLFill::fill())
{
}

// Copies member by member; shapeWithAttributes() then empties the child list, so that no child is
// listed by two shapes.
QLShape::QLShape(const QLShape& other) = default;

QLShape::~QLShape()
{
    // Children that outlive this shape (another owner holds them) must not point at it.
    for (QLShape& shape : shapes()) {
        // A listed child may belong to another shape by now, and that link must stay.
        if (shape._parent == this)
            shape._parent = nullptr;
    }
}

// Binds selectors to setters, so that a change recorded by selector can be played back. A new
// setter that records undo needs its entry here too. The hit-test selectors are not bound here, so
// this class by itself leaves hit testing to the built-in code.
void QLShape::setUpClass(Class& record)
{
    const QLShapeSelectors& names = ql::shapeSelectors();
    auto add = [&record](SEL selector, auto method) { record.addMethod(selector.name().c_str(), method); };
    add(names.setLocationX, &QLShape::setLocationX);
    add(names.setLocationY, &QLShape::setLocationY);
    add(names.setWidth, &QLShape::setWidth);
    add(names.setHeight, &QLShape::setHeight);
    add(names.setTranslationX, &QLShape::setTranslationX);
    add(names.setTranslationY, &QLShape::setTranslationY);
    add(names.setRoll, &QLShape::setRoll);
    add(names.setPointOfRotationX, &QLShape::setPointOfRotationX);
    add(names.setPointOfRotationY, &QLShape::setPointOfRotationY);
    add(names.setScaleX, &QLShape::setScaleX);
    add(names.setScaleY, &QLShape::setScaleY);
    add(names.setSkewX, &QLShape::setSkewX);
    add(names.setSkewY, &QLShape::setSkewY);
    add(names.setStroke, &QLShape::setStroke);
    add(names.setFill, &QLShape::setFill);
    add(names.setUrl, &QLShape::setUrl);
    add(names.setName, &QLShape::setName);
    add(names.setDrawsFill, &QLShape::setDrawsFill);
    add(names.setDrawsStroke, &QLShape::setDrawsStroke);
    add(names.setWidthStretches, &QLShape::setWidthStretches);
    add(names.setHeightStretches, &QLShape::setHeightStretches);
    add(names.setLeftMarginStretches, &QLShape::setLeftMarginStretches);
    add(names.setRightMarginStretches, &QLShape::setRightMarginStretches);
    add(names.setTopMarginStretches, &QLShape::setTopMarginStretches);
    add(names.setBottomMarginStretches, &QLShape::setBottomMarginStretches);
    add(names.setWidthSizesToFit, &QLShape::setWidthSizesToFit);
    add(names.setHeightSizesToFit, &QLShape::setHeightSizesToFit);
    add(names.setSizesToFitChildren, &QLShape::setSizesToFitChildren);
    add(names.setLocked, &QLShape::setLocked);
    add(names.setWidthGrowthDirection, &QLShape::setWidthGrowthDirection);
    add(names.setHeightGrowthDirection, &QLShape::setHeightGrowthDirection);
    add(names.setColor, &QLShape::setColor);
    add(names.setFillStyle, &QLShape::setFillStyle);
    add(names.setStrokeColor, &QLShape::setStrokeColor);
    add(names.setLineWidth, &QLShape::setLineWidth);
    add(names.addChild, &QLShape::addChild);
    add(names.removeChild, &QLShape::removeChild);
    add(names.setWidthDeep, &QLShape::setWidthDeep);
    add(names.setHeightDeep, &QLShape::setHeightDeep);
}

Ref<QLShape> QLShape::shape()
{
    return make<QLShape>();
}

// Takes over attributes but neither children nor parent. The order matters around the lock: a
// receiver that is locked beforehand refuses everything up to setLocked(), and the URL after it is
// refused when other is locked, while the name is taken either way.
void QLShape::setAttributesFromShape(const QLShape& other)
{
    setWidth(other._width);
    setHeight(other._height);
    setLocationX(other._locationX);
    setLocationY(other._locationY);
    setTranslationX(other._translationX);
    setTranslationY(other._translationY);
    setRoll(other._roll);
    setPointOfRotationX(other._pointOfRotationX);
    setPointOfRotationY(other._pointOfRotationY);
    setScaleX(other._scaleX);
    setScaleY(other._scaleY);
    setSkewX(other._skx);
    setSkewY(other._sky);
    setStroke(other._stroke);
    setFill(other._fill);
    setDrawsStroke(other._drawsStroke);
    setDrawsFill(other._drawsFill);
    takeMarginStretchFlagsFromShape(other);
    setWidthSizesToFit(other._widthSizesToFit);
    setHeightSizesToFit(other._heightSizesToFit);
    setWidthGrowthDirection(other._widthSizeToFitDirection);
    setHeightGrowthDirection(other._heightSizeToFitDirection);
    setSizesToFitChildren(other._sizesToFitChildren);
    setLocked(other._locked);
    setUrl(other._url);
    setName(other._name);
}

// Gives a childless copy like setAttributesFromShape() on a new shape, but with a single copy
// construction where no setter would alter a value.
Ref<QLShape> QLShape::shapeWithAttributes() const
{
    // Values the setters would change or refuse take the setters' way.
    bool settersChange = _scaleX == 0 || _scaleY == 0 || std::isnan(_skx) || std::fabs(_skx) >= 90
        || std::isnan(_sky) || std::fabs(_sky) >= 90 || (_url && _url->length() == 0) || (_name && _name->length() == 0);
    // On this path a scale of 0 comes out as 0.000001, and a skew that is NaN or reaches 90
    // degrees raises.
    if (settersChange) {
        Ref<QLShape> shape = QLShape::shape();
        shape->setAttributesFromShape(*this);
        return shape;
    }
    Ref<QLShape> shape = make<QLShape>(*this);
    shape->_children.setArray(*ql::sharedInstance<NSArray>());
    // The setters lock the shape before its URL, which a locked shape then refuses.
    if (_locked)
        shape->_url = nullptr;
    return shape;
}

// Copies the shape and, by recursion, its descendants in the same drawing order. The copies go
// into a separate array, which leaves the receiver's list untouched, and are attached by one
// setChildren().
Ref<NSObject> QLShape::copyDeepWithZone() const
{
    Ref<NSMutableArray> children = NSMutableArray::arrayWithArray(_children.objects());
    Ref<QLShape> copy = static_ref_cast<QLShape>(copyWithZone());
    for (NSUInteger index = 0; index < children->count(); ++index)
        children->replaceObjectAtIndex(index, shapesIn(*children)[index].copyDeepWithZone());
    copy->setChildren(children);
    return copy;
}

Ref<QLPath> QLShape::path() const
{
    return QLPath::unitRectPath();
}

// The nearest source wins, beginning with the shape's own; null means that neither the shape nor
// an ancestor has one.
Ref<NSObject> QLShape::findDataSource() const
{
    for (const QLShape* shape = this; shape; shape = shape->_parent) {
        if (Ref<NSObject> dataSource = shape->dataSource())
            return dataSource;
    }
    return nullptr;
}

Ref<NSString> QLShape::description() const
{
    NSRect frame = boundsInParentCoords();
    return NSString::stringWithFormat("%@ <0x%@>  Frame: %.2f %.2f %.2f %.2f", className(), ql::addressString(*this),
                                      frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
}

// ---------------------------------------------------------------------------------------------
// QLShape(Attributes)

void QLShape::recordUndo(SEL selector, Value oldValue)
{
    // An undo step is the same setter with the old value, whereas animation below records the new
    // one.
    ql::recordUndo(*this, selector, {std::move(oldValue)});
}

void QLShape::recordAnimation(SEL selector, Value newValue)
{
    ql::recordAnimation(*this, selector, {std::move(newValue)});
}

// Does the common work of the float setters, in an order that matters: the redisplay note goes out
// while the field still holds the old value, undo takes that value before it is overwritten, and
// the bounds note follows the change. A width going from 100 to 140 records 100 for undo and 140
// for animation.
void QLShape::storeFloat(float& field, float value, SEL selector, BoundsMarking marking)
{
    setNeedsDisplay(true);
    recordUndo(selector, Value::ofFloat(field));
    field = value;
    recordAnimation(selector, Value::ofFloat(value));
    if (marking == BoundsMarking::Marks)
        postBoundsChangedNotification();
}

// Like storeFloat(), but flags are not recorded for animation and send no bounds notification.
void QLShape::storeFlag(bool& field, bool value, SEL selector, Redisplay redisplay)
{
    if (redisplay == Redisplay::Marks)
        setNeedsDisplay(true);
    recordUndo(selector, Value::ofBool(field));
    field = value;
}

// Storing the value it already has still records undo and notifies, as in the other location,
// size, translation and rotation point setters; setRoll() and the scale setters return early
// instead.
void QLShape::setLocationX(float value)
{
    if (_locked)
        return;
    storeFloat(_locationX, value, ql::shapeSelectors().setLocationX, BoundsMarking::Marks);
}

void QLShape::setLocationY(float value)
{
    if (_locked)
        return;
    storeFloat(_locationY, value, ql::shapeSelectors().setLocationY, BoundsMarking::Marks);
}

void QLShape::setWidth(float value)
{
    if (_locked)
        return;
    storeFloat(_width, value, ql::shapeSelectors().setWidth, BoundsMarking::Marks);
}

void QLShape::setHeight(float value)
{
    if (_locked)
        return;
    storeFloat(_height, value, ql::shapeSelectors().setHeight, BoundsMarking::Marks);
}

void QLShape::setTranslationX(float value)
{
    if (_locked)
        return;
    storeFloat(_translationX, value, ql::shapeSelectors().setTranslationX, BoundsMarking::Marks);
}

void QLShape::setTranslationY(float value)
{
    if (_locked)
        return;
    storeFloat(_translationY, value, ql::shapeSelectors().setTranslationY, BoundsMarking::Marks);
}

void QLShape::setRoll(float value)
{
    if (_locked || _roll == value)
        return;
    storeFloat(_roll, value, ql::shapeSelectors().setRoll, BoundsMarking::Marks);
}

// Rotation point, scale and skew ask for a redisplay but send no bounds notification, unlike
// location, size, translation and roll.
void QLShape::setPointOfRotationX(float value)
{
    if (_locked)
        return;
    storeFloat(_pointOfRotationX, value, ql::shapeSelectors().setPointOfRotationX, BoundsMarking::None);
}

void QLShape::setPointOfRotationY(float value)
{
    if (_locked)
        return;
    storeFloat(_pointOfRotationY, value, ql::shapeSelectors().setPointOfRotationY, BoundsMarking::None);
}

// Zero is replaced before storeFloat() sees it, so the animation gets 0.000001 too.
void QLShape::setScaleX(float value)
{
    if (_locked || _scaleX == value)
        return;
    storeFloat(_scaleX, value == 0 ? minimumScale : value, ql::shapeSelectors().setScaleX, BoundsMarking::None);
}

void QLShape::setScaleY(float value)
{
    if (_locked || _scaleY == value)
        return;
    storeFloat(_scaleY, value == 0 ? minimumScale : value, ql::shapeSelectors().setScaleY, BoundsMarking::None);
}

// A locked shape returns before the checks, so a bad value raises just on an unlocked one. NaN
// needs its own test, because NaN >= 90 is false and would let it through.
void QLShape::setSkew(float& field, float value, SEL selector)
{
    if (_locked)
        return;
    if (std::isnan(value))
        NSException::raise(invalidSkewException, "Attempt to set a skew value that is not a number");
    if (std::fabs(value) >= 90)
        NSException::raise(invalidSkewException, "Attempt to set skew value greater than or equal to 90 degrees");
    storeFloat(field, value, selector, BoundsMarking::None);
}

void QLShape::setSkewX(float value)
{
    setSkew(_skx, value, ql::shapeSelectors().setSkewX);
}

void QLShape::setSkewY(float value)
{
    setSkew(_sky, value, ql::shapeSelectors().setSkewY);
}

// Strokes are compared by content, so an equal stroke in another object changes nothing. Null
// removes the stroke; with null on either side the comparison is skipped and the change is
// recorded.
void QLShape::setStroke(Ref<QLStroke> stroke)
{
    if (_locked)
        return;
    if (_stroke && stroke && _stroke->isEqualToStroke(*stroke))
        return;
    setNeedsDisplay(true);
    recordUndo(ql::shapeSelectors().setStroke, Value::ofObject(_stroke));
    _stroke = std::move(stroke);
}

// Works like setStroke(). Animation is not recorded here but in setColor(), which records the
// color rather than the fill.
void QLShape::setFill(Ref<QLFill> fill)
{
    if (_locked)
        return;
    if (_fill && fill && _fill->isEqualToFill(*fill))
        return;
    setNeedsDisplay(true);
    recordUndo(ql::shapeSelectors().setFill, Value::ofObject(_fill));
    _fill = std::move(fill);
}

// An empty URL becomes null before the comparison, so passing one clears the URL.
void QLShape::setUrl(Ref<NSString> url)
{
    if (_locked)
        return;
    url = nilIfEmpty(std::move(url));
    if (_url && url && _url->isEqualToString(url.get()))
        return;
    recordUndo(ql::shapeSelectors().setUrl, Value::ofObject(_url));
    _url = std::move(url);
}

// Works on a locked shape too, and records undo even when the name stays the same.
void QLShape::setName(Ref<NSString> name)
{
    recordUndo(ql::shapeSelectors().setName, Value::ofObject(_name));
    _name = nilIfEmpty(std::move(name));
}

void QLShape::setDrawsFill(bool flag)
{
    if (_locked || _drawsFill == flag)
        return;
    storeFlag(_drawsFill, flag, ql::shapeSelectors().setDrawsFill, Redisplay::Marks);
}

void QLShape::setDrawsStroke(bool flag)
{
    if (_locked || _drawsStroke == flag)
        return;
    storeFlag(_drawsStroke, flag, ql::shapeSelectors().setDrawsStroke, Redisplay::Marks);
}

// Read by setSizeDeepOnAxis() when the parent is resized; setting it moves nothing by itself, so
// no redisplay is needed.
void QLShape::setWidthStretches(bool flag)
{
    if (_locked || _widthStretches == flag)
        return;
    storeFlag(_widthStretches, flag, ql::shapeSelectors().setWidthStretches, Redisplay::None);
}

void QLShape::setHeightStretches(bool flag)
{
    if (_locked || _heightStretches == flag)
        return;
    storeFlag(_heightStretches, flag, ql::shapeSelectors().setHeightStretches, Redisplay::None);
}

void QLShape::setLeftMarginStretches(bool flag)
{
    if (_locked || _leftMarginStretches == flag)
        return;
    storeFlag(_leftMarginStretches, flag, ql::shapeSelectors().setLeftMarginStretches, Redisplay::None);
}

void QLShape::setRightMarginStretches(bool flag)
{
    if (_locked || _rightMarginStretches == flag)
        return;
    storeFlag(_rightMarginStretches, flag, ql::shapeSelectors().setRightMarginStretches, Redisplay::None);
}

void QLShape::setTopMarginStretches(bool flag)
{
    if (_locked || _topMarginStretches == flag)
        return;
    storeFlag(_topMarginStretches, flag, ql::shapeSelectors().setTopMarginStretches, Redisplay::None);
}

void QLShape::setBottomMarginStretches(bool flag)
{
    if (_locked || _bottomMarginStretches == flag)
        return;
    storeFlag(_bottomMarginStretches, flag, ql::shapeSelectors().setBottomMarginStretches, Redisplay::None);
}

// Lets setSizeUsingGrowthFlags() change the width; without it that method keeps the present one.
void QLShape::setWidthSizesToFit(bool flag)
{
    if (_locked || _widthSizesToFit == flag)
        return;
    storeFlag(_widthSizesToFit, flag, ql::shapeSelectors().setWidthSizesToFit, Redisplay::None);
}

void QLShape::setHeightSizesToFit(bool flag)
{
    if (_locked || _heightSizesToFit == flag)
        return;
    storeFlag(_heightSizesToFit, flag, ql::shapeSelectors().setHeightSizesToFit, Redisplay::None);
}

void QLShape::setSizesToFitChildren(bool flag)
{
    if (_locked || _sizesToFitChildren == flag)
        return;
    storeFlag(_sizesToFitChildren, flag, ql::shapeSelectors().setSizesToFitChildren, Redisplay::None);
}

// Does not test the lock, or a locked shape could never be unlocked again.
void QLShape::setLocked(bool flag)
{
    storeFlag(_locked, flag, ql::shapeSelectors().setLocked, Redisplay::Marks);
}

// Narrowed first, so that the comparison sees the value as it would be stored: 259 becomes 3.
// setSizeUsingGrowthFlags() gives the values their meaning, where 0 and 2 hold one edge and 3
// makes the parent grow.
void QLShape::setWidthGrowthDirection(int direction)
{
    auto stored = static_cast<signed char>(direction);
    if (_locked || _widthSizeToFitDirection == stored)
        return;
    recordUndo(ql::shapeSelectors().setWidthGrowthDirection, Value::ofInt(_widthSizeToFitDirection));
    _widthSizeToFitDirection = stored;
}

void QLShape::setHeightGrowthDirection(int direction)
{
    auto stored = static_cast<signed char>(direction);
    if (_locked || _heightSizeToFitDirection == stored)
        return;
    recordUndo(ql::shapeSelectors().setHeightGrowthDirection, Value::ofInt(_heightSizeToFitDirection));
    _heightSizeToFitDirection = stored;
}

// The arguments run width, height, left, right, top, bottom, which is not the order of the archive
// bits. Flags that already have the wanted value record no undo.
void QLShape::setStretchFlags(bool width, bool height, bool left, bool right, bool top, bool bottom)
{
    setWidthStretches(width);
    setHeightStretches(height);
    setLeftMarginStretches(left);
    setRightMarginStretches(right);
    setTopMarginStretches(top);
    setBottomMarginStretches(bottom);
}

// With fixed margins the size takes the whole change: margins of 10 and 30 around 60, in a parent
// going from 100 to 150, leave a size of 110.
void QLShape::setOnlyWidthAndHeightStretches()
{
    setStretchFlags(true, true, false, false, false, false);
}

void QLShape::setOnlyHeightStretches()
{
    setStretchFlags(false, true, false, false, false, false);
}

// Sideways the shape stays put: with a left margin of 10 and a width of 30 fixed, a parent of 150
// gives the right margin the remaining 110. The height takes the whole vertical change.
void QLShape::setOnlyHeightAndRightMarginStretches()
{
    setStretchFlags(false, true, false, true, false, false);
}

void QLShape::setOnlyTopAndRightMarginStretches()
{
    setStretchFlags(false, false, false, true, true, false);
}

// Keeps the size and the distances to the left and top edges.
void QLShape::setOnlyBottomAndRightMarginStretches()
{
    setStretchFlags(false, false, false, true, false, true);
}

void QLShape::setEverythingStretches()
{
    setStretchFlags(true, true, true, true, true, true);
}

// Takes all six flags, those for width and height included.
void QLShape::takeMarginStretchFlagsFromShape(const QLShape& other)
{
    setStretchFlags(other._widthStretches, other._heightStretches, other._leftMarginStretches,
                    other._rightMarginStretches, other._topMarginStretches, other._bottomMarginStretches);
}

Ref<QLColor> QLShape::color() const
{
    return _fill ? _fill->color() : nullptr;
}

// The fill is replaced, not edited, and the new one takes over the old style. Undo is recorded by
// setFill(). The color for animation is read back afterwards, so on a locked shape it is the
// unchanged one.
void QLShape::setColor(Ref<QLColor> color)
{
    setFill(QLFill::fillWithColorStyle(std::move(color), fillStyle()));
    recordAnimation(ql::shapeSelectors().setColor, Value::ofObject(this->color()));
}

int QLShape::fillStyle() const
{
    return _fill ? _fill->style() : 0;
}

void QLShape::setFillStyle(int style)
{
    setFill(QLFill::fillWithColorStyle(color(), style));
}

Ref<QLColor> QLShape::strokeColor() const
{
    return _stroke ? _stroke->color() : nullptr;
}

// Builds a new stroke that keeps the line width; a shape without a stroke counts as having width
// 0. setLineWidth() does the same with the color kept.
void QLShape::setStrokeColor(Ref<QLColor> color)
{
    setStroke(QLStroke::strokeWithColorLineWidth(std::move(color), lineWidth()));
    recordAnimation(ql::shapeSelectors().setStrokeColor, Value::ofObject(strokeColor()));
}

float QLShape::lineWidth() const
{
    return _stroke ? _stroke->lineWidth() : 0;
}

void QLShape::setLineWidth(float width)
{
    setStroke(QLStroke::strokeWithColorLineWidth(strokeColor(), width));
    recordAnimation(ql::shapeSelectors().setLineWidth, Value::ofFloat(lineWidth()));
}

void QLShape::setNeedsDisplay(bool)
{
    postShapeNeedsDisplayNotificationForShape(*this);
}

void QLShape::postBoundsChangedNotification()
{
    postBoundsChangedNotificationForShape(*this);
}

// The root is passed along, so an observer can tell which tree has changed. The switch that
// silences bounds notifications has no effect here.
void QLShape::postShapeNeedsDisplayNotificationForShape(QLShape& shape)
{
    if (ql::shapeObserver)
        ql::shapeObserver->shapeNeedsDisplay(rootShape(), shape);
}

void QLShape::postBoundsChangedNotificationForShape(QLShape& shape)
{
    if (ql::shapeObserver && !s_boundsChangedNotificationDisabled)
        ql::shapeObserver->shapeBoundsChanged(rootShape(), shape);
}

// A plain switch, not a counter: after two calls a single enableBoundsChangedNotification() turns
// the notifications on again.
void QLShape::disableBoundsChangedNotification()
{
    s_boundsChangedNotificationDisabled = true;
}

void QLShape::enableBoundsChangedNotification()
{
    s_boundsChangedNotificationDisabled = false;
}

bool QLShape::boundsChangedNotificationDisabled()
{
    return s_boundsChangedNotificationDisabled;
}

Ref<NSObject> QLShape::dataSource() const
{
    return nullptr;
}

Ref<NSString> QLShape::qualifier() const
{
    return nullptr;
}

// Goes depth first, adding a shape's own source before those of its children. A source already in
// the array is skipped, so one shared by several shapes appears once.
void QLShape::getDataSources(NSMutableArray& dataSources) const
{
    Ref<NSObject> own = dataSource();
    if (own && !dataSources.containsObject(own.get()))
        dataSources.addObject(own);
    for (const QLShape& child : shapes())
        child.getDataSources(dataSources);
}

// One list of fields serves both writer and reader, so names and defaults cannot drift apart. The
// place of a new line matters, as some lines depend on earlier ones.
template <class Fields>
void QLShape::archiveFields(Fields& fields)
{
    fields.value("Width", _width);
    fields.value("Height", _height);
    fields.value("X", _locationX, 0.0f);
    fields.value("Y", _locationY, 0.0f);
    fields.value("TransX", _translationX);
    fields.value("TransY", _translationY);
    fields.value("Roll", _roll, 0.0f);
    fields.value("PORX", _pointOfRotationX, 0.0f);
    fields.value("PORY", _pointOfRotationY, 0.0f);
    fields.value("Sx", _scaleX, 1.0f);
    fields.value("Sy", _scaleY, 1.0f);
    fields.value("Skx", _skx, 0.0f);
    fields.value("Sky", _sky, 0.0f);
    // The default stroke and fill are left out, so a reader's own defaults give them back.
    fields.object("Stroke", _stroke, QLStroke::stroke(), [this](Ref<QLStroke> stroke) { setStroke(std::move(stroke)); });
    fields.object("Fill", _fill, QLFill::fill(), [this](Ref<QLFill> fill) { setFill(std::move(fill)); });
    // The older keys follow Stroke and Fill because their setters build on the present stroke or
    // fill: a color read here keeps the fill's style.
    fields.olderObject("Color", *this, &QLShape::setColor);
    fields.olderObject("StrokeColor", *this, &QLShape::setStrokeColor);
    fields.olderFloat("LineWidth", [this](float width) { setLineWidth(width); });
    fields.string("Url", _url, [this](Ref<NSString> url) { setUrl(std::move(url)); });
    fields.string("Name", _name, [this](Ref<NSString> name) { setName(std::move(name)); });
    fields.flagIfSet("DrawsFill", _drawsFill);
    fields.flagIfSet("DrawsStroke", _drawsStroke);
    // Must stay ahead of the two growth directions, which are passed the sizes-to-fit flags read
    // here.
    fields.bits("StretchAndGrow", {{&_leftMarginStretches, leftMarginBit}, {&_widthStretches, widthBit},
                                   {&_rightMarginStretches, rightMarginBit}, {&_topMarginStretches, topMarginBit},
                                   {&_heightStretches, heightBit}, {&_bottomMarginStretches, bottomMarginBit},
                                   {&_widthSizesToFit, widthSizesToFitBit}, {&_heightSizesToFit, heightSizesToFitBit}});
    // A shape that does not size to fit reads back with direction 0, not the default 3.
    fields.smallValue("GrowDirX", _widthSizeToFitDirection, _widthSizesToFit);
    fields.smallValue("GrowDirY", _heightSizeToFitDirection, _heightSizesToFit);
    fields.flagIfSet("SizesToFitChildren", _sizesToFitChildren);
    // Comes last: the setters used above for stroke, fill, colors and URL refuse on a locked
    // shape, so reading the flag earlier would lose those values.
    fields.flagIfSet("Locked", _locked);
}

void QLShape::writeToArchiver(QLArchiver& archiver)
{
    QLArchiveWriter writer(archiver);
    archiveFields(writer);
    // Children go out in drawing order under the newer key. A shape without children writes no
    // key, and the reader takes that as none.
    if (_children.count() > 0)
        archiver.writeObjectWithName(_children.snapshot().get(), childrenKey);
}

void QLShape::initWithArchiver(QLArchiver& archiver)
{
    // The constructor has set the class's defaults; plain values go straight into the fields.
    QLArchiveReader reader(archiver);
    archiveFields(reader);
    // Read values obey the setters' limits, so a template cannot make a singular transform.
    if (_scaleX == 0)
        _scaleX = minimumScale;
    if (_scaleY == 0)
        _scaleY = minimumScale;
    // A bad skew is logged and replaced by 0 here, where setSkew() would raise, so one wrong
    // number does not stop the loading.
    for (float* skew : {&_skx, &_sky}) {
        if (ql::isUsableSkew(*skew))
            continue;
        NSLog("Skew value %g of %@ \"%@\" read from %@ is not below 90 degrees; using 0", *skew, className(), _name,
              ql::archiveNameForMessages(archiver));
        *skew = 0;
    }
    readChildrenFromArchive(archiver);
}

// Rebuilds the list of children and attaches it in one step. The newer key wins when both are
// present, and the older order is reversed into drawing order. An absent or null entry leaves the
// shape without children; an entry that is not an array, or an element that is not a shape,
// raises.
void QLShape::readChildrenFromArchive(QLArchiver& archiver)
{
    Ref<NSObject> stored;
    bool lastDrawnFirst = false;
    if (archiver.hasValueNamed(childrenKey)) {
        stored = archiver.readObjectWithName(childrenKey);
    } else if (archiver.hasValueNamed(olderChildrenKey)) {
        stored = archiver.readObjectWithName(olderChildrenKey);
        lastDrawnFirst = true;
    }
    if (!stored)
        return;
    auto* array = dynamic_cast<NSArray*>(stored.get());
    if (!array)
        NSException::raiseFormat(NSGenericException, "%@: the children of a %@ are not an array",
                                 ql::archiveNameForMessages(archiver), className());
    Ref<NSMutableArray> children = NSMutableArray::arrayWithArray(*array);
    if (lastDrawnFirst)
        ql::reverse(*children);
    // The loop does not set _parent, so this set is what finds a shape listed twice in the same
    // array: for A, A the second insert fails and that place gets a copy.
    std::unordered_set<const QLShape*> listed;
    for (NSUInteger index = 0; index < children->count(); ++index) {
        auto* shape = dynamic_cast<QLShape*>(children->objectAtIndex(index).get());
        if (!shape)
            NSException::raiseFormat(NSGenericException, "%@: a child of a %@ is not a shape",
                                     ql::archiveNameForMessages(archiver), className());
        if (!shape->_parent && listed.insert(shape).second)
            continue;
        // An archive may list a shape under a second parent (its Id again): that place gets a copy,
        // so the shapes stay a tree. The copies count against the archive's limit, as listing
        // shapes twice on every level would otherwise double the tree with each level.
        archiver.noteCopiedObjects(shape->subtreeCount(QLArchiver::maximumCopiedObjects + 1));
        children->replaceObjectAtIndex(index, shape->copyDeepWithZone());
    }
    setChildren(children);
    if (subtreeDepth(maximumTreeDepth) > maximumTreeDepth)
        NSException::raiseFormat(NSGenericException, "%@: shapes are nested deeper than %d levels",
                                 ql::archiveNameForMessages(archiver), maximumTreeDepth);
}

// Counts the shape and its descendants but stops at limit. With limit 3, a shape with two children
// that have two children each gives 3, not 7. Passing the maximum plus one lets the caller tell
// too many from just enough without walking a huge tree.
NSUInteger QLShape::subtreeCount(NSUInteger limit) const
{
    NSUInteger count = 1;
    for (const Ref<NSObject>& child : _children.objects()) {
        if (count >= limit)
            break;
        count += static_cast<const QLShape&>(*child).subtreeCount(limit - count);
    }
    return count;
}

// A shape without children has depth 1. For a limit of 1 or more the answer is at most limit + 1,
// which stands for any deeper tree: with limit 2, chains of three and of five both give 3. Passing
// limit - 1 down also bounds the recursion.
int QLShape::subtreeDepth(int limit) const
{
    int deepest = 0;
    if (limit > 1) {
        for (const QLShape& child : shapes()) {
            deepest = std::max(deepest, child.subtreeDepth(limit - 1));
            if (deepest >= limit)
                break;
        }
    } else if (_children.count() > 0) {
        deepest = 1;
    }
    return deepest + 1;
}

// A shape is copied with its whole subtree; for another object its own copy() decides how deep it
// goes.
Ref<NSObject> ql::copyDeep(const NSObject& object)
{
    if (auto* shape = dynamic_cast<const QLShape*>(&object))
        return shape->copyDeepWithZone();
    return object.copy();
}
