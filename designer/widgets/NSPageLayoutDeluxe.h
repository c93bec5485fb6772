// NSPageLayoutDeluxe: the page-layout panel with the four margins, shown in the panel's unit
// (points per unit in unitConversion, 72: inches) and written back to the print info.
#pragma once

#include "platform/kit/NSPageLayout.h"

class NSPageLayoutDeluxe : public NSPageLayout {
    QL_OBJECT(NSPageLayoutDeluxe, NSPageLayout)
public:
    ~NSPageLayoutDeluxe() override;

    float unitConversion() const { return _unitConversion; }
    // The panel's unit changed from one factor to another: the fields keep their lengths.
    void pickedUnits(float oldFactor, float newFactor);
    // The margins in points, as the fields hold them after the last run.
    float leftMargin() const { return _margins[0] * _unitConversion; }
    float rightMargin() const { return _margins[1] * _unitConversion; }
    float topMargin() const { return _margins[2] * _unitConversion; }
    float bottomMargin() const { return _margins[3] * _unitConversion; }

protected:
    NSPageLayoutDeluxe();
    NSPageLayoutDeluxe(const NSPageLayoutDeluxe&) = default;
    void readPrintInfo(PageLayoutRequest& panel) override;
    void writePrintInfo(const PageLayoutRequest& panel) override;

private:
    float _unitConversion = 72;
    // Left, right, top, bottom in the panel's unit.
    float _margins[4] = {};
};
