// NSEvent: one input event as the window server delivers it: its type code, where it happened
// (window base coordinates, y up), the modifier keys held, the characters typed, and the
// counters of the platform's events. Events are objects: the application's current event is
// compared by identity.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class NSWindow;

// Type codes, as the platform numbers them; mask bit n is 1 << n.
enum NSEventType : int {
    NSLeftMouseDown = 1,
    NSLeftMouseUp = 2,
    NSRightMouseDown = 3,
    NSRightMouseUp = 4,
    NSMouseMoved = 5,
    NSLeftMouseDragged = 6,
    NSRightMouseDragged = 7,
    NSMouseEntered = 8,
    NSMouseExited = 9,
    NSKeyDown = 10,
    NSKeyUp = 11,
    NSFlagsChanged = 12,
    NSAppKitDefined = 13,
    NSSystemDefined = 14,
    NSApplicationDefined = 15,
    NSPeriodic = 16,
    NSCursorUpdate = 17,
    NSScrollWheel = 22,
};

inline constexpr unsigned NSEventMaskFromType(NSEventType type) { return 1u << (static_cast<unsigned>(type) % 32); }
inline constexpr unsigned NSLeftMouseDownMask = NSEventMaskFromType(NSLeftMouseDown);
inline constexpr unsigned NSLeftMouseUpMask = NSEventMaskFromType(NSLeftMouseUp);
inline constexpr unsigned NSRightMouseDownMask = NSEventMaskFromType(NSRightMouseDown);
inline constexpr unsigned NSRightMouseUpMask = NSEventMaskFromType(NSRightMouseUp);
inline constexpr unsigned NSMouseMovedMask = NSEventMaskFromType(NSMouseMoved);
inline constexpr unsigned NSLeftMouseDraggedMask = NSEventMaskFromType(NSLeftMouseDragged);
inline constexpr unsigned NSRightMouseDraggedMask = NSEventMaskFromType(NSRightMouseDragged);
inline constexpr unsigned NSKeyDownMask = NSEventMaskFromType(NSKeyDown);
inline constexpr unsigned NSKeyUpMask = NSEventMaskFromType(NSKeyUp);
inline constexpr unsigned NSAppKitDefinedMask = NSEventMaskFromType(NSAppKitDefined);
inline constexpr unsigned NSApplicationDefinedMask = NSEventMaskFromType(NSApplicationDefined);
inline constexpr unsigned NSScrollWheelMask = NSEventMaskFromType(NSScrollWheel);
inline constexpr unsigned NSAnyEventMask = 0xffffffffu;

// Modifier flags.
inline constexpr unsigned NSAlphaShiftKeyMask = 1u << 16;
inline constexpr unsigned NSShiftKeyMask = 1u << 17;
inline constexpr unsigned NSControlKeyMask = 1u << 18;
inline constexpr unsigned NSAlternateKeyMask = 1u << 19;
inline constexpr unsigned NSCommandKeyMask = 1u << 20;
inline constexpr unsigned NSNumericPadKeyMask = 1u << 21;
inline constexpr unsigned NSHelpKeyMask = 1u << 22;
inline constexpr unsigned NSFunctionKeyMask = 1u << 23;

// The characters of keys that type none.
inline constexpr char16_t NSUpArrowFunctionKey = 0xF700;
inline constexpr char16_t NSDownArrowFunctionKey = 0xF701;
inline constexpr char16_t NSLeftArrowFunctionKey = 0xF702;
inline constexpr char16_t NSRightArrowFunctionKey = 0xF703;
inline constexpr char16_t NSPageUpFunctionKey = 0xF72C;
inline constexpr char16_t NSPageDownFunctionKey = 0xF72D;
inline constexpr char16_t NSHomeFunctionKey = 0xF729;
inline constexpr char16_t NSEndFunctionKey = 0xF72B;
inline constexpr char16_t NSDeleteFunctionKey = 0xF728;

// Subtypes of the window system's own events (NSAppKitDefined).
enum NSAppKitEventSubtype : short {
    // The user activated a window (data1: its window number).
    NSWindowActivatedEventSubtype = 1,
    // The user asked to close a window with its close button.
    NSWindowCloseRequestedEventSubtype = 2,
    // The window server moved or resized a window (data1: window number).
    NSWindowMovedEventSubtype = 4,
    // A menu item was chosen (the event's object is the item).
    NSMenuItemChosenEventSubtype = 20,
    // The user asked the application to quit.
    NSApplicationQuitRequestedEventSubtype = 21,
    // The application became active, or stopped being active (the user went to another one).
    NSApplicationActivatedEventSubtype = 22,
    NSApplicationDeactivatedEventSubtype = 23,
};

class NSEvent : public NSObject {
    QL_OBJECT(NSEvent, NSObject)
public:
    ~NSEvent() override;

    static Ref<NSEvent> mouseEvent(NSEventType type, NSPoint location, unsigned modifierFlags, double timestamp,
                                   int windowNumber, int eventNumber, int clickCount, float pressure);
    static Ref<NSEvent> keyEvent(NSEventType type, NSPoint location, unsigned modifierFlags, double timestamp,
                                 int windowNumber, const NSString& characters,
                                 const NSString& charactersIgnoringModifiers, bool isARepeat, unsigned short keyCode);
    static Ref<NSEvent> otherEvent(NSEventType type, NSPoint location, unsigned modifierFlags, double timestamp,
                                   int windowNumber, short subtype, long data1, long data2);
    static Ref<NSEvent> scrollWheelEvent(NSPoint location, unsigned modifierFlags, double timestamp, int windowNumber,
                                         float deltaX, float deltaY);

    NSEventType type() const { return _type; }
    // In the base coordinates of the event's window (screen coordinates without a window).
    NSPoint locationInWindow() const { return _location; }
    unsigned modifierFlags() const { return _modifierFlags; }
    // Seconds of the process's monotonic clock.
    double timestamp() const { return _timestamp; }
    // 0 when the event belongs to no window.
    int windowNumber() const { return _windowNumber; }
    // The window of windowNumber, looked up in the application; nullptr when none.
    NSWindow* window() const;
    int eventNumber() const { return _eventNumber; }
    int clickCount() const { return _clickCount; }
    float pressure() const { return _pressure; }
    const Ref<NSString>& characters() const { return _characters; }
    const Ref<NSString>& charactersIgnoringModifiers() const { return _charactersIgnoringModifiers; }
    bool isARepeat() const { return _isARepeat; }
    unsigned short keyCode() const { return _keyCode; }
    short subtype() const { return _subtype; }
    long data1() const { return _data1; }
    long data2() const { return _data2; }
    float deltaX() const { return _deltaX; }
    float deltaY() const { return _deltaY; }
    // An object the event carries (a chosen menu item); nil for others.
    const Ref<NSObject>& object() const { return _object; }
    void setObject(Ref<NSObject> object) { _object = std::move(object); }

    // The same event in another window's coordinates and number (context panels re-send a press).
    Ref<NSEvent> eventWithLocationInWindow(NSPoint location, int windowNumber, NSEventType type) const;

    Ref<NSString> description() const override;

    // Seconds of the run loop's clock (NSRunLoopNow), which the timestamps use.
    static double currentTimestamp();

protected:
    NSEvent();
    NSEvent(const NSEvent& other) = default;

private:
    NSEventType _type = NSApplicationDefined;
    NSPoint _location;
    unsigned _modifierFlags = 0;
    double _timestamp = 0;
    int _windowNumber = 0;
    int _eventNumber = 0;
    int _clickCount = 0;
    float _pressure = 0;
    Ref<NSString> _characters;
    Ref<NSString> _charactersIgnoringModifiers;
    bool _isARepeat = false;
    unsigned short _keyCode = 0;
    short _subtype = 0;
    long _data1 = 0;
    long _data2 = 0;
    float _deltaX = 0;
    float _deltaY = 0;
    Ref<NSObject> _object;
};
