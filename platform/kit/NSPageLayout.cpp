/*
 * Runs the page layout panel on a print info in three steps: the fields are read into a request,
 * the server's panel edits that request, and the result is written back only on OK. The two field
 * methods work through _printInfo, which is set just for the run, so they must not be called
 * outside it.
 */
#include "platform/kit/NSPageLayout.h"

#include "platform/foundation/NSString.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSRunLoop.h"
#include "platform/kit/back/WindowServer.h"

#include <utility>

NSPageLayout::NSPageLayout() = default;

NSPageLayout::~NSPageLayout() = default;

Ref<NSPageLayout> NSPageLayout::pageLayout()
{
    return make<NSPageLayout>();
}

int NSPageLayout::runModal()
{
    Ref<NSPrintInfo> shared = NSPrintInfo::sharedPrintInfo();
    return runModalWithPrintInfo(*shared);
}

int NSPageLayout::runModalWithPrintInfo(NSPrintInfo& printInfo)
{
    Ref<NSPrintInfo> keepAlive(&printInfo);
    _printInfo = &printInfo;
    PageLayoutRequest panel;
    readPrintInfo(panel);
    // Puts the current run loop in modal panel mode until this function returns.
    NSRunLoop::ModeScope mode(*NSRunLoop::currentRunLoop(), NSModalPanelRunLoopMode);
    int button = WindowServer::sharedServer().panels().runPageLayoutPanel(panel);
    if (button == NSOKButton)
        writePrintInfo(panel);
    _printInfo = nullptr;
    // Any answer other than OK is reported as cancel.
    return button == NSOKButton ? NSOKButton : NSCancelButton;
}

void NSPageLayout::readPrintInfo(PageLayoutRequest& panel)
{
    Ref<NSString> name = _printInfo->paperName();
    panel.paperName = name ? name->UTF8String() : std::string();
    panel.paperSize = _printInfo->paperSize();
    panel.orientation = _printInfo->orientation();
    panel.paperNames = {"Letter", "Legal", "A4", "A5", "B5", "Executive", "Tabloid"};
}

void NSPageLayout::writePrintInfo(const PageLayoutRequest& panel)
{
    NSSize size = panel.paperSize;
    if (!panel.paperName.empty()) {
        NSSize named = NSPrintInfo::sizeForPaperName(*NSString::stringWithUTF8String(panel.paperName));
        // A name without a positive size keeps the size from the panel, though the name is still
        // stored.
        if (named.width > 0 && named.height > 0)
            size = named;
        _printInfo->setPaperName(*NSString::stringWithUTF8String(panel.paperName));
    }
    // The paper is turned with the orientation: landscape is wider than tall.
    bool landscape = panel.orientation == NSLandscapeOrientation;
    // Swaps the sides only when the shape disagrees with the orientation: 612 by 792 in landscape
    // becomes 792 by 612, while 792 by 612 stays.
    if (landscape != (size.width > size.height))
        std::swap(size.width, size.height);
    _printInfo->setPaperSize(size);
    _printInfo->setOrientation(landscape ? NSLandscapeOrientation : NSPortraitOrientation);
}
