/*
 * Keeps the current colour and a link to at most one well, and runs the colour dialog. A well
 * activates itself first, which loads its colour, then calls runPanel, fetches the result with
 * color() and deactivates itself; the panel does not write to the well.
 */
#include "platform/kit/NSColorPanel.h"

#include "platform/kit/NSColor.h"
#include "platform/kit/NSColorWell.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/back/WindowServer.h"

NSColorPanel::NSColorPanel() : _color(NSColor::whiteColor())
{
}

NSColorPanel::~NSColorPanel() = default;

Ref<NSColorPanel> NSColorPanel::sharedColorPanel()
{
    // Process-wide, single-threaded by design: the one panel every well shares.
    static const Ref<NSColorPanel> shared = make<NSColorPanel>();
    return shared;
}

void NSColorPanel::setColor(Ref<NSColor> color)
{
    if (color)
        _color = std::move(color);
}

void NSColorPanel::activateWell(NSColorWell& well)
{
    // The old well calls back into deactivateWell, which clears the link, so the new well must be
    // stored after this.
    if (_activeWell && _activeWell != &well)
        _activeWell->deactivate();
    _activeWell = &well;
    setColor(well.color());
}

void NSColorPanel::deactivateWell(NSColorWell& well)
{
    // A well that has already been replaced must not cut off its successor.
    if (_activeWell == &well)
        _activeWell = nullptr;
}

bool NSColorPanel::runPanel()
{
    ColorPanelRequest request;
    // Opaque black is the starting colour if the current one has no RGB form.
    float red = 0, green = 0, blue = 0, alpha = 1;
    if (Ref<NSColor> rgb = _color->colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSCalibratedRGBColorSpace)))
        rgb->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    request.color = PanelColor {red, green, blue, alpha};
    request.showsAlpha = _showsAlpha;
    std::optional<PanelColor> chosen = WindowServer::sharedServer().panels().runColorPanel(request);
    if (!chosen)
        return false;
    _color = NSColor::colorWithCalibratedRedGreenBlueAlpha(chosen->red, chosen->green, chosen->blue,
                                                           _showsAlpha ? chosen->alpha : 1.0f);
    return true;
}
