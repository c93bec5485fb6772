/*
 * Draws the bars of a split shape and turns mouse events on them into row resizing. Once the
 * handlers are registered, a gesture runs as press, drag steps and release: the press stores which
 * bar was hit, a drag step changes the height of the row with that index and rearranges the
 * children, and the release super-selects that row. The three handlers share one static drag
 * record, so they depend on that order. The place of the version box comes from a single function,
 * which the table's mouse handling uses as well.
 */
#include "designer/tools/QLSplitShape+Tools.h"

#include "designer/editor/DesignerImages.h"
#include "designer/editor/DrawView.h"
#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLShape+PostScript.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/model/QLSplitShape.h"
#include "engine/model/QLTableRow.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSImage.h"

#include <algorithm>
#include <cmath>

namespace ql {

namespace {

// One bar drag at a time, from the press on a split shape to the end of that gesture.
struct BarDrag {
    // Where the dragged bar is taken to be now, in the shape's coordinates. Drag steps measure
    // their movement from it and then advance it.
    NSPoint barPoint = NSZeroPoint;
    int resizeBarIndex = QLShape::noHandle;
    bool firstMouseDrag = false;
};

BarDrag& barDrag()
{
    static BarDrag drag;
    return drag;
}

bool yes(QLSplitShape&)
{
    return true;
}

// This font both draws the version name and measures it in versionBoxPlaceForBar; with two
// different fonts the name would no longer fit the place computed for it.
const NSFont& titleFont()
{
    static const Ref<NSFont> font = NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12);
    return *font;
}

// An index outside the children gives null, and the handlers and drawBar stop on that null.
Ref<QLShape> childAtIndex(const QLShape& shape, int index)
{
    const Ref<NSArray> children = shape.children();
    if (index < 0 || static_cast<NSUInteger>(index) >= children->count())
        return nullptr;
    return static_ref_cast<QLShape>(children->objectAtIndex(static_cast<NSUInteger>(index)));
}

bool isSuperSelectedInView(const QLShape& shape, const DrawView& view)
{
    return view.superSelectedShapes()->indexOfObjectIdenticalTo(&shape) != NSNotFound;
}

// The space between the lower edge of the bounds and the last bar; none when the rows already
// reach beyond the bounds.
float freeSpace(const QLSplitShape& shape)
{
    int count = static_cast<int>(shape.children()->count());
    // With the lower edge of the bounds at 0, a last bar ending at 25 leaves 25, while one ending
    // at -5 leaves 0 instead of a negative height.
    return std::max(0.0f, NSMinY(shape.resizeBarBoundsForChildAtIndex(count - 1)) - NSMinY(shape.bounds()));
}

void drawString(const NSString& text, NSPoint at)
{
    PSsetgray(NSBlack);
    NSDrawString(text, titleFont(), at);
}

void drawVersionBox(const QLShape& row, NSRect bar)
{
    auto* tableRow = dynamic_cast<const QLTableRow*>(&row);
    if (!tableRow)
        return;
    VersionBoxPlace place = versionBoxPlaceForBar(bar, row);
    // The lower edge of the marks, not their upper one: for a bar whose upper edge is at 100 this
    // is 88, and the box of height 8 reaches up to 96.
    float top = NSMaxY(bar) - 12;
    if (tableRow->tableRowVersion())
        drawString(*tableRow->tableRowVersion(), NSMakePoint(place.versionX, top));
    if (Ref<NSImage> arrows = NSImage::imageNamed(*NSString::stringWithUTF8String("NSWin95PopUpArrows")))
        arrows->compositeToPoint(NSMakePoint(NSMaxX(bar) - 10, top), NSCompositeSourceOver);
    NSRect box = NSMakeRect(place.boxX, top, 16, 8);
    NSColor::colorWithCalibratedWhiteAlpha(0.84f, 1)->set();
    NSRectFill(box);
    PSsetgray(NSBlack);
    frameRectWithHairline(box);
    if (!tableRow->structured())
        return;
    // Two column rules: the row is laid out as columns.
    PSsetlinewidth(0);
    PSnewpath();
    // The rules stand 5 and 10 units into the 16 unit box, so a box starting at 139 gets them at
    // 144 and 149.
    for (float x : {NSMinX(box) + 5, NSMinX(box) + 10}) {
        PSmoveto(x, NSMinY(box) + 1);
        PSlineto(x, NSMaxY(box));
    }
    PSstroke();
}

void drawBar(const QLSplitShape& shape, int index, bool superSelected)
{
    NSRect bar = shape.resizeBarBoundsForChildAtIndex(index);
    if (!superSelected) {
        PSsetgray(NSLightGray);
        NSRectFill(bar);
        PSsetgray(NSDarkGray);
        frameRectWithHairline(bar);
    } else {
        NSDrawButton(bar, bar);
        if (Ref<NSImage> dimple = designerImageNamed("Dimple"))
            dimple->compositeToPoint(NSMakePoint(NSMidX(bar) - 4, NSMaxY(bar) - 8 - 4), NSCompositeSourceOver);
    }
    Ref<QLShape> child = childAtIndex(shape, index);
    if (!child)
        return;
    if (Ref<NSString> title = shape.titleForChild(*child))
        drawString(*title, NSMakePoint(NSMinX(bar) + 10, NSMaxY(bar) - 12));
    if (superSelected)
        drawVersionBox(*child, bar);
}

} // namespace

// Strokes in the current colour, so callers set the gray or colour first. The line width stays 0
// afterwards.
void frameRectWithHairline(NSRect rect)
{
    PSsetlinewidth(0);
    PSnewpath();
    PSmoveto(NSMinX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMinY(rect));
    PSlineto(NSMaxX(rect), NSMaxY(rect));
    PSlineto(NSMinX(rect), NSMaxY(rect));
    PSclosepath();
    PSstroke();
}

void registerSplitShapeToolMethods()
{
    Class* split = QLSplitShape::staticClass();
    split->addMethod("acceptsEvents", &yes);
    split->addMethod("childrenSuperSelectImmediately", &yes);
    split->addMethod("mouseDown:", &splitShapeMouseDown);
    split->addMethod("mouseDragged:", &splitShapeMouseDragged);
    split->addMethod("mouseUp:", &splitShapeMouseUp);
    registerShapeDrawer(*split, &drawSplitShapeInView);
}

NSPoint eventLocationInShape(const NSEvent& event, QLShape& shape, DrawView& view)
{
    NSPoint inView = view.convertPointFromView(event.locationInWindow(), nullptr);
    return shape.convertPointFromShape(inView, nullptr);
}

void splitShapeMouseDown(QLSplitShape& shape, NSEvent* event)
{
    DrawView* view = DrawView::mainDrawView();
    BarDrag& drag = barDrag();
    // Reset before the guard, so that a press without a view or event cannot leave the bar of an
    // earlier gesture in the record.
    drag = BarDrag {};
    if (!view || !event)
        return;
    drag.barPoint = eventLocationInShape(*event, shape, *view);
    drag.resizeBarIndex = shape.resizeBarAtPoint(drag.barPoint);
    drag.firstMouseDrag = true;
}

void splitShapeMouseDragged(QLSplitShape& shape, NSEvent* event)
{
    DrawView* view = DrawView::mainDrawView();
    BarDrag& drag = barDrag();
    Ref<QLShape> row = childAtIndex(shape, drag.resizeBarIndex);
    if (!view || !event || !row)
        return;
    NSPoint location = eventLocationInShape(*event, shape, *view);
    float moved = location.y - drag.barPoint.y;
    float height = std::fabs(row->height());
    // Dragging down makes moved negative and the row taller: a height of 40 and a move of -6 give
    // 46.
    float newHeight = height - moved;
    if (newHeight < 0) {
        newHeight = 0;
        // The row can only shrink to nothing, so its bar rises by the old height and not by the
        // whole mouse movement. The reference point follows the bar, so the pointer has to come
        // back to it before the row grows again.
        drag.barPoint.y += height;
    } else if (float free = freeSpace(shape); free + moved > 0) {
        // The movement fits into the free space, so the bar stays under the pointer.
        drag.barPoint = location;
    } else {
        // The row takes just the space that is left. With height 40, free space 10 and a move of
        // -15, the height becomes 50 and the reference point goes down by 10, not 15.
        newHeight = height + free;
        drag.barPoint.y -= free;
    }
    // Only the first step of the gesture is recorded: it holds the heights from before the drag.
    bool first = drag.firstMouseDrag;
    drag.firstMouseDrag = false;
    QLUndoManager* manager = first ? QLUndoManager::processUndoManager() : nullptr;
    if (manager)
        manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Resize Table Row"));
    row->setHeightDeep(newHeight);
    // Runs after the new height is set, and inside the grouping on the first step, so that
    // whatever either call records falls under the one title.
    shape.arrangeChildren();
    if (manager)
        manager->endUndoRecordGrouping();
}

void splitShapeMouseUp(QLSplitShape& shape, NSEvent*)
{
    BarDrag& drag = barDrag();
    // The row has to be looked up before the record is cleared, since clearing it forgets the bar
    // index.
    Ref<QLShape> row = childAtIndex(shape, drag.resizeBarIndex);
    drag = BarDrag {};
    DrawView* view = DrawView::mainDrawView();
    if (view && row)
        view->superSelectShape(row.get());
}

void drawSplitShapeInView(QLShape& shape, DrawView& view)
{
    // The cast is unchecked: this drawer may only be registered for QLSplitShape and classes
    // derived from it.
    auto& split = static_cast<QLSplitShape&>(shape);
    drawShapeInView(shape, view);
    GraphicsStateScope saved;
    int count = static_cast<int>(split.children()->count());
    NSRect bounds = split.bounds();
    NSColor::colorWithCalibratedWhiteAlpha(11.0f / 12.0f, 1)->set();
    NSRectFill(NSMakeRect(NSMinX(bounds), NSMinY(bounds), NSWidth(bounds), freeSpace(split)));
    bool superSelected = isSuperSelectedInView(split, view);
    for (int index = 0; index < count; ++index)
        drawBar(split, index, superSelected);
    PSsetgray(NSDarkGray);
    frameRectWithHairline(bounds);
}

VersionBoxPlace versionBoxPlaceForBar(NSRect bar, const QLShape& row)
{
    auto* tableRow = dynamic_cast<const QLTableRow*>(&row);
    Ref<NSString> version = tableRow ? tableRow->tableRowVersion() : nullptr;
    float nameWidth = version ? titleFont().widthOfString(*version) : 0;
    // For a bar ending at 200 and a name 30 wide, versionX is 157 and boxX is 139, so the 16 unit
    // box ends at 155, just before the name. A row without a version counts as a name of width 0.
    float versionX = NSMaxX(bar) - nameWidth - 13;
    return {versionX, versionX - 18};
}

} // namespace ql
