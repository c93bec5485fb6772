/*
 * Builds events by family: each factory starts from a default event and fills in the fields its
 * family uses, leaving the others at their defaults. An event names its window by number instead
 * of pointing at it, and the window is looked up through the application when asked for.
 * Re-targeting an event makes a changed copy, so the original keeps its identity and values.
 */
#include "platform/kit/NSEvent.h"

#include "platform/foundation/Format.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSRunLoop.h"

NSEvent::NSEvent() = default;

NSEvent::~NSEvent() = default;

double NSEvent::currentTimestamp()
{
    return NSRunLoopNow();
}

// The type is stored unchecked, so the caller must pass a mouse type. Both character strings stay
// null.
Ref<NSEvent> NSEvent::mouseEvent(NSEventType type, NSPoint location, unsigned modifierFlags, double timestamp,
                                 int windowNumber, int eventNumber, int clickCount, float pressure)
{
    Ref<NSEvent> event = make<NSEvent>();
    event->_type = type;
    event->_location = location;
    event->_modifierFlags = modifierFlags;
    event->_timestamp = timestamp;
    event->_windowNumber = windowNumber;
    event->_eventNumber = eventNumber;
    event->_clickCount = clickCount;
    event->_pressure = pressure;
    return event;
}

Ref<NSEvent> NSEvent::keyEvent(NSEventType type, NSPoint location, unsigned modifierFlags, double timestamp,
                               int windowNumber, const NSString& characters,
                               const NSString& charactersIgnoringModifiers, bool isARepeat, unsigned short keyCode)
{
    Ref<NSEvent> event = make<NSEvent>();
    event->_type = type;
    event->_location = location;
    event->_modifierFlags = modifierFlags;
    event->_timestamp = timestamp;
    event->_windowNumber = windowNumber;
    // The parameters are plain references, so the event needs string references of its own to
    // outlive the call. Event number and click count stay 0.
    event->_characters = NSString::stringWithString(characters);
    event->_charactersIgnoringModifiers = NSString::stringWithString(charactersIgnoringModifiers);
    event->_isARepeat = isARepeat;
    event->_keyCode = keyCode;
    return event;
}

// What data1 and data2 mean depends on the subtype: for a window activation data1 is the window
// number. An object to carry is attached afterwards with setObject.
Ref<NSEvent> NSEvent::otherEvent(NSEventType type, NSPoint location, unsigned modifierFlags, double timestamp,
                                 int windowNumber, short subtype, long data1, long data2)
{
    Ref<NSEvent> event = make<NSEvent>();
    event->_type = type;
    event->_location = location;
    event->_modifierFlags = modifierFlags;
    event->_timestamp = timestamp;
    event->_windowNumber = windowNumber;
    event->_subtype = subtype;
    event->_data1 = data1;
    event->_data2 = data2;
    return event;
}

Ref<NSEvent> NSEvent::scrollWheelEvent(NSPoint location, unsigned modifierFlags, double timestamp, int windowNumber,
                                       float deltaX, float deltaY)
{
    Ref<NSEvent> event = make<NSEvent>();
    event->_type = NSScrollWheel;
    event->_location = location;
    event->_modifierFlags = modifierFlags;
    event->_timestamp = timestamp;
    event->_windowNumber = windowNumber;
    event->_deltaX = deltaX;
    event->_deltaY = deltaY;
    return event;
}

NSWindow* NSEvent::window() const
{
    // Number 0 means no window, and before the application exists there is nothing to search.
    if (_windowNumber == 0 || !NSApp)
        return nullptr;
    return NSApp->windowWithWindowNumber(_windowNumber);
}

// The location is stored as given, so the caller converts it to the new window's coordinates
// first. Timestamp, click count, characters and the carried object come from this event.
Ref<NSEvent> NSEvent::eventWithLocationInWindow(NSPoint location, int windowNumber, NSEventType type) const
{
    Ref<NSEvent> event = make<NSEvent>(*this);
    event->_type = type;
    event->_location = location;
    event->_windowNumber = windowNumber;
    return event;
}

Ref<NSString> NSEvent::description() const
{
    // A shifted left press at (10, 20) in window 3 reads "NSEvent: type=1 loc=(10,20)
    // flags=0x20000 win=3 clicks=1".
    return NSString::stringWithUTF8String(formatText("NSEvent: type=%d loc=(%g,%g) flags=0x%x win=%d clicks=%d",
                                                     static_cast<int>(_type), _location.x, _location.y,
                                                     _modifierFlags, _windowNumber, _clickCount));
}
