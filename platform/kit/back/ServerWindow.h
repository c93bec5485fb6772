// ServerWindow: the window server's side of one NSWindow: where its views draw and how it
// shows. Each window server implements it; the kit never sees what is behind it.
#pragma once

#include "platform/foundation/NSGeometry.h"

#include <cstddef>

class DPSContext;

class ServerWindow {
public:
    ServerWindow(const ServerWindow&) = delete;
    ServerWindow& operator=(const ServerWindow&) = delete;
    virtual ~ServerWindow();

    // The context the window's views draw into; the window's base coordinates, y up.
    virtual DPSContext& graphicsContext() = 0;
    // The content rectangle in screen coordinates.
    virtual void setFrame(NSRect frame) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // Shows what was drawn since the last flush.
    virtual void flush() = 0;

    // Server windows alive in the process.
    static std::size_t liveWindowCount();

protected:
    ServerWindow();
};
