#include "platform/kit/back/ServerWindow.h"

#include "platform/kit/NSBitmapImageRep.h"

namespace {

// Single-threaded by design.
std::size_t g_liveWindowCount = 0;

} // namespace

ServerWindow::ServerWindow()
{
    ++g_liveWindowCount;
}

ServerWindow::~ServerWindow()
{
    --g_liveWindowCount;
}

std::size_t ServerWindow::liveWindowCount()
{
    return g_liveWindowCount;
}

void ServerWindow::setTitle(const std::string&)
{
}

void ServerWindow::setDocumentEdited(bool)
{
}

void ServerWindow::setMinSize(NSSize)
{
}

void ServerWindow::setMaxSize(NSSize)
{
}

void ServerWindow::makeKey()
{
}

void ServerWindow::setLevel(int)
{
}

Ref<NSBitmapImageRep> ServerWindow::bitmapOfRect(NSRect)
{
    return nullptr;
}
