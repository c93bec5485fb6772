// QLRuler: a ruler beside the editing view, in points with inch numbers, that marks the extent
// of the selection. It is vertical when narrower than tall.
#pragma once

#include "platform/kit/NSView.h"

class NSFont;

class QLRuler : public NSView {
    QL_OBJECT(QLRuler, NSView)
public:
    ~QLRuler() override;

    static float width() { return 23; }

    const Ref<NSFont>& font() const { return _font; }
    void setFont(Ref<NSFont> font);
    bool zeroAtViewOrigin() const { return _zeroAtViewOrigin; }
    void setZeroAtViewOrigin(bool zero) { _zeroAtViewOrigin = zero; }
    float startX() const { return _startX; }
    void setStartX(float startX) { _startX = startX; }
    bool isVertical() const { return frame().size.width < frame().size.height; }

    // Marks lo, hi and their middle; hidePosition takes the marks away.
    void showPosition(float lo, float hi);
    void hidePosition();
    void doShowPositionAbsolute(float lo, float hi, bool absolute);
    // The marked positions, -1 when none is shown.
    float lastlp() const { return _lastlp; }
    float lasthp() const { return _lasthp; }
    bool notHidden() const { return _notHidden; }

    void drawRect(NSRect rect) override;
    bool isOpaque() const override { return true; }

protected:
    explicit QLRuler(NSRect frame);
    QLRuler(const QLRuler&) = delete;

private:
    void drawHorizontal(NSRect rect);
    void drawVertical(NSRect rect);
    void drawMarks();
    void markPositions(float lo, float hi);

    Ref<NSFont> _font;
    float _descender = 0;
    float _startX = 0;
    float _lastlp = -1;
    float _lasthp = -1;
    bool _zeroAtViewOrigin = true;
    bool _notHidden = false;
};
