/*
 * Draws shapes on screen by looking up a drawing function for the shape's class and running it in
 * the shape's own coordinates. The deep variant applies the shape's transform, draws the shape and
 * then recurses into its children, so each child is placed relative to its parent. Drawers and
 * child clipping are kept in two process-wide tables, which must be filled before the first
 * drawing. Selection marks are drawn separately, from rectangles the shape supplies for its
 * handles.
 */
#include "designer/editor/QLShape+PostScript.h"

#include "designer/editor/DesignerImages.h"
#include "designer/editor/DrawView.h"
#include "designer/editor/GraphicsStateScope.h"
#include "designer/editor/QLFill+Quillora.h"
#include "designer/editor/QLImageData+AppKit.h"
#include "designer/editor/QLStroke+Quillora.h"
#include "designer/editor/QLTransform+Quillora.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLStroke.h"
#include "engine/graphics/QLTransform.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLPolygon.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSBitmapImageRep.h"


namespace ql {

namespace {

// Drawers by class: process-wide, filled at start-up, single-threaded by design.
QLClassTable<ShapeDrawer>& drawers()
{
    static QLClassTable<ShapeDrawer> table;
    return table;
}

// Marks a shape that could not draw: grey at half alpha over the rectangle.
void veil(NSRect rect, float gray)
{
    GraphicsStateScope saved;
    PSsetgray(gray);
    PSsetalpha(0.5f);
    PScompositerect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, 2);
}

QLClassTable<bool>& childClippers()
{
    static QLClassTable<bool> table;
    return table;
}

bool clipsChildren(const QLShape& shape)
{
    // A class without an entry does not clip, so clipping has to be registered for it.
    const bool* clips = childClippers().entryForClass(shape.classObject());
    return clips && *clips;
}

} // namespace

void registerClipsChildren(const Class& shapeClass)
{
    childClippers().setEntryForClass(&shapeClass, true);
}

void registerShapeDrawer(const Class& shapeClass, ShapeDrawer drawer)
{
    drawers().setEntryForClass(&shapeClass, drawer);
}

ShapeDrawer shapeDrawerForClass(const Class& shapeClass)
{
    const ShapeDrawer* drawer = drawers().entryForClass(&shapeClass);
    return drawer ? *drawer : nullptr;
}

void registerShapeDrawers()
{
    registerShapeDrawer(*QLShape::staticClass(), &drawShapeInView);
    registerShapeDrawer(*QLText::staticClass(), &drawTextInView);
    registerShapeDrawer(*QLImage::staticClass(), &drawImageInView);
}

void drawInView(QLShape& shape, DrawView& view)
{
    // Without a drawer only the shape itself is skipped; the deep variant still goes on to its
    // children.
    ShapeDrawer drawer = shapeDrawerForClass(*shape.classObject());
    if (!drawer)
        return;
    try {
        // Declared inside the try block so that it is unwound before the handler runs, and the
        // veil is not drawn in whatever state the failed drawer left. Only NSException is handled
        // here; other exceptions pass through.
        GraphicsStateScope saved;
        drawer(shape, view);
    } catch (const NSException& exception) {
        NSLog("Shape Drawing Error : %s\n", exception.reason());
        veil(shape.bounds(), 0.6667f);
    }
}

void drawDeepInView(QLShape& shape, DrawView& view)
{
    GraphicsStateScope saved;
    // The transform stays in force for the whole subtree and has to precede the drawing, since
    // drawers work from the shape's own bounds. The scope above ends on return, which keeps it
    // from reaching siblings.
    setTransform(*shape.transform());
    drawInView(shape, view);
    // Clipping comes after the shape's own drawing, so a stroke may reach over the bounds while
    // the children may not.
    if (clipsChildren(shape)) {
        NSRect bounds = shape.bounds();
        PSrectclip(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    }
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    // Children are drawn after their parent and in array order, so later ones cover earlier ones.
    // The cast is unchecked: the array must hold shapes only.
    for (const Ref<NSObject>& child : *children)
        drawDeepInView(*static_ref_cast<QLShape>(child), view);
}

void drawShapeInView(QLShape& shape, DrawView& view)
{
    Ref<QLPath> path = shape.path();
    if (!path)
        return;
    NSRect bounds = shape.bounds();
    // The fill goes first so that the stroke lies on top of it. A shape that draws a fill or
    // stroke but has no such object set gets the default one.
    if (shape.drawsFill())
        fillPathInRect(shape.fill() ? *shape.fill() : *QLFill::fill(), *path, bounds);
    auto* polygon = dynamic_cast<QLPolygon*>(&shape);
    // A polygon being edited goes through the stroke call even with its stroke off, because that
    // call also receives the editing flag and the index of the pressed point.
    bool editedPolygon = polygon && view.superSelectedShape() == polygon;
    if (!shape.drawsStroke() && !editedPolygon)
        return;
    Ref<QLStroke> stroke = shape.stroke() ? shape.stroke() : QLStroke::stroke();
    strokePathInRect(*stroke, *path, bounds, editedPolygon, editedPolygon ? polygon->mouseDownPointIndex() : 0);
}

void drawImageInView(QLShape& shape, DrawView&)
{
    // Unchecked, so this drawer may be registered only for QLImage and classes derived from it.
    auto& image = static_cast<QLImage&>(shape);
    NSRect bounds = image.bounds();
    Ref<NSImageRep> rep = image.imageData() ? imageRepForPageNumber(*image.imageData(), image.pageNumber()) : nullptr;
    // Covers both an image without data and data that yields no representation for the page.
    if (!rep)
        rep = defaultImageRep();
    // Empty bounds skip only the picture; the stroke below is still attempted.
    if (!NSIsEmptyRect(bounds))
        rep->drawInRect(bounds);
    if (image.drawsStroke()) {
        Ref<QLStroke> stroke = image.stroke() ? image.stroke() : QLStroke::stroke();
        strokePathInRect(*stroke, *QLPath::unitRectPath(), bounds);
    }
}

void drawSelectedInView(QLShape& shape, DrawView&)
{
    int count = shape.handleCount();
    // An unlocked shape shows its handles as buttons. A locked one is veiled in half-transparent
    // white, with a cross in place of each handle.
    if (!shape.locked()) {
        for (int index = 0; index < count; ++index) {
            NSRect rect = shape.handleRectForHandleAtIndexIsSuperSelected(index, false);
            NSDrawButton(rect, rect);
        }
    } else {
        veil(shape.convertRectToShape(shape.bounds(), nullptr), 1);
        GraphicsStateScope saved;
        PSsetgray(NSDarkGray);
        // Width 0 is PostScript's thinnest line the device can draw, whatever the scale.
        PSsetlinewidth(0);
        PSnewpath();
        // The crosses of all handles are gathered into one path and stroked once after the loop.
        for (int index = 0; index < count; ++index) {
            NSRect rect = shape.handleRectForHandleAtIndexIsSuperSelected(index, false);
            PSmoveto(NSMinX(rect), NSMinY(rect));
            PSlineto(NSMaxX(rect), NSMaxY(rect));
            PSmoveto(NSMinX(rect), NSMaxY(rect));
            PSlineto(NSMaxX(rect), NSMinY(rect));
        }
        PSstroke();
    }
    if (!DrawView::showPointOfRotation())
        return;
    // The point is converted out of the shape's coordinates, as the veil's rectangle is, so this
    // function must not run under the shape's own transform.
    NSPoint point = shape.convertPointToShape(NSMakePoint(shape.pointOfRotationX(), shape.pointOfRotationY()), nullptr);
    pointOfRotationImageRep()->drawAtPoint(NSMakePoint(point.x - 5, point.y - 5));
}

void drawSuperSelectedInView(QLShape& shape, DrawView& view)
{
    // The view's main shape gets no handles when it is the one super-selected.
    if (&shape == view.mainShape())
        return;
    GraphicsStateScope saved;
    PSsetgray(NSDarkGray);
    for (int index = 0; index < shape.handleCount(); ++index)
        NSRectFill(shape.handleRectForHandleAtIndexIsSuperSelected(index, true));
}

} // namespace ql
