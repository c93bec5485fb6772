// QLShape: the node of every drawable tree. A page is a root shape; every element of a template
// or a report derives from it; a plain QLShape with children is the group shape.
//
// Attribute setters follow one recording rule: a locked shape ignores its geometry, surface and
// flag setters; a setter marks the shape for redisplay, records its inverse through undoManager,
// stores, reports animatable values to animManager and marks moved or resized bounds
// (QLChangeRecording.h).
#pragma once

#include "engine/archive/QLArchiving.h"
#include "engine/foundation/QLParentPointer.h"
#include "engine/foundation/QLSnapshotArray.h"
#include "engine/foundation/QLTypedArrayView.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class QLColor;
class QLFill;
class QLPath;
class QLStroke;
class QLTransform;
class QuilloraRun;

class QL_EXPORT QLShape : public NSObject, public QLArchiving {
    QL_OBJECT(QLShape, NSObject)
public:
    // Trees read from an archive may not nest deeper than this; deeper ones are refused, so
    // recursive walks over a template stay bounded.
    static constexpr int maximumTreeDepth = 100;
    // The handle index that names no handle (INT_MAX).
    static constexpr int noHandle = 0x7fffffff;

    ~QLShape() override;
    static void setUpClass(Class& record);

    static Ref<QLShape> shape();
    void setAttributesFromShape(const QLShape& other);
    // The plain shape that setAttributesFromShape makes of a new shape and the receiver (so no
    // URL when the receiver is locked), made without a setter per attribute; no children.
    Ref<QLShape> shapeWithAttributes() const;
    // Copies the children too; they name the copy as their parent.
    Ref<NSObject> copyDeep() const { return copyDeepWithZone(); }
    virtual Ref<NSObject> copyDeepWithZone() const;
    // The outline in unit form; renderers map it onto the bounds.
    virtual Ref<QLPath> path() const;
    // The nearest data source on the way to the root.
    Ref<NSObject> findDataSource() const;
    Ref<NSString> description() const override;

    // QLShape(Attributes)
    float locationX() const { return _locationX; }
    virtual void setLocationX(float value);
    float locationY() const { return _locationY; }
    virtual void setLocationY(float value);
    float width() const { return _width; }
    virtual void setWidth(float value);
    float height() const { return _height; }
    virtual void setHeight(float value);
    float translationX() const { return _translationX; }
    virtual void setTranslationX(float value);
    float translationY() const { return _translationY; }
    virtual void setTranslationY(float value);
    float roll() const { return _roll; }
    virtual void setRoll(float value);
    float pointOfRotationX() const { return _pointOfRotationX; }
    virtual void setPointOfRotationX(float value);
    float pointOfRotationY() const { return _pointOfRotationY; }
    virtual void setPointOfRotationY(float value);
    float scaleX() const { return _scaleX; }
    // A scale of exactly 0 is stored as 0.000001, so the transform stays invertible.
    virtual void setScaleX(float value);
    float scaleY() const { return _scaleY; }
    virtual void setScaleY(float value);
    float skewX() const { return _skx; }
    // A magnitude of 90 or more, or NaN, raises "Invalid Skew value".
    virtual void setSkewX(float value);
    float skewY() const { return _sky; }
    virtual void setSkewY(float value);
    NSSize size() const { return NSMakeSize(_width, _height); }

    const Ref<QLStroke>& stroke() const { return _stroke; }
    virtual void setStroke(Ref<QLStroke> stroke);
    const Ref<QLFill>& fill() const { return _fill; }
    virtual void setFill(Ref<QLFill> fill);
    const Ref<NSString>& url() const { return _url; }
    // An empty string is stored as nil.
    virtual void setUrl(Ref<NSString> url);
    const Ref<NSString>& name() const { return _name; }
    // An empty string is stored as nil; works on locked shapes too.
    virtual void setName(Ref<NSString> name);

    // Lines always draw their stroke and never a fill, whatever the fields say.
    virtual bool drawsFill() const { return _drawsFill; }
    virtual void setDrawsFill(bool flag);
    virtual bool drawsStroke() const { return _drawsStroke; }
    virtual void setDrawsStroke(bool flag);
    bool widthStretches() const { return _widthStretches; }
    virtual void setWidthStretches(bool flag);
    bool heightStretches() const { return _heightStretches; }
    virtual void setHeightStretches(bool flag);
    bool leftMarginStretches() const { return _leftMarginStretches; }
    virtual void setLeftMarginStretches(bool flag);
    bool rightMarginStretches() const { return _rightMarginStretches; }
    virtual void setRightMarginStretches(bool flag);
    bool topMarginStretches() const { return _topMarginStretches; }
    virtual void setTopMarginStretches(bool flag);
    bool bottomMarginStretches() const { return _bottomMarginStretches; }
    virtual void setBottomMarginStretches(bool flag);
    bool widthSizesToFit() const { return _widthSizesToFit; }
    virtual void setWidthSizesToFit(bool flag);
    bool heightSizesToFit() const { return _heightSizesToFit; }
    virtual void setHeightSizesToFit(bool flag);
    bool sizesToFitChildren() const { return _sizesToFitChildren; }
    virtual void setSizesToFitChildren(bool flag);
    bool locked() const { return _locked; }
    virtual void setLocked(bool flag);
    // 0 grows left (up), 1 both ways, 2 right (down), 3 the parent grows with the shape.
    int widthGrowthDirection() const { return _widthSizeToFitDirection; }
    virtual void setWidthGrowthDirection(int direction);
    int heightGrowthDirection() const { return _heightSizeToFitDirection; }
    virtual void setHeightGrowthDirection(int direction);

    void setOnlyWidthAndHeightStretches();
    void setOnlyHeightStretches();
    void setOnlyHeightAndRightMarginStretches();
    void setOnlyTopAndRightMarginStretches();
    void setOnlyBottomAndRightMarginStretches();
    void setEverythingStretches();
    void takeMarginStretchFlagsFromShape(const QLShape& other);

    // Surface conveniences: fills and strokes are interned, so these replace them whole.
    Ref<QLColor> color() const;
    virtual void setColor(Ref<QLColor> color);
    int fillStyle() const;
    virtual void setFillStyle(int style);
    Ref<QLColor> strokeColor() const;
    virtual void setStrokeColor(Ref<QLColor> color);
    float lineWidth() const;
    virtual void setLineWidth(float width);

    // The argument is not used.
    void setNeedsDisplay(bool flag);
    void postBoundsChangedNotification();
    // Climb to the root, which tells the installed shape observer (QLChangeRecording.h); no
    // observer, nothing to do. Bounds changes go nowhere while they are disabled.
    void postShapeNeedsDisplayNotificationForShape(QLShape& shape);
    void postBoundsChangedNotificationForShape(QLShape& shape);
    // One process-wide flag (single-threaded by design); the calls do not nest.
    static void disableBoundsChangedNotification();
    static void enableBoundsChangedNotification();
    static bool boundsChangedNotificationDisabled();

    // nil here; tables, graphs and label sheets answer theirs.
    virtual Ref<NSObject> dataSource() const;
    // The qualifier text that filters the objects the data source fetches for this shape; nil
    // here, and for shapes whose qualifier applies only in the designer.
    virtual Ref<NSString> qualifier() const;
    // Appends each distinct data source of the subtree once, in tree order.
    virtual void getDataSources(NSMutableArray& dataSources) const;

    void writeToArchiver(QLArchiver& archiver) override;
    void initWithArchiver(QLArchiver& archiver) override;

    // QLShape(Bounds): engine/model/QLShape+Bounds.cpp
    NSRect bounds() const;
    void setBounds(NSRect rect);
    NSRect boundsInParentCoords() const;
    void setBoundsInParentCoords(NSRect rect);
    // The bounds with the stroke's outer half when the stroke is drawn.
    NSRect markedBounds() const;
    void setMarkedBounds(NSRect rect);
    virtual NSRect superSelectedBounds() const;
    NSRect boundsOfChildren() const;
    static NSRect boundsOfChildren(const NSArray& shapes);
    float minX() const;
    float minXInParentCoords() const;
    float midXInParentCoords() const;
    float maxXInParentCoords() const;
    float minYInParentCoords() const;
    float midYInParentCoords() const;
    float maxYInParentCoords() const;

    // QLShape(Children): engine/model/QLShape+Children.cpp
    QLShape* parent() const { return _parent; }
    // Nothing is recorded.
    void setParent(QLShape* parent) { _parent = parent; }
    // Drawing order: the last child is on top. Never mutated: every change sets a new array.
    // A snapshot: it never changes once handed out, so a walk that changes the tree holds it.
    const Ref<NSArray>& children() const { return _children.snapshot(); }
    // The children as shapes. The view does not keep the array alive: a walk during which the
    // children may change holds the array and walks shapesIn(*array).
    QLTypedArrayView<QLShape> shapes() const { return QLTypedArrayView<QLShape>(_children.objects()); }
    // An array known to hold only shapes (children, pages, paths between shapes) as shapes.
    static QLTypedArrayView<QLShape> shapesIn(const NSArray& shapes) { return QLTypedArrayView<QLShape>(shapes); }
    NSUInteger childCount() const { return _children.count(); }
    QLShape& childAtIndex(NSUInteger index) const;
    // Parent first, root last.
    Ref<NSMutableArray> parents() const;
    QLShape& rootShape();
    int parentCount() const;
    // Every element must be a shape, and neither the receiver nor one of its ancestors (raises
    // NSInvalidArgumentException). Children dropped from the tree lose their parent pointer.
    void setChildren(Ref<NSArray> children);
    // Split shapes re-stack their children after these two.
    virtual void addChild(Ref<QLShape> child);
    void insertChildAtIndex(Ref<QLShape> child, int index);
    void addChildBelowLastChild(Ref<QLShape> child);
    virtual void removeChild(Ref<QLShape> child);
    void removeChildAtIndex(int index);
    void removeLastChild();
    void removeChildren();
    // A direct child wins over a deeper shape; below that the search is depth first.
    Ref<QLShape> childWithName(const NSString& name) const;
    // YES when the argument is the receiver or lies in its subtree; NO for nil.
    bool isDescendant(const QLShape* shape) const;
    // YES when the argument is the receiver or one of its ancestors; YES for nil.
    bool isAncestor(const QLShape* shape) const;
    // The number of shapes in the subtree, counting the receiver; stops counting at the limit.
    NSUInteger subtreeCount(NSUInteger limit) const;
    QLShape* commonAncestorToShape(QLShape* shape);
    Ref<NSMutableArray> shapeArrayToAncestor(QLShape* ancestor);
    Ref<NSMutableArray> shapeArrayToDescendant(QLShape* descendant);
    // The shapes from the receiver to the argument (nil: the receiver's root); nil when the two
    // are in different trees.
    Ref<NSMutableArray> shapeArrayToShape(QLShape* shape);
    Ref<NSMutableArray> shapeArrayFromShape(QLShape* shape);
    // Whether the designer may drop shapes into this one: only plain QLShapes (groups, pages).
    virtual bool acceptsChildren() const;

    // QLShape(Transform): engine/model/QLShape+Transform.cpp
    // Maps the shape's coordinates into its parent's.
    Ref<QLTransform> transform() const;
    // Whether the transform is exactly the translation (no roll, scale or skew): renderers
    // then write it from translationX and translationY without building a transform.
    bool isOnlyTranslated() const;
    Ref<QLTransform> inverseTransform() const;
    // nil means world coordinates.
    Ref<QLTransform> transformToShape(QLShape* shape);
    Ref<QLTransform> transformFromShape(QLShape* shape);
    void translateToPoint(NSPoint point);
    void translateBySize(NSSize size);
    void rotateBy(double degrees);
    // Multiplies the scales directly: nothing recorded, nothing marked. The shape is not used.
    void scaleWRT(QLShape* shape, double factorX, double factorY);
    // Carries the ancestors' translations and rotations into the shape (or back), before it
    // moves to another parent; scales and skews of ancestors are not carried over.
    void transformToWorldCoordinates();
    void transformFromWorldCoordinates();

    // QLShape(Transforms): engine/model/QLShape+Transforms.cpp
    // nil means world coordinates.
    NSPoint convertPointToShape(NSPoint point, QLShape* shape);
    NSPoint convertPointFromShape(NSPoint point, QLShape* shape);
    NSSize convertVectorToShape(NSSize vector, QLShape* shape);
    NSSize convertVectorFromShape(NSSize vector, QLShape* shape);
    NSSize convertSizeToShape(NSSize size, QLShape* shape);
    NSSize convertSizeFromShape(NSSize size, QLShape* shape);
    NSRect convertRectToShape(NSRect rect, QLShape* shape);
    NSRect convertRectFromShape(NSRect rect, QLShape* shape);

    // QLShape(Handles): engine/model/QLShape+Handles.cpp
    // 0-3 corners, 4-7 edge middles (min x, max x, min y, max y); a flipped
    // axis swaps the sides.
    virtual int handleCount() const;
    NSPoint centerPointForHandleAtIndexIsSuperSelected(int index, bool superSelected) const;
    // A square of 6 (4 when super-selected) around the handle, in world coordinates.
    NSRect handleRectForHandleAtIndexIsSuperSelected(int index, bool superSelected);
    // The point is in world coordinates; noHandle when no handle holds it.
    int indexOfHandleAtPointIsSuperSelected(NSPoint point, bool superSelected);
    static int opposingHandleIndexForHandleAtIndex(int index);
    // The point is in the parent's coordinates; dragging past the opposite handle flips.
    void moveHandleAtIndexToPoint(int index, NSPoint point);

    // QLShape(Hit): engine/model/QLShape+Hit.cpp
    // Points and rectangles in the receiver's coordinates.
    virtual bool isHitByPoint(NSPoint point) const;
    bool isHitByRect(NSRect rect) const;
    // The topmost child hit, or nil.
    Ref<QLShape> childHitByPoint(NSPoint point);
    Ref<NSMutableArray> childrenHitByRect(NSRect rect);

    // QLShape(SizeDeep): engine/model/QLShape+SizeDeep.cpp
    // Resizing together with the children, by their stretch flags.
    void setSizeDeep(NSSize size);
    virtual void setWidthDeep(float width);
    virtual void setHeightDeep(float height);
    virtual void setWidthDeepConstrainValueToNonZeroIfChildrenArePresent(float width, bool constrain);
    virtual void setHeightDeepConstrainValueToNonZeroIfChildrenArePresent(float height, bool constrain);
    void setWidthInParentCoords(float width);
    void setHeightInParentCoords(float height);
    // Sizing to fit while filling a report, moving by the growth directions.
    void setSizeUsingGrowthFlags(NSSize size);

    // QLShape(Reports): engine/report/QLShape+Reports.cpp
    // The report-filling protocol: the driver sends it to every template page, and pages pass it
    // on to their children. The defaults make one page with one page break and one sub-page.
    // A new filled shape owned by the caller; nil when the shape is absent from this sub-page.
    virtual Ref<QLShape> filledCopy();
    // Paginating shapes register with the run here and leave it in postprocessReports.
    virtual void preprocessReports();
    virtual void postprocessReports();
    virtual int totalNumberOfPages();
    virtual int totalPageBreaks();
    virtual int totalPagesForPageBreak(int pageBreak);
    virtual void prepareForPageBreakSubpage(int pageBreak, int subpage);
    virtual void concludePageBreakSubpage(int pageBreak, int subpage);
    // Replaces a placeholder in the shape's text; shapes without text do nothing.
    virtual void replaceStringWithString(const NSString& target, const NSString& replacement);
    // The URL with its "@key@" placeholders substituted; the URL itself when nothing changed.
    Ref<NSString> filledCopyOfUrl() const;

    // QLShape(GrowFilledCopy): engine/report/QLShape+GrowFilledCopy.cpp
    // The receiver is a template shape and the argument its filled copy, whose children match
    // the receiver's by index: children that need more height grow, and the copy with them.
    void growFilledCopy(QLShape& filledCopy);
    // The height the shape needs; the default is its height.
    virtual float desiredHeight();
    bool hasChildrenWhoNeedToGrow();
    // The children above (position 0) or below (position 1) the child within its horizontal
    // band, and the children in their bands; with a filled copy, the child is the copy's and
    // the answer holds the copy's children. nil when there are none.
    Ref<NSArray> childrenWithPositionRelativeToChildFromFilledCopy(int position, QLShape& child, QLShape* filledCopy);

    // QLShape(Quillora): engine/report/QuilloraRun.cpp
    // The report run that is filling; nil outside a run.
    QuilloraRun* quillora() const;

protected:
    // The default attributes; nothing is recorded for a shape under construction.
    QLShape();
    // copy: a field-by-field copy sharing stroke, fill, URL, name and the children array; the
    // copy has no parent.
    QLShape(const QLShape& other);

private:
    enum class Axis { Horizontal, Vertical };
    enum class BoundsMarking { None, Marks };
    enum class Redisplay { None, Marks };

    // Raises unless the argument is a shape that may become a child: not nil, not an ancestor.
    void checkCanAdopt(const QLShape* shape) const;
    void recordUndo(SEL selector, Value oldValue);
    void recordAnimation(SEL selector, Value newValue);
    // The recording steps after the guards: redisplay, undo, store, animation, bounds.
    void storeFloat(float& field, float value, SEL selector, BoundsMarking marking);
    void storeFlag(bool& field, bool value, SEL selector, Redisplay redisplay);
    void setStretchFlags(bool width, bool height, bool left, bool right, bool top, bool bottom);
    void setSkew(float& field, float value, SEL selector);
    void setSizeDeepOnAxis(Axis axis, float value, bool constrain);
    void setSizeInParentCoordsOnAxis(Axis axis, float value);
    // The depth of the subtree, counting the receiver; stops counting past the limit.
    int subtreeDepth(int limit) const;
    // Every archived field once, for QLArchiveWriter and QLArchiveReader (QLArchiveFields.h).
    template <class Fields>
    void archiveFields(Fields& fields);
    void readChildrenFromArchive(QLArchiver& archiver);

    float _locationX = 0;
    float _locationY = 0;
    float _width = 1;
    float _height = 1;
    float _translationX = 0;
    float _translationY = 0;
    float _roll = 0;
    float _pointOfRotationX = 0;
    float _pointOfRotationY = 0;
    float _scaleX = 1;
    float _scaleY = 1;
    float _skx = 0;
    float _sky = 0;
    Ref<QLStroke> _stroke;
    Ref<QLFill> _fill;
    Ref<NSString> _url;
    Ref<NSString> _name;
    QLParentPointer<QLShape> _parent; // not retained: the parent owns this shape through its children array
    QLSnapshotArray _children;
    bool _drawsFill = false;
    bool _drawsStroke = false;
    bool _widthStretches = false;
    bool _heightStretches = false;
    bool _leftMarginStretches = false;
    bool _rightMarginStretches = true;
    bool _topMarginStretches = false;
    bool _bottomMarginStretches = true;
    bool _widthSizesToFit = false;
    bool _heightSizesToFit = false;
    signed char _widthSizeToFitDirection = 3;
    signed char _heightSizeToFitDirection = 3;
    bool _sizesToFitChildren = false;
    bool _locked = false;
};

namespace ql {

// A shape's deep copy; any other object's copy (the values a table keeps beside its shapes).
Ref<NSObject> copyDeep(const NSObject& object);

} // namespace ql
