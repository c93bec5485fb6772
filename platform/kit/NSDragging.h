// Dragging: the operations a drag offers and takes, and NSDraggingInfo, what a destination
// learns of a drag passing over it. A view takes drops of the types it registered
// (registerForDraggedTypes); the window asks the view under the mouse by name (the selectors
// "draggingEntered:", "draggingUpdated:", "draggingExited:", "prepareForDragOperation:",
// "performDragOperation:" and "concludeDragOperation:" with the info as argument), so that a
// category can give every view the destination's side.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <climits>

class NSPasteboard;
class NSWindow;

inline constexpr unsigned NSDragOperationNone = 0;
inline constexpr unsigned NSDragOperationCopy = 1;
inline constexpr unsigned NSDragOperationLink = 2;
inline constexpr unsigned NSDragOperationGeneric = 4;
inline constexpr unsigned NSDragOperationPrivate = 8;
inline constexpr unsigned NSDragOperationMove = 16;
inline constexpr unsigned NSDragOperationDelete = 32;
inline constexpr unsigned NSDragOperationEvery = UINT_MAX;

class NSDraggingInfo : public NSObject {
    QL_OBJECT(NSDraggingInfo, NSObject)
public:
    ~NSDraggingInfo() override;

    // A drag over the window: the mouse and the dragged image's bottom-left corner in its base
    // coordinates; the source is nil when the drag comes from another program.
    static Ref<NSDraggingInfo> draggingInfo(NSWindow* window, Ref<NSPasteboard> pasteboard, NSPoint location,
                                            NSPoint imageLocation, NSObject* source, unsigned operationMask);

    NSWindow* draggingDestinationWindow() const { return _window; }
    const Ref<NSPasteboard>& draggingPasteboard() const { return _pasteboard; }
    NSPoint draggingLocation() const { return _location; }
    NSPoint draggedImageLocation() const { return _imageLocation; }
    NSObject* draggingSource() const { return _source; }
    unsigned draggingSourceOperationMask() const { return _operationMask; }

protected:
    NSDraggingInfo(NSWindow* window, Ref<NSPasteboard> pasteboard, NSPoint location, NSPoint imageLocation,
                   NSObject* source, unsigned operationMask);
    NSDraggingInfo(const NSDraggingInfo&) = default;

private:
    NSWindow* _window;   // not retained: the drag passes over it
    Ref<NSPasteboard> _pasteboard;
    NSPoint _location;
    NSPoint _imageLocation;
    NSObject* _source;   // not retained: the source runs the drag and outlives it
    unsigned _operationMask;
};
