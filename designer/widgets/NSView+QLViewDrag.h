// NSView(QLViewDrag): drops for any designer view. A view takes a dropped type by answering an
// acceptor method named after it: the well-known ones below, or "accept" + T + "Data:fromDraggingInfo:"
// (given the pasteboard's data for T) or "accept" + T + "Pasteboard:fromDraggingInfo:" (given
// the pasteboard) for any other type T. The destination's messages are added to NSView's method
// table, so the window asks every view the same way; a class may answer "supportedDragTypes"
// itself to add types of its own.
//
// Well-known acceptors: "acceptFilename:fromDraggingInfo:" (a path), "acceptPSData:fromDraggingInfo:"
// (EPS bytes), "acceptImagePath:fromDraggingInfo:" (a path to a picture file),
// "acceptNSImage:fromDraggingInfo:" (an NSImage), "acceptRTFData:fromDraggingInfo:" (RTF bytes),
// "acceptAsciiString:fromDraggingInfo:" (an NSString), "acceptNSColor:fromDraggingInfo:" (an NSColor).
#pragma once

#include "platform/foundation/Ref.h"

#include <string>
#include <vector>

class Class;
class NSArray;
class NSDraggingInfo;
class NSView;

namespace ql {

// The types the view's acceptors take, in the order of the list above (a class's own
// "supportedDragTypes" answer when it has one).
std::vector<std::string> supportedDragTypes(NSView& view);
// The acceptors' types without a class's own additions.
Ref<NSArray> acceptorDragTypes(NSView& view);
void registerSupportedTypes(NSView& view);
// The drop: the first supported type the drag pasteboard holds goes to its acceptor. YES when
// an acceptor was sent something.
bool concludeDragOperation(NSView& view, NSDraggingInfo& info);
// Adds the destination's messages to NSView's method table.
void registerViewDragMethods(Class& viewRecord);

} // namespace ql
