/*
 * Creates windows that keep only a visible flag and a null drawing context. Moving or flushing
 * such a window does nothing, yet orderFront and orderOut still change what isVisible answers.
 * Each window makes its own context and owns it for its lifetime.
 */
#include "platform/kit/back/HeadlessWindowServer.h"

#include "platform/dps/DPSFontResources.h"
#include "platform/dps/DPSNullContext.h"
#include "platform/kit/back/ServerWindow.h"

namespace {

class HeadlessWindow final : public ServerWindow {
public:
    HeadlessWindow() : _context(make<DPSNullContext>()) {}

    DPSContext& graphicsContext() override { return *_context; }
    void setFrame(NSRect) override {}
    void orderFront() override { _visible = true; }
    void orderOut() override { _visible = false; }
    bool isVisible() const override { return _visible; }
    void flush() override {}

private:
    Ref<DPSNullContext> _context;
    bool _visible = false;
};

} // namespace

HeadlessWindowServer::HeadlessWindowServer() = default;

HeadlessWindowServer::~HeadlessWindowServer() = default;

void HeadlessWindowServer::setFontResources(Ref<DPSFontResources> resources)
{
    _fontResources = std::move(resources);
}

std::unique_ptr<ServerWindow> HeadlessWindowServer::createWindow(NSWindow&)
{
    return std::make_unique<HeadlessWindow>();
}

bool HeadlessWindowServer::hasFont(std::string_view fontName) const
{
    // Without resources the left side is already true, so the pointer is followed only when it is
    // set.
    return !_fontResources || _fontResources->hasFont(fontName);
}

Ref<DPSFontResources> HeadlessWindowServer::fontResources() const
{
    return _fontResources;
}
