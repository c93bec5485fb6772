/*
 * Holds the process's one window server and the default behaviour that servers build on.
 * sharedServer creates a headless server on first use unless installServer has put another in
 * place. Panel requests go through panels(), which prefers installed panels over the server's own,
 * and the default own panels raise on every request. Events go to a sink that outlives a change of
 * server, while pasteboards are kept in memory by name.
 */
#include "platform/kit/back/WindowServer.h"

#include "platform/dps/DPSFontResources.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/back/HeadlessWindowServer.h"
#include "platform/kit/back/ServerWindow.h"

namespace {

// The server in use: process-wide, single-threaded by design.
std::unique_ptr<WindowServer> g_sharedServer;

// The panels of a server without a display: every request is a programming error.
class NoPanels final : public PanelServer {
public:
    int runAlertPanel(const AlertPanelRequest& request) override { refuse("the alert \"" + request.title + "\""); }
    FilePanelAnswer runFilePanel(const FilePanelRequest&) override { refuse("a file panel"); }
    int runPageLayoutPanel(PageLayoutRequest&) override { refuse("the page-layout panel"); }
    int runPrintPanel(PrintPanelRequest&) override { refuse("the print panel"); }
    std::optional<FontPanelAnswer> runFontPanel(const FontPanelRequest&) override { refuse("the font panel"); }
    std::optional<std::string> runInputPanel(const InputPanelRequest& request) override
    {
        refuse("the input panel \"" + request.title + "\"");
    }
    std::optional<PanelColor> runColorPanel(const ColorPanelRequest&) override { refuse("the colour panel"); }
    std::vector<int> popUpMenu(const PopUpMenuRequest&) override { refuse("a pop-up menu"); }

private:
    // Being noreturn lets the overrides above end without returning a value.
    [[noreturn]] static void refuse(const std::string& what)
    {
        NSException::raise(NSInternalInconsistencyException, "No display to show " + what + " on");
    }
};

} // namespace

WindowServer::WindowServer() = default;

WindowServer::~WindowServer() = default;

WindowServer& WindowServer::sharedServer()
{
    if (!g_sharedServer)
        g_sharedServer = std::make_unique<HeadlessWindowServer>();
    return *g_sharedServer;
}

void WindowServer::installServer(std::unique_ptr<WindowServer> server)
{
    // The count covers the whole process, so a window still alive from any server blocks the
    // change.
    if (ServerWindow::liveWindowCount() > 0)
        NSException::raise(NSInternalInconsistencyException, "A window server cannot be replaced while windows are open");
    // The sink is copied first because the assignment below destroys the old server along with its
    // own copy.
    EventSink sink = g_sharedServer ? g_sharedServer->_eventSink : EventSink();
    g_sharedServer = std::move(server);
    // A sink the new server already has wins over the inherited one.
    if (g_sharedServer && !g_sharedServer->_eventSink)
        g_sharedServer->_eventSink = std::move(sink);
}

void WindowServer::waitForInput(double)
{
}

NSRect WindowServer::screenFrame() const
{
    return NSMakeRect(0, 0, 1280, 1024);
}

void WindowServer::beep()
{
}

void WindowServer::postEvent(Ref<NSEvent> event)
{
    if (_eventSink)
        _eventSink(std::move(event));
}

bool WindowServer::runPrintPanel(NSPrintInfo& printInfo)
{
    // With no panels at all, printing goes ahead with the print info as it is; asking panels()
    // here would raise.
    if (!_installedPanels && !hasOwnPanels())
        return true;
    Ref<NSString> printer = printInfo.printerName();
    PrintPanelRequest request {printer ? printer->UTF8String() : std::string(), printInfo.copies()};
    // Any answer but OK leaves the print info untouched, since the panel worked on a separate
    // request.
    if (panels().runPrintPanel(request) != NSOKButton)
        return false;
    // An empty name turns back into nil, mirroring the conversion above, so the default printer
    // stays the default.
    printInfo.setPrinterName(request.printerName.empty() ? nullptr : NSString::stringWithUTF8String(request.printerName).get());
    printInfo.setCopies(request.copies);
    return true;
}

bool WindowServer::hasOwnPanels() const
{
    // A server with its own dialogs has to answer true, or runPrintPanel never shows its print
    // panel.
    return false;
}

PanelServer& WindowServer::panels()
{
    if (_installedPanels)
        return *_installedPanels;
    return ownPanels();
}

PanelServer& WindowServer::ownPanels()
{
    // Made on first request and then kept, so the returned reference stays valid between calls.
    if (!_noPanels)
        _noPanels = std::make_unique<NoPanels>();
    return *_noPanels;
}

void WindowServer::mainMenuDidChange(NSMenu*)
{
}

void WindowServer::setPasteboardContents(const std::string& name, PasteboardContents contents)
{
    _pasteboards[name] = std::move(contents);
}

WindowServer::PasteboardContents WindowServer::pasteboardContents(const std::string& name) const
{
    auto found = _pasteboards.find(name);
    // An unknown name gives empty contents and, unlike operator[], adds no entry.
    return found == _pasteboards.end() ? PasteboardContents() : found->second;
}

unsigned WindowServer::dragImage(const DragRequest& request)
{
    // When a seam is set it replaces the drag entirely and its result is the answer; runDrag is
    // not called.
    return _dragSeam ? _dragSeam(request) : runDrag(request);
}

unsigned WindowServer::runDrag(const DragRequest&)
{
    return 0;
}
