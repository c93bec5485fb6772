/*
 * Turns the four margins into a rectangle on the paper and back, and names paper sizes.
 */
#include "designer/widgets/NSPrintInfo+Cat.h"

#include "platform/kit/NSPrintInfo.h"

namespace ql {

NSRect marginRect(const NSPrintInfo& printInfo)
{
    NSSize paper = printInfo.paperSize();
    float left = printInfo.leftMargin();
    float bottom = printInfo.bottomMargin();
    return NSMakeRect(left, bottom, paper.width - left - printInfo.rightMargin(),
                      paper.height - bottom - printInfo.topMargin());
}

void setMarginRect(NSPrintInfo& printInfo, NSRect rect)
{
    NSSize paper = printInfo.paperSize();
    printInfo.setLeftMargin(NSMinX(rect));
    // Right and top margins are measured from the far edges. On paper 612 wide, a rectangle from
    // 72 to 540 leaves a right margin of 72, and marginRect() gives back the width 612 - 72 - 72 =
    // 468.
    printInfo.setRightMargin(paper.width - NSMaxX(rect));
    printInfo.setBottomMargin(NSMinY(rect));
    printInfo.setTopMargin(paper.height - NSMaxY(rect));
}

Ref<NSString> unlocalizedPaperNameForSize(NSSize size)
{
    Ref<NSString> name = NSPrintInfo::paperNameForSize(size);
    return name ? name : NSString::stringWithUTF8String("Other");
}

} // namespace ql
