// NSSlider: a horizontal control whose knob picks a value between a minimum and a maximum. A
// continuous slider sends its action as the mouse goes down, drags and goes up; another only
// when the mouse goes up.
#pragma once

#include "platform/kit/NSControl.h"

class NSSlider : public NSControl {
    QL_OBJECT(NSSlider, NSControl)
public:
    ~NSSlider() override;
    static void setUpClass(Class& record);

    double minValue() const { return _minValue; }
    void setMinValue(double value);
    double maxValue() const { return _maxValue; }
    void setMaxValue(double value);
    // Kept within the minimum and the maximum.
    double doubleValue() const { return _value; }
    void setDoubleValue(double value);
    bool isContinuous() const { return _continuous; }
    void setContinuous(bool flag) { _continuous = flag; }

    // The value under a point of the view.
    double valueAtPoint(NSPoint point) const;
    NSRect knobRect() const;

    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSSlider(NSRect frame);
    NSSlider(const NSSlider&) = delete;

private:
    void takeValueFromEvent(NSEvent& event);

    double _minValue = 0;
    double _maxValue = 1;
    double _value = 0;
    bool _continuous = true;
};
