// WindowServer: the back end the kit's classes talk to for everything the display gives:
// windows and their drawing contexts, the fonts that exist, and the panels a print job may
// show. The headless server serves off-screen drawing and printing without a display; an
// on-screen server (Qt) is installed by the application that has one.
//
//   WindowServer::installServer(std::make_unique<QtWindowServer>(...));   // at start-up
//   WindowServer& server = WindowServer::sharedServer();                   // headless by default
#pragma once

#include "platform/dps/DPSFontResources.h"
#include "platform/foundation/Ref.h"
#include "platform/kit/back/ServerWindow.h"

#include <memory>
#include <string_view>

class NSPrintInfo;
class NSWindow;

class WindowServer {
public:
    WindowServer(const WindowServer&) = delete;
    WindowServer& operator=(const WindowServer&) = delete;
    virtual ~WindowServer();

    // The server in use: the one installed, else a headless server made on first use.
    // Single-threaded by design.
    static WindowServer& sharedServer();
    // Replaces the server in use. Raises NSInternalInconsistencyException while windows of the
    // current server are alive: they belong to it.
    static void installServer(std::unique_ptr<WindowServer> server);

    // The server side of a new window.
    virtual std::unique_ptr<ServerWindow> createWindow(NSWindow& window) = 0;
    // Whether text can be drawn in a font of that name.
    virtual bool hasFont(std::string_view fontName) const = 0;
    // What printing needs of fonts (encodings, programs to embed); nil keeps fonts as they are.
    virtual Ref<DPSFontResources> fontResources() const = 0;
    // Lets the user change the print info before a job; NO when the user cancelled. A server
    // without panels answers YES and changes nothing.
    virtual bool runPrintPanel(NSPrintInfo& printInfo) = 0;

protected:
    WindowServer() = default;
};
