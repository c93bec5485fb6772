// ThumbWheel: the designer's control for continuous adjustment: a ridged wheel dragged along
// its length, whose value changes by the distance dragged. A thin wrapper over its cell
// (TWCell), which holds the value model, tracks the mouse and draws.
#pragma once

#include "designer/widgets/TWCell.h"

#include "platform/kit/NSControl.h"

class NSColor;

// The wheel has no fields of its own: its getters read the cell, so changes made directly to the
// cell show up here at once. Setters with a body in this header do not ask for redisplay, while
// the instance setters defined in the source file do.
class ThumbWheel : public NSControl {
    QL_OBJECT(ThumbWheel, NSControl)
public:
    ~ThumbWheel() override;
    static void setUpClass(Class& record);

    // The class of the cell a new wheel makes; TWCell unless set.
    static void setCellClass(Class* cellClass);
    // Never null: with no class set it returns TWCell's.
    static Class* cellClass();

    // The cast is unchecked. It holds because the constructor installs a TWCell or a subclass; a
    // cell put in its place later must be one too.
    TWCell& wheelCell() const { return static_cast<TWCell&>(*cell()); }

    int direction() const { return wheelCell().direction(); }
    void setDirection(int direction);
    bool isVertical() const { return wheelCell().isVertical(); }
    // Unlike setDirection(TWVertical), this leaves the redisplay to the caller.
    void setVertical() { wheelCell().setVertical(); }
    bool isHorizontal() const { return wheelCell().isHorizontal(); }
    void setHorizontal() { wheelCell().setHorizontal(); }
    int displayMode() const { return wheelCell().displayMode(); }
    void setDisplayMode(int mode);
    bool isRadial() const { return wheelCell().isRadial(); }
    // Changes the mode without a redisplay, as does setLinear.
    void setRadial() { wheelCell().setRadial(); }
    bool isLinear() const { return wheelCell().isLinear(); }
    void setLinear() { wheelCell().setLinear(); }
    float visibleMax() const { return wheelCell().visibleMax(); }
    void setVisibleMax(float value);
    float visibleMin() const { return wheelCell().visibleMin(); }
    void setVisibleMin(float value);
    // Maximum minus minimum, so it is zero or negative if the two are set that way round; the
    // initial limits of -1 and 1 give 2.
    float visibleRange() const { return wheelCell().visibleRange(); }
    float middleValue() const { return wheelCell().middleValue(); }
    int absoluteMode() const { return wheelCell().absoluteMode(); }
    void setAbsoluteMode(int mode);
    bool isUnbounded() const { return wheelCell().isUnbounded(); }
    void setUnbounded() { wheelCell().setUnbounded(); }
    bool isBounded() const { return wheelCell().isBounded(); }
    // A value already beyond the limits stays there until the next setFloatValue clamps it.
    void setBounded() { wheelCell().setBounded(); }
    bool isWrapped() const { return wheelCell().isWrapped(); }
    void setWrapped() { wheelCell().setWrapped(); }
    float absoluteMax() const { return wheelCell().absoluteMax(); }
    // Neither limit setter touches the current value or compares the two limits.
    void setAbsoluteMax(float value) { wheelCell().setAbsoluteMax(value); }
    float absoluteMin() const { return wheelCell().absoluteMin(); }
    void setAbsoluteMin(float value) { wheelCell().setAbsoluteMin(value); }
    float absoluteRange() const { return wheelCell().absoluteRange(); }
    int relativeIntValue() const { return wheelCell().relativeIntValue(); }
    // Read from an action during a drag, this is the change made by the latest setFloatValue: a
    // step from 1.0 to 1.25 gives 0.25. After a snap back it is 0.
    float relativeFloatValue() const { return wheelCell().relativeFloatValue(); }
    // Makes the current value the new starting point, without changing it.
    void resetRelativeValue() { wheelCell().resetRelativeValue(); }
    float lastFloatValue() const { return wheelCell().lastFloatValue(); }
    // Moves the starting point alone: with a value of 3, setting 1 here makes the relative value
    // 2.
    void setLastFloatValue(float value) { wheelCell().setLastFloatValue(value); }
    bool snapsBack() const { return wheelCell().snapsBack(); }
    void setSnapsBack(bool snapsBack);
    float snapBackValue() const { return wheelCell().snapBackValue(); }
    void setSnapBackValue(float value);
    int dashInterval() const { return wheelCell().dashInterval(); }
    void setDashInterval(float interval);
    bool showMainDash() const { return wheelCell().showMainDash(); }
    void setShowMainDash(bool shows);
    const Ref<NSColor>& color() const { return wheelCell().color(); }
    void setColor(Ref<NSColor> color);

    // Actions for building panels (none redisplays): the sender's selected tag, float value,
    // state, colour or integer value.
    void takeDirectionFromMatrix(NSObject* sender);
    void takeDisplayModeFromMatrix(NSObject* sender);
    void takeAbsoluteModeFromMatrix(NSObject* sender);
    // The sender is ignored, so any control may send this.
    void toggleDisplayMode(NSObject* sender);
    void takeVisibleMaxFrom(NSObject* sender);
    void takeVisibleMinFrom(NSObject* sender);
    void takeAbsoluteMaxFrom(NSObject* sender);
    void takeAbsoluteMinFrom(NSObject* sender);
    void takeSnapBackValueFrom(NSObject* sender);
    void takeDashIntervalFrom(NSObject* sender);
    void takeSnapsBackFromSwitch(NSObject* sender);
    void takeShowMainDashFromSwitch(NSObject* sender);
    void takeColorFrom(NSObject* sender);
    void takeTagFrom(NSObject* sender);
    // Sets the enabled flag on the cell; mouseDown asks the wheel's isEnabled() before it tracks.
    void takeDisabledFromSwitch(NSObject* sender);

    // Promises that drawing covers the whole bounds, so views behind need not be drawn; drawing
    // that leaves gaps would show stale pixels there.
    bool isOpaque() const override { return true; }
    // The wheel takes no keyboard focus, so dragging it does not pull the focus from a text field
    // being edited.
    bool acceptsFirstResponder() const override { return false; }
    // The click that brings an inactive window forward also starts a drag.
    bool acceptsFirstMouse(NSEvent*) const override { return true; }
    void mouseDown(NSEvent& event) override;
    Ref<NSString> inspectorClassName() const;

protected:
    // The cell is chosen here once, from cellClass() at that moment.
    explicit ThumbWheel(NSRect frame);
    // A wheel cannot be copied, though its cell can, through copyWithZone.
    ThumbWheel(const ThumbWheel&) = delete;
};
