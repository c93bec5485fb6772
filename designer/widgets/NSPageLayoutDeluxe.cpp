/*
 * Carries the four margins between the print info, which keeps points, and the panel, which shows
 * its own unit. Reading divides points by _unitConversion; writing stores the panel's numbers and
 * turns them back through the margin getters.
 */
#include "designer/widgets/NSPageLayoutDeluxe.h"

#include "platform/kit/NSPrintInfo.h"

NSPageLayoutDeluxe::NSPageLayoutDeluxe() = default;

NSPageLayoutDeluxe::~NSPageLayoutDeluxe() = default;

void NSPageLayoutDeluxe::pickedUnits(float oldFactor, float newFactor)
{
    if (oldFactor == 0 || newFactor == 0)
        return;
    // The two change inversely, so their product, the length in points, stays. From factor 1 to
    // 2.54, 72 becomes about 28.35 and a margin of 1 becomes 2.54: still 72 points.
    _unitConversion = _unitConversion * oldFactor / newFactor;
    for (float& margin : _margins)
        margin = margin * newFactor / oldFactor;
}

void NSPageLayoutDeluxe::readPrintInfo(PageLayoutRequest& panel)
{
    NSPageLayout::readPrintInfo(panel);
    NSPrintInfo& info = *printInfo();
    // A zero conversion gives zero margins instead of a division by zero.
    float factor = _unitConversion != 0 ? 1 / _unitConversion : 0;
    _margins[0] = info.leftMargin() * factor;
    _margins[1] = info.rightMargin() * factor;
    _margins[2] = info.topMargin() * factor;
    _margins[3] = info.bottomMargin() * factor;
    panel.showsMargins = true;
    panel.unitConversion = _unitConversion;
    panel.leftMargin = _margins[0];
    panel.rightMargin = _margins[1];
    panel.topMargin = _margins[2];
    panel.bottomMargin = _margins[3];
}

void NSPageLayoutDeluxe::writePrintInfo(const PageLayoutRequest& panel)
{
    NSPageLayout::writePrintInfo(panel);
    // Stored before the setters below run, because leftMargin() and the other getters compute from
    // these fields.
    _margins[0] = panel.leftMargin;
    _margins[1] = panel.rightMargin;
    _margins[2] = panel.topMargin;
    _margins[3] = panel.bottomMargin;
    if (_unitConversion == 0)
        return;
    NSPrintInfo& info = *printInfo();
    info.setLeftMargin(leftMargin());
    info.setRightMargin(rightMargin());
    info.setTopMargin(topMargin());
    info.setBottomMargin(bottomMargin());
}
