// AnimDrawView: the editing view of the about panel: it shows the animated "InfoPanel" template
// of the application's resources, and a click plays its animation backward, the next forward.
#pragma once

#include "designer/editor/DrawView.h"

class AnimDrawView : public DrawView {
    QL_OBJECT(AnimDrawView, DrawView)
public:
    ~AnimDrawView() override;

    void mouseDown(NSEvent& event) override;
    void mouseDragged(NSEvent&) override {}
    void mouseUp(NSEvent&) override {}

    // Which way the next click plays: shared by every such view, as the about panel has one.
    static bool playsForwardNext() { return s_playsForward; }

protected:
    explicit AnimDrawView(NSRect frame);
    AnimDrawView(const AnimDrawView&) = delete;

private:
    static bool s_playsForward;
};
