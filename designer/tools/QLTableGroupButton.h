// QLTableGroupButton: the small button a table group shows at its lower-left corner in the
// editing view. Its first click reaches it: it super-selects the group and opens the attributes
// inspector on the group's page. It is no part of the document (archives leave it out).
#pragma once

#include "engine/model/QLShape.h"

class DrawView;
class NSEvent;

class QLTableGroupButton : public QLShape {
    QL_OBJECT(QLTableGroupButton, QLShape)
public:
    ~QLTableGroupButton() override;
    static void setUpClass(Class& record);
    // The drawing of every button in the editing view.
    static void registerDrawer();

    static constexpr float width = 120;
    static constexpr float height = 18;

    // Set by a press, cleared by the next drawing: the button shows pressed once.
    bool pressed() const { return _pressed; }
    void mouseDown(NSEvent* event);
    // A pressed bezel or a raised button over the bounds, then "Table Group".
    void drawInView(DrawView& view);

protected:
    QLTableGroupButton();
    QLTableGroupButton(const QLTableGroupButton& other);

private:
    bool _pressed = false;
};
