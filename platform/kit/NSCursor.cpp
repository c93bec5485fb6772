/*
 * The window server holds the current cursor and the hidden state, so most calls here just pass to
 * it; the stack adds what pop needs to restore. Push saves the current cursor before showing the
 * new one, so pushes and pops must be paired and nested.
 */
#include "platform/kit/NSCursor.h"

#include "platform/kit/back/WindowServer.h"

#include <vector>

namespace {

// The cursors push saved, newest last; single-threaded by design.
std::vector<Ref<NSCursor>>& pushed()
{
    static std::vector<Ref<NSCursor>> stack;
    return stack;
}

} // namespace

NSCursor::NSCursor(Shape shape) : _shape(shape)
{
}

NSCursor::~NSCursor() = default;

Ref<NSCursor> NSCursor::arrowCursor()
{
    static const Ref<NSCursor> arrow = make<NSCursor>(Shape::Arrow);
    return arrow;
}

Ref<NSCursor> NSCursor::IBeamCursor()
{
    static const Ref<NSCursor> beam = make<NSCursor>(Shape::IBeam);
    return beam;
}

Ref<NSCursor> NSCursor::currentCursor()
{
    NSCursor* cursor = WindowServer::sharedServer().cursor();
    return cursor ? Ref<NSCursor>(cursor) : arrowCursor();
}

void NSCursor::set()
{
    WindowServer::sharedServer().setCursor(*this);
}

void NSCursor::push()
{
    // Saved before set() replaces it, or pop would bring back this same cursor.
    pushed().push_back(currentCursor());
    set();
}

void NSCursor::pop()
{
    if (pushed().empty())
        return;
    // The moved-out reference keeps the cursor alive after its stack entry is gone.
    Ref<NSCursor> previous = std::move(pushed().back());
    pushed().pop_back();
    previous->set();
}

void NSCursor::setHiddenUntilMouseMoves(bool flag)
{
    WindowServer::sharedServer().setCursorHidden(flag);
}

bool NSCursor::isHiddenUntilMouseMoves()
{
    return WindowServer::sharedServer().isCursorHidden();
}

void NSCursor::mouseDidMove()
{
    WindowServer& server = WindowServer::sharedServer();
    if (server.isCursorHidden())
        server.setCursorHidden(false);
}
