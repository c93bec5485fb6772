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
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class NSCursor;
class NSData;
class NSEvent;
class NSImage;
class NSMenu;
class NSPrintInfo;
class NSView;
class NSObject;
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
    // The beeps NSBeep asked for, so tests can count them.
    int beepCount() const { return _beepCount; }
    void countBeep() { ++_beepCount; }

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

    // The pointer over the window that has the mouse: the cursor set last (not retained: the
    // kit's cursors live for the process; nullptr before any), and whether it is hidden until
    // the mouse moves. Servers with a display show them.
    virtual void setCursor(NSCursor& cursor) { _cursor = &cursor; }
    NSCursor* cursor() const { return _cursor; }
    virtual void setCursorHidden(bool hidden) { _cursorHidden = hidden; }
    bool isCursorHidden() const { return _cursorHidden; }

    // The application's main menu changed (items, titles, enabling); the server shows it.
    virtual void mainMenuDidChange(NSMenu* menu);

    // The pasteboards by name: each an ordered list of types with their bytes (nil while
    // declared but not written), kept by the server. The Qt server mirrors the general one to
    // the system clipboard and the find one to the system's find buffer where there is one.
    using PasteboardContents = std::vector<std::pair<std::string, Ref<NSData>>>;
    virtual void setPasteboardContents(const std::string& name, PasteboardContents contents);
    virtual PasteboardContents pasteboardContents(const std::string& name) const;

    // A drag of the drag pasteboard's contents that a view starts; the answer is the operation
    // the destination took (0 when refused or when there is no display).
    struct DragRequest {
        NSView* view = nullptr;      // the view the drag starts in
        NSImage* image = nullptr;    // shown under the mouse
        NSPoint imageLocation {};    // the image's bottom-left corner in the view
        NSSize offset {};            // the mouse's move since the press
        NSEvent* event = nullptr;    // the press (or drag) that started it
        std::string pasteboardName;  // the pasteboard holding what is dragged
        NSObject* source = nullptr;  // the drag's source
        bool slideBack = false;      // the image slides back when refused
    };
    using DragSeam = std::function<unsigned(const DragRequest& request)>;
    unsigned dragImage(const DragRequest& request);
    // Tests put a seam in front of the server's drag (an empty one removes it).
    void setDragSeam(DragSeam seam) { _dragSeam = std::move(seam); }

protected:
    WindowServer();
    void postEvent(Ref<NSEvent> event);
    // The server's own panels; the default has none.
    virtual bool hasOwnPanels() const;
    virtual PanelServer& ownPanels();
    // The server's own drag; the default has no display and answers 0.
    virtual unsigned runDrag(const DragRequest& request);

private:
    EventSink _eventSink;
    NSCursor* _cursor = nullptr;
    bool _cursorHidden = false;
    std::unique_ptr<PanelServer> _installedPanels;
    std::unique_ptr<PanelServer> _noPanels;
    std::map<std::string, PasteboardContents, std::less<>> _pasteboards;
    DragSeam _dragSeam;
    int _beepCount = 0;
};
