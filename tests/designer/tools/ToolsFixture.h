// The fixture of the tools' tests: the designer's fixture with a document window that is main,
// the tool manager of the process, and gestures sent through the kit's event queue: the press is
// dispatched as the application would, and the view's own tracking loop takes the rest, so the
// current event, the tracking mode and the undo manager's event rules are the real ones.
#pragma once

#include "tests/designer/DesignerFixture.h"

#include "designer/editor/DrawView.h"
#include "designer/tools/QLToolManager.h"

#include "platform/kit/NSEvent.h"
#include "platform/kit/NSWindow.h"

#include <initializer_list>
#include <string>
#include <vector>

class ToolsTest : public DesignerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A main document window whose view shows a one-page document of 612 by 792 whose page
    // coordinates are the view's.
    Ref<DrawView> documentView();
    // Press at the first point, drag to each of the others, release at the last.
    void drag(std::initializer_list<NSPoint> points, unsigned modifiers = 0, int clickCount = 1);
    void click(NSPoint point, unsigned modifiers = 0, int clickCount = 1);
    void key(char16_t character, unsigned modifiers = 0);
    // Undo and redo as a menu command does: in an event of their own.
    void undo();
    void redo();
    // "Undo <title>" of the view's undo manager, or "" without one.
    std::string undoTitle() const;
    // Picks the visible tool whose bundle has the name.
    void pickTool(const char* bundleName);

    // One event into the application's queue, and the queue sent on.
    void post(NSEventType type, NSPoint point, unsigned modifiers, int clickCount);
    void dispatch();

    Ref<QLToolManager> manager;
    Ref<DrawView> view;

private:

    Ref<NSWindow> _window;
};
