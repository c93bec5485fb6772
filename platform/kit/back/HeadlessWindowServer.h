// HeadlessWindowServer: the window server without a display. Windows are off-screen: their
// views draw into a context that keeps the graphics state and paints nothing, and printing
// (which writes PostScript) works as anywhere. There are no panels: a print job runs with the
// print info as it is.
#pragma once

#include "platform/kit/back/WindowServer.h"

class HeadlessWindowServer final : public WindowServer {
public:
    HeadlessWindowServer();
    ~HeadlessWindowServer() override;

    // The fonts printing uses; nil (the default) keeps fonts as the printer has them, and then
    // every font name counts as available.
    void setFontResources(Ref<DPSFontResources> resources);

    std::unique_ptr<ServerWindow> createWindow(NSWindow& window) override;
    bool hasFont(std::string_view fontName) const override;
    Ref<DPSFontResources> fontResources() const override;

private:
    Ref<DPSFontResources> _fontResources;
};
