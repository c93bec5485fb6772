// NSScroller: the bar beside a scroll view: a knob whose length shows how much of the document
// is visible and whose place shows which part. Dragging the knob or clicking the slot beside it
// sends the action; hitPart says what was hit.
#pragma once

#include "platform/kit/NSControl.h"

enum NSScrollerPart : int {
    NSScrollerNoPart = 0,
    NSScrollerDecrementPage = 1,
    NSScrollerKnob = 2,
    NSScrollerIncrementPage = 3,
    NSScrollerDecrementLine = 4,
    NSScrollerIncrementLine = 5,
    NSScrollerKnobSlot = 6,
};

class NSScroller : public NSControl {
    QL_OBJECT(NSScroller, NSControl)
public:
    ~NSScroller() override;

    static float scrollerWidth() { return 16; }

    // Vertical when narrower than tall.
    bool isVertical() const { return frame().size.width < frame().size.height; }
    // 0 at the top (vertical) or left (horizontal), 1 at the other end.
    float knobValue() const { return _value; }
    float knobProportion() const { return _knobProportion; }
    void setFloatValueKnobProportion(float value, float proportion);
    NSScrollerPart hitPart() const { return _hitPart; }
    // The knob's rectangle; empty when the whole document shows.
    NSRect knobRect() const;

    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;

protected:
    explicit NSScroller(NSRect frame);
    NSScroller(const NSScroller&) = delete;

private:
    float _value = 0;
    float _knobProportion = 1;
    NSScrollerPart _hitPart = NSScrollerNoPart;
};
