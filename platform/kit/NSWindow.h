// NSWindow: a rectangle of the screen holding one content view, backed by the window server's
// side of it (ServerWindow), which gives the context its views draw into. In the headless
// server every window is off-screen; the frame is the content rectangle (no border is drawn
// by this kit).
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/kit/NSResponder.h"

#include <memory>

class DPSContext;
class NSView;
class ServerWindow;

// Style mask bits.
inline constexpr unsigned NSBorderlessWindowMask = 0;
inline constexpr unsigned NSTitledWindowMask = 1;
inline constexpr unsigned NSClosableWindowMask = 2;
inline constexpr unsigned NSMiniaturizableWindowMask = 4;
inline constexpr unsigned NSResizableWindowMask = 8;

enum NSBackingStoreType : int {
    NSBackingStoreRetained = 0,
    NSBackingStoreNonretained = 1,
    NSBackingStoreBuffered = 2,
};

class NSWindow : public NSResponder {
    QL_OBJECT(NSWindow, NSResponder)
    template <class T, class... Arguments>
    friend Ref<T> make(Arguments&&... arguments);

public:
    ~NSWindow() override;

    const Ref<NSView>& contentView() const { return _contentView; }
    // The view fills the content rectangle; it leaves its superview and the window it was in.
    void setContentView(Ref<NSView> view);

    const NSRect& frame() const { return _frame; }
    void setFrame(NSRect frame);
    unsigned styleMask() const { return _styleMask; }
    NSBackingStoreType backingType() const { return _backingType; }

    void orderFront();
    void orderOut();
    bool isVisible() const;

    // The context the window's views draw into; a deferred window gets its server side here.
    DPSContext& graphicsContext();
    void display();
    void flushWindow();

protected:
    // Made with make<NSWindow>(contentRect, styleMask, backing, defer): a window that is not
    // deferred gets its server side at once.
    NSWindow(NSRect contentRect, unsigned styleMask, NSBackingStoreType backing, bool defer);

private:
    ServerWindow& serverWindow();

    NSRect _frame;
    unsigned _styleMask;
    NSBackingStoreType _backingType;
    Ref<NSView> _contentView;
    std::unique_ptr<ServerWindow> _serverWindow;
};
