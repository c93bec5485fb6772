/*
 * Builds a window with a one-page document and drives it with synthetic events. A test calls
 * documentView first, because the posted events carry that window's number and undo and redo act
 * on its view. Mouse gestures are queued whole before dispatch starts, so a tracking loop entered
 * by the press finds the drags and the release waiting. The tool manager is shared by the process,
 * so teardown puts the selection tool back for the next test.
 */
#include "tests/designer/tools/ToolsFixture.h"

#include "engine/foundation/NSBundle+Quillora.h"
#include "engine/model/QLShape.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSRunLoop.h"

void ToolsTest::SetUp()
{
    DesignerTest::SetUp();
    manager = QLToolManager::sharedManager();
}

void ToolsTest::TearDown()
{
    manager->setCurrentToolToSelectTool();
    // A test that never called documentView has no window to close.
    if (_window)
        _window->close();
    _window = nullptr;
    view = nullptr;
    DesignerTest::TearDown();
}

Ref<DrawView> ToolsTest::documentView()
{
    _window = make<NSWindow>(NSMakeRect(100, 100, 612, 792), NSTitledWindowMask, NSBackingStoreBuffered, false);
    view = make<DrawView>(NSMakeRect(0, 0, 612, 792));
    _window->contentView()->addSubview(view);
    _window->setDelegate(view.get());
    NSApp->addWindow(*_window);
    // The page's coordinates are the view's, as in templates read from files.
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    page->setDrawsFill(false);
    // The page joins the document before the view receives it, so the view never sees a document
    // without pages.
    document->pages()->addObject(page);
    view->setDocumentInfo(document);
    // The window has to be key and the view its first responder for posted key events to reach the
    // view.
    _window->makeKeyAndOrderFront();
    _window->makeFirstResponder(view.get());
    return view;
}

void ToolsTest::post(NSEventType type, NSPoint point, unsigned modifiers, int clickCount)
{
    // The final false appends the event at the end of the queue, so events are delivered in the
    // order they were posted.
    NSApp->postEvent(NSEvent::mouseEvent(type, point, modifiers, NSEvent::currentTimestamp(), _window->windowNumber(), 0,
                                         clickCount, 1),
                     false);
}

void ToolsTest::dispatch()
{
    // The null date means no waiting: an empty queue returns null at once and ends the loop. A
    // tracking loop inside sendEvent may take further events before control comes back here.
    while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true))
        NSApp->sendEvent(*event);
}

void ToolsTest::drag(std::initializer_list<NSPoint> points, unsigned modifiers, int clickCount)
{
    // At least one point is required, since front and back are read unchecked. Points a, b, c give
    // a press at a, drags to b and c and a release at c; a single point gives a plain click.
    std::vector<NSPoint> path(points);
    post(NSLeftMouseDown, path.front(), modifiers, clickCount);
    for (std::size_t index = 1; index < path.size(); ++index)
        post(NSLeftMouseDragged, path[index], modifiers, clickCount);
    post(NSLeftMouseUp, path.back(), modifiers, clickCount);
    dispatch();
}

void ToolsTest::click(NSPoint point, unsigned modifiers, int clickCount)
{
    post(NSLeftMouseDown, point, modifiers, clickCount);
    post(NSLeftMouseUp, point, modifiers, clickCount);
    dispatch();
}

void ToolsTest::key(char16_t character, unsigned modifiers)
{
    // One UTF-16 unit is sent, so a character that needs a surrogate pair cannot be typed this
    // way. Only the key-down is posted.
    std::u16string text(1, character);
    Ref<NSString> characters = NSString::stringWithCharacters(text);
    NSApp->postEvent(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, modifiers, NSEvent::currentTimestamp(),
                                       _window->windowNumber(), *characters, *characters, false, 0),
                     false);
    dispatch();
}

void ToolsTest::undo()
{
    NSApp->postEvent(NSEvent::otherEvent(NSApplicationDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(),
                                         _window->windowNumber(), 0, 0, 0),
                     false);
    // Takes the event just posted out of the queue without sending it, which makes it the current
    // event for the undo. The queue should be empty beforehand, or an older event would be taken
    // instead.
    NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true);
    view->undo(nullptr);
}

void ToolsTest::redo()
{
    NSApp->postEvent(NSEvent::otherEvent(NSApplicationDefined, NSZeroPoint, 0, NSEvent::currentTimestamp(),
                                         _window->windowNumber(), 0, 0, 0),
                     false);
    // As in undo, the event is fetched only to become the current one, so the redo does not share
    // the event of the gesture before it.
    NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true);
    view->redo(nullptr);
}

std::string ToolsTest::undoTitle() const
{
    Ref<NSString> title = view ? view->undoManager()->undoTitle() : nullptr;
    return title ? title->UTF8String() : "";
}

void ToolsTest::pickTool(const char* bundleName)
{
    for (const Ref<NSObject>& object : *manager->visibleTools()) {
        // The cast is unchecked and relies on visibleTools holding bundles only.
        auto& bundle = static_cast<NSBundle&>(*object);
        if (ql::name(bundle)->isEqualToString(bundleName)) {
            manager->setCurrentToolBundle(&bundle);
            return;
        }
    }
    // This failure does not stop the test; it continues with whichever tool was current before.
    ADD_FAILURE() << "no visible tool " << bundleName;
}
