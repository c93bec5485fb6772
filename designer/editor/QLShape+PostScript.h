// QLShape(PostScript), QLText(PostScript), QLImage(PostScript): every shape drawn on screen
// into the current Display PostScript context of the editing view being drawn.
//
// The shapes do not know how they look on screen: drawing dispatches on the shape's class
// through the designer's own table, the nearest registered superclass answering. A kind of
// shape that comes later registers its drawer when the designer registers its classes:
//
//   ql::registerShapeDrawer(*QLTable::staticClass(), &drawTableInView);
#pragma once

class Class;
class DrawView;
class QLImage;
class QLShape;
class QLText;

namespace ql {

using ShapeDrawer = void (*)(QLShape& shape, DrawView& view);

// The drawer for the class and its subclasses that have none of their own; a second
// registration replaces the first.
void registerShapeDrawer(const Class& shapeClass, ShapeDrawer drawer);
// The drawer of the class or its nearest registered superclass; nullptr when none.
ShapeDrawer shapeDrawerForClass(const Class& shapeClass);
// The drawers of the engine's shapes: QLShape (every outline kind) and the texts and images.
void registerShapeDrawers();
// The children of shapes of the class (and its subclasses) draw only inside their parent's bounds.
void registerClipsChildren(const Class& shapeClass);

// The shape's own appearance through its class's drawer. A shape whose drawing raises is
// veiled in grey over its bounds and the exception is logged: the rest of the page still draws.
void drawInView(QLShape& shape, DrawView& view);
// Under the shape's transform: the shape, then its children in order (clipped to the shape's
// bounds where its class says so).
void drawDeepInView(QLShape& shape, DrawView& view);

// The general appearance: the fill, then the stroke (a super-selected polygon always shows its
// outline with its point handles).
void drawShapeInView(QLShape& shape, DrawView& view);
// The outline and fill, then the text laid out by the engine, clipped to the text's layout
// rectangle; a text that cannot be laid out is veiled in grey.
void drawTextInView(QLShape& text, DrawView& view);
// The picture of its page scaled into the bounds (a placeholder when the data give none), then
// the stroke around it; no fill.
void drawImageInView(QLShape& image, DrawView& view);

// Selection feedback in the view's coordinates: raised handles, or for a locked shape a white
// veil and crossed handles; the point-of-rotation marker when DrawView shows it.
void drawSelectedInView(QLShape& shape, DrawView& view);
// Dark grey handles of the super-selected form; nothing for the page shown.
void drawSuperSelectedInView(QLShape& shape, DrawView& view);

} // namespace ql
