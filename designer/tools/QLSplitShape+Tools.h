// QLSplitShape(Tools): a split shape in the editing view: its rows are resized by dragging the
// bars under them (a row grows only into the free space below the last bar), a click on a bar
// super-selects the row above it, and the bars carry the rows' titles. Registered into
// QLSplitShape's method table and the shape drawers at start.
#pragma once

#include "platform/foundation/NSGeometry.h"

class DrawView;
class NSEvent;
class QLShape;
class QLSplitShape;

namespace ql {

void registerSplitShapeToolMethods();

// The point of the event in the shape's coordinates.
NSPoint eventLocationInShape(const NSEvent& event, QLShape& shape, DrawView& view);

void splitShapeMouseDown(QLSplitShape& shape, NSEvent* event);
void splitShapeMouseDragged(QLSplitShape& shape, NSEvent* event);
void splitShapeMouseUp(QLSplitShape& shape, NSEvent* event);

// QLShape's drawing, then the free space below the last bar, the bars with their titles (and,
// while the shape is super-selected, the rows' version and structure boxes) and a frame.
void drawSplitShapeInView(QLShape& shape, DrawView& view);

// The rectangle's outline in the thinnest line the device draws (line width 0).
void frameRectWithHairline(NSRect rect);

// Where a super-selected row's bar shows its version name and structure box, in the split
// shape's coordinates: the version name starts right of versionX; the box spans 16 from boxX.
struct VersionBoxPlace {
    float versionX;
    float boxX;
};
VersionBoxPlace versionBoxPlaceForBar(NSRect bar, const QLShape& row);

} // namespace ql
