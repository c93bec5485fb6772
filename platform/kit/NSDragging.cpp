/*
 * Bundles what one drag tells its destination; the factory hands its pasteboard reference on by
 * moves, so the info co-owns the pasteboard, while window and source stay plain pointers that must
 * remain valid as long as they are used.
 */
#include "platform/kit/NSDragging.h"

#include "platform/kit/NSPasteboard.h"

NSDraggingInfo::NSDraggingInfo(NSWindow* window, Ref<NSPasteboard> pasteboard, NSPoint location, NSPoint imageLocation,
                               NSObject* source, unsigned operationMask)
    : _window(window), _pasteboard(std::move(pasteboard)), _location(location), _imageLocation(imageLocation),
      _source(source), _operationMask(operationMask)
{
}

NSDraggingInfo::~NSDraggingInfo() = default;

Ref<NSDraggingInfo> NSDraggingInfo::draggingInfo(NSWindow* window, Ref<NSPasteboard> pasteboard, NSPoint location,
                                                 NSPoint imageLocation, NSObject* source, unsigned operationMask)
{
    return make<NSDraggingInfo>(window, std::move(pasteboard), location, imageLocation, source, operationMask);
}
