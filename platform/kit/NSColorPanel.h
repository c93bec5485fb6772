// NSColorPanel: the one colour panel of the application: its current colour, whether it shows
// alpha, and the colour well it serves while the user picks a colour (on the window server's
// colour dialog).
#pragma once

#include "platform/foundation/NSObject.h"

class NSColor;
class NSColorWell;

class NSColorPanel : public NSObject {
    QL_OBJECT(NSColorPanel, NSObject)
public:
    ~NSColorPanel() override;

    static Ref<NSColorPanel> sharedColorPanel();

    const Ref<NSColor>& color() const { return _color; }
    void setColor(Ref<NSColor> color);
    bool showsAlpha() const { return _showsAlpha; }
    void setShowsAlpha(bool shows) { _showsAlpha = shows; }

    // The well connected to the panel; nullptr when none is active.
    NSColorWell* activeWell() const { return _activeWell; }
    // Connects the well (the previous one is let go); the panel takes the well's colour.
    void activateWell(NSColorWell& well);
    void deactivateWell(NSColorWell& well);
    // Asks the user for a colour, starting from the current one; YES when one was chosen, which
    // becomes the current colour.
    bool runPanel();

protected:
    NSColorPanel();
    NSColorPanel(const NSColorPanel&) = default;

private:
    Ref<NSColor> _color;
    bool _showsAlpha = false;
    NSColorWell* _activeWell = nullptr; // not retained: the well deactivates itself before it goes
};
