/*
 * Fills two registries at start-up: the runtime's list of window-system classes, then the list of
 * representation classes NSImageRep can choose from. Each call hands over the class record that
 * staticClass() answers. The first list takes every class named here, the second takes
 * NSEPSImageRep alone. The function keeps no state of its own and checks no result, so a failure
 * could only show as an exception from one of the calls.
 */
#include "platform/kit/KitClasses.h"

#include "platform/kit/EODisplayGroup.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSBox.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSClipView.h"
#include "platform/kit/NSControl.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFontManager.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSPageLayout.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/NSSavePanel.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSSlider.h"
#include "platform/kit/NSTextField.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSColorPanel.h"
#include "platform/kit/NSColorWell.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEPSImageRep.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSPrintOperation.h"
#include "platform/kit/NSResponder.h"
#include "platform/kit/NSTableView.h"
#include "platform/kit/NSTextStorage.h"
#include "platform/kit/NSTextTab.h"
#include "platform/kit/NSTextView.h"
#include "platform/kit/NSTypesetter.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"

// One line per class, sorted by name; then the image representations the kit reads itself.
void registerKitClasses()
{
    // A new kit class needs a line in this list, plus its header above unless one already included
    // declares it. Forgetting the line still compiles; the gap shows only at run time, when the
    // class is looked up by name.
    Class::registerClass(EODisplayGroup::staticClass());
    Class::registerClass(NSApplication::staticClass());
    Class::registerClass(NSBitmapImageRep::staticClass());
    Class::registerClass(NSBox::staticClass());
    Class::registerClass(NSBrowser::staticClass());
    // NSBrowserCell has no include of its own above: its declaration arrives through another kit
    // header, as do those of NSCell, NSMenuItem, NSScroller and NSTimer. Removing an include that
    // seems unneeded can therefore break a line here.
    Class::registerClass(NSBrowserCell::staticClass());
    Class::registerClass(NSButton::staticClass());
    Class::registerClass(NSButtonCell::staticClass());
    Class::registerClass(NSCell::staticClass());
    Class::registerClass(NSClipView::staticClass());
    Class::registerClass(NSColor::staticClass());
    Class::registerClass(NSColorPanel::staticClass());
    Class::registerClass(NSColorWell::staticClass());
    Class::registerClass(NSControl::staticClass());
    Class::registerClass(NSCursor::staticClass());
    Class::registerClass(NSEPSImageRep::staticClass());
    Class::registerClass(NSEvent::staticClass());
    Class::registerClass(NSFont::staticClass());
    Class::registerClass(NSFontManager::staticClass());
    Class::registerClass(NSImage::staticClass());
    Class::registerClass(NSImageRep::staticClass());
    Class::registerClass(NSMatrix::staticClass());
    Class::registerClass(NSMenu::staticClass());
    Class::registerClass(NSMenuItem::staticClass());
    Class::registerClass(NSMutableParagraphStyle::staticClass());
    Class::registerClass(NSOpenPanel::staticClass());
    Class::registerClass(NSPageLayout::staticClass());
    Class::registerClass(NSDraggingInfo::staticClass());
    Class::registerClass(NSPanel::staticClass());
    Class::registerClass(NSParagraphStyle::staticClass());
    Class::registerClass(NSPasteboard::staticClass());
    Class::registerClass(NSPopUpButton::staticClass());
    Class::registerClass(NSPrintInfo::staticClass());
    Class::registerClass(NSPrintOperation::staticClass());
    Class::registerClass(NSResponder::staticClass());
    Class::registerClass(NSRunLoop::staticClass());
    Class::registerClass(NSSavePanel::staticClass());
    Class::registerClass(NSScrollView::staticClass());
    Class::registerClass(NSScroller::staticClass());
    Class::registerClass(NSSlider::staticClass());
    Class::registerClass(NSTextField::staticClass());
    Class::registerClass(NSTableView::staticClass());
    Class::registerClass(NSTextTab::staticClass());
    Class::registerClass(NSTextView::staticClass());
    Class::registerClass(NSTimer::staticClass());
    Class::registerClass(NSView::staticClass());
    Class::registerClass(NSWindow::staticClass());
    // NSEPSImageRep is already in the class list, but that only makes it known by name; this
    // second call offers it to NSImageRep. NSBitmapImageRep is not offered, as it is built from
    // raw pixels whose dimensions and colour space the caller must supply.
    NSImageRep::registerImageRepClass(NSEPSImageRep::staticClass());
}
