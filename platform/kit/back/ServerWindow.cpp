/*
 * Counts live server windows: the base constructor adds one, the destructor takes one away.
 */
#include "platform/kit/back/ServerWindow.h"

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
