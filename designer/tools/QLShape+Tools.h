// QLShape(Tools): the shapes' side of the protocol between the editing view, the tools and the
// shapes, registered into QLShape's method table at start, so the editing view asks any shape
// by selector ("acceptsEvents", "didBecomeSuperSelectedShapeInView:", ...) and a kind of shape
// that answers otherwise registers its own methods on its class:
//   acceptsEvents, acceptsFirstEvent, childrenSuperSelectImmediately: NO
//   superSelectable: YES for a plain QLShape (a page or group) or a shape that accepts events
//   mouseDown:, mouseDragged:, mouseUp:, didBecomeSuperSelectedShapeInView:,
//   willLoseSuperSelectionInView:, flushChanges, setFont:: nothing
//   tool: the tool of the shape's class (Tool::toolForClass)
#pragma once

class NSObject;
class QLShape;

namespace ql {

void registerShapeToolMethods();

// The shape's answers through its method table (NO or nothing for an object without them).
bool acceptsEvents(NSObject& shape);
bool acceptsFirstEvent(NSObject& shape);
bool superSelectable(NSObject& shape);
bool childrenSuperSelectImmediately(NSObject& shape);
// The handle across from the index: the shape's own answer where its class has one (a line's
// two ends), else QLShape's.
int opposingHandleIndexForHandleAtIndex(QLShape& shape, int index);

} // namespace ql
