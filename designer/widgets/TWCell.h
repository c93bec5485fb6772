// TWCell: the cell of a thumb wheel: the value model (unbounded, clamped to absolute limits or
// wrapped around them; a visible range the wheel shows; a relative value since the last reset;
// snap-back), mouse tracking that changes the value by the distance dragged, and the drawing
// of the ridged wheel, flat (linear) or as a shaded cylinder (radial), lying horizontally or
// vertically.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/kit/NSCell.h"

#include <vector>

class NSColor;
class NSEvent;
class NSImage;

// The ridges of a wheel as a user path: x, y pairs and one operator per element (a move and a
// line per ridge).
struct ThumbWheelDashes {
    std::vector<float> coordinates;
    std::vector<unsigned char> operators;
    std::size_t ridgeCount() const { return operators.size() / 2; }
};

class TWCell : public NSCell {
    QL_OBJECT(TWCell, NSCell)
public:
    enum { TWLinear = 0, TWRadial = 1 };
    enum { TWHorizontal = 0, TWVertical = 1 };
    enum { TWUnbounded = 0, TWBounded = 1, TWWrapped = 2 };

    ~TWCell() override;
    static void setUpClass(Class& record);

    int direction() const { return _direction; }
    void setDirection(int direction);
    bool isVertical() const { return _direction == TWVertical; }
    void setVertical() { setDirection(TWVertical); }
    bool isHorizontal() const { return _direction == TWHorizontal; }
    void setHorizontal() { setDirection(TWHorizontal); }
    int displayMode() const { return _displayMode; }
    void setDisplayMode(int mode) { _displayMode = mode; }
    bool isRadial() const { return _displayMode == TWRadial; }
    void setRadial() { _displayMode = TWRadial; }
    bool isLinear() const { return _displayMode == TWLinear; }
    void setLinear() { _displayMode = TWLinear; }

    float visibleMax() const { return _visMax; }
    void setVisibleMax(float value) { _visMax = value; }
    float visibleMin() const { return _visMin; }
    void setVisibleMin(float value) { _visMin = value; }
    float visibleRange() const { return _visMax - _visMin; }
    float middleValue() const { return _visMin + visibleRange() / 2; }

    int absoluteMode() const { return _absMode; }
    void setAbsoluteMode(int mode) { _absMode = mode; }
    bool isUnbounded() const { return _absMode == TWUnbounded; }
    void setUnbounded() { _absMode = TWUnbounded; }
    bool isBounded() const { return _absMode == TWBounded; }
    void setBounded() { _absMode = TWBounded; }
    bool isWrapped() const { return _absMode == TWWrapped; }
    void setWrapped() { _absMode = TWWrapped; }
    float absoluteMax() const { return _absMax; }
    void setAbsoluteMax(float value) { _absMax = value; }
    float absoluteMin() const { return _absMin; }
    void setAbsoluteMin(float value) { _absMin = value; }
    float absoluteRange() const { return _absMax - _absMin; }

    // The change since the value before the last setFloatValue (or the last reset).
    int relativeIntValue() const;
    float relativeFloatValue() const { return _floatValue - _lastFloatValue; }
    void resetRelativeValue() { _lastFloatValue = _floatValue; }
    float lastFloatValue() const { return _lastFloatValue; }
    void setLastFloatValue(float value) { _lastFloatValue = value; }

    bool snapsBack() const { return _snapsBack; }
    void setSnapsBack(bool snapsBack) { _snapsBack = snapsBack; }
    float snapBackValue() const { return _snapBackValue; }
    void setSnapBackValue(float value) { _snapBackValue = value; }
    // Points between ridges; the integer part, toward zero, of the value given.
    int dashInterval() const { return _dashInterval; }
    void setDashInterval(float interval) { _dashInterval = static_cast<int>(interval); }
    bool showMainDash() const { return _showMainDash; }
    void setShowMainDash(bool shows) { _showMainDash = shows; }
    const Ref<NSColor>& color() const { return _color; }
    void setColor(Ref<NSColor> color);
    // The cached radial background; nil until the first radial draw.
    const Ref<NSImage>& backgroundImage() const { return _image; }

    // The value, clamped or wrapped by the absolute mode; the previous one becomes the last.
    float floatValue() const override { return _floatValue; }
    void setFloatValue(float value) override;
    int intValue() const override { return static_cast<int>(_floatValue); }
    void setIntValue(int value) override { setFloatValue(static_cast<float>(value)); }

    // Tracking: the value follows the drag until the mouse goes up, and the action goes to the
    // target on the press, every drag and the release.
    bool trackMouse(NSEvent& event, NSRect cellFrame, NSView& view, bool untilMouseUp);
    bool startTrackingAt(NSPoint point, NSView& view);
    bool continueTracking(NSPoint lastPoint, NSPoint currentPoint, NSView& view);
    void stopTracking(NSPoint lastPoint, NSPoint stopPoint, NSView& view, bool mouseIsUp);
    static bool prefersTrackingUntilMouseUp() { return true; }
    void highlightWithFrameInView(bool, NSRect, NSView&) {}
    // The value the wheel shows at the point of the frame.
    float floatValueAtPoint(NSPoint point, NSRect frame) const;
    // Where the current value's ridge lies: degrees round the cylinder (radial) or points from
    // the near end (linear), rounded.
    int shift(NSRect rect) const;

    // TWCell(Draw): designer/widgets/TWCell+Draw.cpp
    void drawInteriorWithFrameInView(NSRect frame, NSView& view) override;
    void drawWithFrameInView(NSRect frame, NSView& view) override { drawInteriorWithFrameInView(frame, view); }
    ThumbWheelDashes thumbWheelDashesForRect(NSRect rect) const;
    Ref<NSImage> generateThumbWheelBackgroundImageForRect(NSRect rect) const;
    void drawThumbWheelGradationInRectColor(NSRect rect, const NSColor& color) const;
    Ref<NSString> getInspectorClassName() const;

    Ref<NSObject> copyWithZone() const override;

protected:
    TWCell();
    TWCell(const TWCell& other);

private:
    // The action mask of the platform: left mouse down, up and dragged.
    static constexpr unsigned s_actionMask = 0x46;

    void sendActionFrom(NSView& view, unsigned eventMask);
    void drawRidges(const ThumbWheelDashes& dashes, NSRect inner) const;

    int _displayMode = TWLinear;
    int _direction = TWHorizontal;
    float _floatValue = 0;
    float _lastFloatValue = 0;
    float _visMax = 1;
    float _visMin = -1;
    int _absMode = TWUnbounded;
    float _absMax = 2;
    float _absMin = -2;
    bool _snapsBack = false;
    float _snapBackValue = 0;
    int _dashInterval = 10;
    bool _showMainDash = true;
    Ref<NSColor> _color;
    mutable Ref<NSImage> _image;
    NSRect _cellFrame;
};
