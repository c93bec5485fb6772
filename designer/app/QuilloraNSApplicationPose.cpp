/*
 * Installs a factory that makes this application class, and looks at each event before the base
 * class dispatches it.
 */
#include "designer/app/QuilloraNSApplicationPose.h"

#include "designer/editor/QLUndoManager.h"

#include "platform/kit/NSEvent.h"

QuilloraNSApplicationPose::QuilloraNSApplicationPose() = default;

QuilloraNSApplicationPose::~QuilloraNSApplicationPose() = default;

void QuilloraNSApplicationPose::load()
{
    NSApplication::setApplicationFactory([]() -> Ref<NSApplication> { return make<QuilloraNSApplicationPose>(); });
}

void QuilloraNSApplicationPose::sendEvent(NSEvent& event)
{
    if (event.type() != NSLeftMouseDragged && event.type() != NSLeftMouseUp) {
        // The cast gives null when there is no manager or it is another type; the event is still
        // dispatched.
        if (auto* manager = dynamic_cast<QLUndoManager*>(ql::undoManager))
            manager->resetMouseLoopDisable();
    }
    NSApplication::sendEvent(event);
}
