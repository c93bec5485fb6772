#include "platform/kit/KitClasses.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSEPSImageRep.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSParagraphStyle.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSPrintOperation.h"
#include "platform/kit/NSResponder.h"
#include "platform/kit/NSTextTab.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"

// One line per class, sorted by name; then the image representations the kit reads itself.
void registerKitClasses()
{
    Class::registerClass(NSApplication::staticClass());
    Class::registerClass(NSBitmapImageRep::staticClass());
    Class::registerClass(NSColor::staticClass());
    Class::registerClass(NSEPSImageRep::staticClass());
    Class::registerClass(NSFont::staticClass());
    Class::registerClass(NSImageRep::staticClass());
    Class::registerClass(NSMutableParagraphStyle::staticClass());
    Class::registerClass(NSParagraphStyle::staticClass());
    Class::registerClass(NSPrintInfo::staticClass());
    Class::registerClass(NSPrintOperation::staticClass());
    Class::registerClass(NSResponder::staticClass());
    Class::registerClass(NSTextTab::staticClass());
    Class::registerClass(NSView::staticClass());
    Class::registerClass(NSWindow::staticClass());
    NSImageRep::registerImageRepClass(NSEPSImageRep::staticClass());
}
