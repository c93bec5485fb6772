// The fixture of the inspectors' tests: the designer's fixture with a main document window
// showing one page that holds a rectangle (100, 100, 50 by 40, its centre the translation), an Edit menu with Undo and Redo, and an inspector
// manager of the test's own. Events go through the application as the event loop sends them,
// each followed by the update that the manager observes.
#pragma once

#include "tests/designer/DesignerFixture.h"

#include "designer/editor/DrawView.h"
#include "designer/inspectors/QLInspectorManager.h"

#include "engine/model/QLRect.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSWindow.h"

class InspectorTest : public DesignerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the event as the event loop does (current event, dispatch, update).
    void run(Ref<NSEvent> event);
    // A key release in the document window: an event after which the panel refreshes and the
    // next change opens a new undo step, as after any user action.
    void nextEvent();
    void keyInDocument(const char* characters);
    // Selects the shape (nil: the page's root) and lets the panel refresh.
    void select(QLShape* shape);
    NSMenuItem& undoItem() const;

    Ref<NSWindow> window;
    Ref<DrawView> view;
    Ref<QLShape> page;
    Ref<QLRect> rect;
    Ref<QLInspectorManager> manager;
};
