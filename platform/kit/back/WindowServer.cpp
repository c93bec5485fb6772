#include "platform/kit/back/WindowServer.h"

#include "platform/dps/DPSFontResources.h"
#include "platform/foundation/NSException.h"
#include "platform/kit/back/HeadlessWindowServer.h"
#include "platform/kit/back/ServerWindow.h"

namespace {

// The server in use: process-wide, single-threaded by design.
std::unique_ptr<WindowServer> g_sharedServer;

} // namespace

WindowServer::~WindowServer() = default;

WindowServer& WindowServer::sharedServer()
{
    if (!g_sharedServer)
        g_sharedServer = std::make_unique<HeadlessWindowServer>();
    return *g_sharedServer;
}

void WindowServer::installServer(std::unique_ptr<WindowServer> server)
{
    if (ServerWindow::liveWindowCount() > 0)
        NSException::raise(NSInternalInconsistencyException, "A window server cannot be replaced while windows are open");
    g_sharedServer = std::move(server);
}
