#include "platform/kit/NSWindow.h"

#include "platform/kit/NSView.h"
#include "platform/kit/back/ServerWindow.h"
#include "platform/kit/back/WindowServer.h"

NSWindow::NSWindow(NSRect contentRect, unsigned styleMask, NSBackingStoreType backing, bool defer)
    : _frame(contentRect), _styleMask(styleMask), _backingType(backing)
{
    if (!defer)
        serverWindow();
}

NSWindow::~NSWindow()
{
    if (_contentView) {
        _contentView->setNextResponder(nullptr);
        _contentView->setWindowDeep(nullptr);
    }
}

ServerWindow& NSWindow::serverWindow()
{
    if (!_serverWindow) {
        _serverWindow = WindowServer::sharedServer().createWindow(*this);
        _serverWindow->setFrame(_frame);
    }
    return *_serverWindow;
}

void NSWindow::setContentView(Ref<NSView> view)
{
    if (_contentView) {
        _contentView->setNextResponder(nullptr);
        _contentView->setWindowDeep(nullptr);
    }
    _contentView = std::move(view);
    if (!_contentView)
        return;
    _contentView->removeFromSuperview();
    _contentView->setFrame({NSZeroPoint, _frame.size});
    _contentView->setNextResponder(this);
    _contentView->setWindowDeep(this);
}

void NSWindow::setFrame(NSRect frame)
{
    _frame = frame;
    if (_serverWindow)
        _serverWindow->setFrame(frame);
    if (_contentView)
        _contentView->setFrameSize(frame.size);
}

void NSWindow::orderFront()
{
    serverWindow().orderFront();
}

void NSWindow::orderOut()
{
    if (_serverWindow)
        _serverWindow->orderOut();
}

bool NSWindow::isVisible() const
{
    return _serverWindow && _serverWindow->isVisible();
}

DPSContext& NSWindow::graphicsContext()
{
    return serverWindow().graphicsContext();
}

void NSWindow::display()
{
    if (_contentView)
        _contentView->display();
}

void NSWindow::flushWindow()
{
    if (_serverWindow)
        _serverWindow->flush();
}
