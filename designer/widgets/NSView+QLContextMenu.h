// NSView(QLContextMenu): menus shown at the mouse. Every view shows the menu its menuForEvent
// gives when the right button is released (the kit does this); these functions show a menu at
// a screen point, or pop one up over a title in a view so that the item of that title lies
// under the mouse. The window server draws the menu and its submenus, and closes them all
// when the user clicks elsewhere.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

class NSEvent;
class NSMenu;
class NSMenuItem;
class NSPanel;
class NSView;

namespace ql {

// Shows the menu with its top-left at the point and sends the chosen item's action; answers
// the item (nil when none was chosen).
Ref<NSMenuItem> runContextMenuForMenuAtPoint(NSMenu& menu, NSPoint screenPoint);
// The pop-up form: the item whose title equals the title (the first when none) is put at the
// right end of the title rectangle (in the view's coordinates). A menu popped up by a press of
// the left button keeps its release: the release is queued again for the press's tracking.
Ref<NSMenuItem> popUpMenuInViewWithEventTitleTitleRect(NSMenu& menu, NSView& view, NSEvent& event, const NSString& title,
                                                       NSRect titleRect);
// After a menu that a left press opened: a left release at the press's place, unless one is
// queued already, so that whoever tracks the press sees it end.
void releaseThePressTheMenuTook(NSEvent& press);

// A borderless panel showing the view: inside a button 2 points larger on each side, the view
// at (2, 2), when asked, else as the content itself. The view is the panel's initial first
// responder. The panel is released when closed.
Ref<NSPanel> panelForViewPlaceInButton(Ref<NSView> view, bool placeInButton);
// Pops the panel up in front (it does not become key) while the mouse pressed in the event is
// still down: its initial first responder gets a mouse-down made from the event, in the
// panel's coordinates, and tracks the mouse until the release. The panel closes afterwards.
void popUpPanelWithEvent(NSPanel& panel, NSEvent& event);

} // namespace ql
