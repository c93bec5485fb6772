#include "platform/kit/NSResponder.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"

NSResponder::NSResponder() = default;

NSResponder::~NSResponder() = default;

#define QL_FORWARD_EVENT(method) \
    void NSResponder::method(NSEvent& event) \
    { \
        if (_nextResponder) \
            _nextResponder->method(event); \
        else \
            noResponderFor(event); \
    }

QL_FORWARD_EVENT(mouseDown)
QL_FORWARD_EVENT(mouseDragged)
QL_FORWARD_EVENT(mouseUp)
QL_FORWARD_EVENT(mouseMoved)
QL_FORWARD_EVENT(rightMouseDown)
QL_FORWARD_EVENT(rightMouseDragged)
QL_FORWARD_EVENT(rightMouseUp)
QL_FORWARD_EVENT(keyDown)
QL_FORWARD_EVENT(keyUp)
QL_FORWARD_EVENT(scrollWheel)

#undef QL_FORWARD_EVENT

bool NSResponder::performKeyEquivalent(NSEvent&)
{
    return false;
}

bool NSResponder::acceptsFirstResponder() const
{
    return false;
}

bool NSResponder::becomeFirstResponder()
{
    return true;
}

bool NSResponder::resignFirstResponder()
{
    return true;
}

bool NSResponder::tryToPerform(SEL action, NSObject* sender)
{
    for (NSResponder* responder = this; responder; responder = responder->_nextResponder) {
        if (responder->respondsToSelector(action)) {
            Ref<NSObject> keepAlive(responder);
            responder->performSelector(action, {Value::ofObject(Ref<NSObject>(sender))});
            return true;
        }
    }
    return false;
}

void NSResponder::noResponderFor(NSEvent& event)
{
    if (event.type() == NSKeyDown)
        NSBeep();
}
