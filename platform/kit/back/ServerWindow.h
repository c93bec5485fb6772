// ServerWindow: the window server's side of one NSWindow: where its views draw and how it
// shows. Each window server implements it; the kit never sees what is behind it.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/Ref.h"

#include <cstddef>
#include <string>

class DPSContext;
class NSBitmapImageRep;

class ServerWindow {
public:
    ServerWindow(const ServerWindow&) = delete;
    ServerWindow& operator=(const ServerWindow&) = delete;
    virtual ~ServerWindow();

    // The context the window's views draw into; the window's base coordinates, y up. On a
    // server with a display it draws into the window's backing store, which stays drawn until
    // drawn over: drawing outside drawRect and snapshots see it.
    virtual DPSContext& graphicsContext() = 0;
    // The content rectangle in screen coordinates.
    virtual void setFrame(NSRect frame) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool isVisible() const = 0;
    // Shows what was drawn since the last flush.
    virtual void flush() = 0;

    virtual void setTitle(const std::string& title);
    virtual void setDocumentEdited(bool edited);
    // The sizes the user may resize the content to.
    virtual void setMinSize(NSSize size);
    virtual void setMaxSize(NSSize size);
    // Gives the window the keyboard.
    virtual void makeKey();
    virtual void setLevel(int level);
    // The pixels of the backing store inside the rectangle (base coordinates), as an RGBA
    // bitmap; nil on a server that keeps no pixels.
    virtual Ref<NSBitmapImageRep> bitmapOfRect(NSRect rect);

    // Server windows alive in the process.
    static std::size_t liveWindowCount();

protected:
    ServerWindow();
};
