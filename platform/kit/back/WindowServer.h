// WindowServer: the back end the kit's classes talk to for everything the display gives:
// windows and their drawing contexts, the input events, the fonts that exist, the modal panels,
// the main menu, the pasteboard and the screen. The headless server serves off-screen drawing
// and printing without a display; an on-screen server (Qt) is installed by the application that
// has one.
//
//   WindowServer::installServer(std::make_unique<QtWindowServer>(...));   // at start-up
//   WindowServer& server = WindowServer::sharedServer();                   // headless by default
#pragma once

#include "platform/dps/DPSFontResources.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/Ref.h"
#include "platform/kit/back/PanelServer.h"
#include "platform/kit/back/ServerWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NSData;
class NSEvent;
class NSMenu;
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
    // What printing and the screen need of fonts (encodings, programs, metrics); nil keeps
    // fonts as they are.
    virtual Ref<DPSFontResources> fontResources() const = 0;
    // Lets the user choose the printer and the copies of a job in the print panel; NO when the
    // user cancelled. Without panels (none installed, none of the server's own) the answer is
    // YES and nothing changes.
    virtual bool runPrintPanel(NSPrintInfo& printInfo);

    // Input. The server turns what the user does into events and hands them to the sink (the
    // application's queue). waitForInput waits at most that long for input and delivers it;
    // a server without a display returns at once.
    using EventSink = std::function<void(Ref<NSEvent> event)>;
    void setEventSink(EventSink sink) { _eventSink = std::move(sink); }
    virtual void waitForInput(double timeoutSeconds);
    // The screen's rectangle, y up from its bottom-left corner.
    virtual NSRect screenFrame() const;
    virtual void beep();

    // The modal panels: the installed ones (tests install a ScriptedPanels), else the server's
    // own. A server without a display has none and raises NSInternalInconsistencyException
    // naming the panel asked for.
    PanelServer& panels();
    template <class Panels>
    Panels& installPanels(std::unique_ptr<Panels> panels)
    {
        Panels& installed = *panels;
        _installedPanels = std::move(panels);
        return installed;
    }
    void removeInstalledPanels() { _installedPanels.reset(); }

    // The application's main menu changed (items, titles, enabling); the server shows it.
    virtual void mainMenuDidChange(NSMenu* menu);

    // The general pasteboard: an ordered list of types with their bytes, kept by the server
    // (the Qt server mirrors it to the system clipboard).
    using PasteboardContents = std::vector<std::pair<std::string, Ref<NSData>>>;
    virtual void setPasteboardContents(PasteboardContents contents);
    virtual PasteboardContents pasteboardContents() const;

protected:
    WindowServer();
    void postEvent(Ref<NSEvent> event);
    // The server's own panels; the default has none.
    virtual bool hasOwnPanels() const;
    virtual PanelServer& ownPanels();

private:
    EventSink _eventSink;
    std::unique_ptr<PanelServer> _installedPanels;
    std::unique_ptr<PanelServer> _noPanels;
    PasteboardContents _pasteboard;
};
