/*
 * Builds the state that an inspector test starts from and feeds it events synchronously. SetUp
 * puts the menu, window, page and rectangle in place before it makes the manager, and TearDown
 * drops the manager before the window goes. Key presses, key releases and selections all pass
 * through run, which empties the event queue before it returns, so a test can check the outcome on
 * its next line.
 */
#include "tests/designer/inspectors/InspectorFixture.h"

#include "designer/editor/QLUndoManager.h"

#include "engine/model/QLDocumentInfo.h"
#include "platform/foundation/NSArray.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSRunLoop.h"

void InspectorTest::SetUp()
{
    DesignerTest::SetUp();
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Main"));
    Ref<NSMenu> edit = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Edit"));
    edit->addItemWithTitle(*NSString::stringWithUTF8String("Undo"), SEL("undo:"), *NSString::stringWithUTF8String("z"));
    edit->addItemWithTitle(*NSString::stringWithUTF8String("Redo"), SEL("redo:"), *NSString::stringWithUTF8String("Z"));
    menu->addItemWithTitle(*NSString::stringWithUTF8String("Edit"), SEL(), *NSString::string())->setSubmenu(edit);
    NSApp->setMainMenu(menu);
    window = make<NSWindow>(NSMakeRect(100, 100, 612, 792), NSTitledWindowMask, NSBackingStoreBuffered, false);
    view = make<DrawView>(NSMakeRect(0, 0, 612, 792));
    window->contentView()->addSubview(view);
    window->setDelegate(view.get());
    NSApp->addWindow(*window);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 612, 792));
    rect = make<QLRect>();
    page->addChild(rect);
    // Comes after addChild because the bounds are in the parent's coordinates. The left edge 100
    // plus half the width 50 gives the translationX of 125 that tests start from.
    rect->setBoundsInParentCoords(NSMakeRect(100, 100, 50, 40));
    document->pages()->addObject(page);
    view->setDocumentInfo(document);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(view.get());
    manager = make<QLInspectorManager>();
}

void InspectorTest::TearDown()
{
    // Goes first, so that a refresh still waiting on the run loop can't fire once the window and
    // manager are gone.
    NSRunLoop::currentRunLoop()->removeAllWork();
    manager = nullptr;
    window->close();
    window = nullptr;
    view = nullptr;
    DesignerTest::TearDown();
}

void InspectorTest::run(Ref<NSEvent> event)
{
    NSApp->postEvent(std::move(event), false);
    // Drains the whole queue without waiting, so events that a test posted earlier are dispatched
    // here too.
    while (Ref<NSEvent> next = NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true)) {
        NSApp->sendEvent(*next);
        NSApp->updateWindows();
    }
}

void InspectorTest::nextEvent()
{
    Ref<NSString> none = NSString::string();
    run(NSEvent::keyEvent(NSKeyUp, NSZeroPoint, 0, NSEvent::currentTimestamp(), window->windowNumber(), *none, *none, false, 0));
}

void InspectorTest::keyInDocument(const char* characters)
{
    Ref<NSString> text = NSString::stringWithUTF8String(characters);
    run(NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, NSEvent::currentTimestamp(), window->windowNumber(), *text, *text, false, 0));
}

void InspectorTest::select(QLShape* shape)
{
    view->selectShape(shape);
    nextEvent();
}

NSMenuItem& InspectorTest::undoItem() const
{
    // Relies on the order in SetUp: Edit is the main menu's first item and Undo is the first item
    // in Edit.
    return *NSApp->mainMenu()->itemAtIndex(0)->submenu()->itemAtIndex(0);
}
