/*
 * Runs menus and small panels that open under a mouse press, and squares the event queue with what
 * they used up. The menu functions convert a place to screen coordinates, wait for a choice and
 * perform the chosen item's action themselves. The panel functions work as a pair: one builds the
 * panel and names the view that will track the mouse, the other shows it and hands that view a
 * translated press.
 */
#include "designer/widgets/NSView+QLContextMenu.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"

namespace ql {

Ref<NSMenuItem> runContextMenuForMenuAtPoint(NSMenu& menu, NSPoint screenPoint)
{
    Ref<NSMenuItem> chosen = menu.popUpAtScreenLocation(screenPoint, -1);
    if (chosen)
        chosen->performAction();
    return chosen;
}

Ref<NSMenuItem> popUpMenuInViewWithEventTitleTitleRect(NSMenu& menu, NSView& view, NSEvent& event, const NSString& title,
                                                       NSRect titleRect)
{
    NSInteger index = menu.indexOfItemWithTitle(title);
    // Converting to a null view gives window coordinates, which the window then turns into screen
    // coordinates.
    NSPoint corner = view.convertPointToView(NSMakePoint(NSMaxX(titleRect), NSMinY(titleRect)), nullptr);
    if (NSWindow* window = view.window())
        corner = window->convertBaseToScreen(corner);
    Ref<NSMenuItem> chosen = menu.popUpAtScreenLocation(corner, index < 0 ? 0 : index);
    if (chosen)
        chosen->performAction();
    // This runs whether or not an item was chosen, and after the action, so a release the action
    // left in the queue is noticed.
    releaseThePressTheMenuTook(event);
    return chosen;
}

void releaseThePressTheMenuTook(NSEvent& press)
{
    if (!NSApp || press.type() != NSLeftMouseDown)
        return;
    // The zero wait and the false flag make this a peek: a release already queued stays there, and
    // no second one is added.
    if (NSApp->nextEventMatchingMask(NSLeftMouseUpMask, 0, NSDefaultRunLoopMode, false))
        return;
    NSApp->postEvent(NSEvent::mouseEvent(NSLeftMouseUp, press.locationInWindow(), press.modifierFlags(),
                                         NSEvent::currentTimestamp(), press.windowNumber(), 0, press.clickCount(), 0),
                     false);
}

Ref<NSPanel> panelForViewPlaceInButton(Ref<NSView> view, bool placeInButton)
{
    Ref<NSView> content = view;
    if (placeInButton) {
        NSSize size = view->frame().size;
        // A view of 100 by 20 gets a button of 104 by 24, which leaves the 2-point margin on every
        // side once the view sits at (2, 2).
        Ref<NSButton> button = make<NSButton>(NSMakeRect(0, 0, size.width + 4, size.height + 4));
        button->setTitle(*NSString::string());
        view->setFrameOrigin(NSMakePoint(2, 2));
        button->addSubview(view);
        content = button;
    }
    Ref<NSPanel> panel = make<NSPanel>(content->bounds(), NSBorderlessWindowMask, NSBackingStoreBuffered, false);
    panel->setReleasedWhenClosed(true);
    panel->setContentView(content);
    panel->setInitialFirstResponder(view.get());
    return panel;
}

void popUpPanelWithEvent(NSPanel& panel, NSEvent& event)
{
    // Closing releases a panel made above, so this reference keeps it alive until the function
    // returns.
    Ref<NSPanel> keepAlive(&panel);
    panel.setLevel(NSPopUpMenuWindowLevel);
    panel.orderFront();
    panel.display();
    NSPoint location = event.locationInWindow();
    if (NSWindow* from = event.window())
        location = from->convertBaseToScreen(location);
    // The press goes from its own window through the screen to the panel, since the tracking view
    // expects the panel's coordinates.
    location = panel.convertScreenToBase(location);
    Ref<NSEvent> down = NSEvent::mouseEvent(NSLeftMouseDown, location, event.modifierFlags(), event.timestamp(),
                                            panel.windowNumber(), event.eventNumber(), event.clickCount(), event.pressure());
    if (NSView* tracker = panel.initialFirstResponder())
        tracker->mouseDown(*down);
    panel.close();
}

} // namespace ql
