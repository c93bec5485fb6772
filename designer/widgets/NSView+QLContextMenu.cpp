#include "designer/widgets/NSView+QLContextMenu.h"

#include "platform/kit/NSMenu.h"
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

Ref<NSMenuItem> popUpMenuInViewWithEventTitleTitleRect(NSMenu& menu, NSView& view, NSEvent&, const NSString& title,
                                                       NSRect titleRect)
{
    NSInteger index = menu.indexOfItemWithTitle(title);
    NSPoint corner = view.convertPointToView(NSMakePoint(NSMaxX(titleRect), NSMinY(titleRect)), nullptr);
    if (NSWindow* window = view.window())
        corner = window->convertBaseToScreen(corner);
    Ref<NSMenuItem> chosen = menu.popUpAtScreenLocation(corner, index < 0 ? 0 : index);
    if (chosen)
        chosen->performAction();
    return chosen;
}

} // namespace ql
