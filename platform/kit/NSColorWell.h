// NSColorWell: a control showing a colour; a click connects it to the shared colour panel, and
// the colour the user picks there becomes the well's and sends its action.
#pragma once

#include "platform/kit/NSControl.h"

class NSColor;

class NSColorWell : public NSControl {
    QL_OBJECT(NSColorWell, NSControl)
public:
    ~NSColorWell() override;
    static void setUpClass(Class& record);

    const Ref<NSColor>& color() const { return _color; }
    void setColor(Ref<NSColor> color);
    // Whether the well is connected to the colour panel.
    bool isActive() const { return _active; }
    void activate(bool exclusive);
    void deactivate();

    // Runs the colour panel for the well; a chosen colour is taken and the action sent.
    void mouseDown(NSEvent& event) override;
    void performClick(NSObject* sender = nullptr) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSColorWell(NSRect frame);
    NSColorWell(const NSColorWell&) = delete;

private:
    Ref<NSColor> _color;
    bool _active = false;
};
