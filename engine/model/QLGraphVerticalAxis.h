// QLGraphVerticalAxis: the value scale beside a graph's bars: a vertical line with ticks to its
// left, fitted into the axis's bounds, and a value label at each tick.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/NSArray.h"

class QLMutablePath;

class QLGraphVerticalAxis : public QLShape {
    QL_OBJECT(QLGraphVerticalAxis, QLShape)
protected:
    // Stroked, not filled.
    QLGraphVerticalAxis();
    // Copies share the path.
    QLGraphVerticalAxis(const QLGraphVerticalAxis& other);

public:
    ~QLGraphVerticalAxis() override;

    // The scale filling made, or defaultPath.
    Ref<QLPath> path() const override;
    void setPath(Ref<QLMutablePath> path);
    // A line from (0, 0) to (0, 100) with eleven ticks 10 long to its left; a first move to
    // (-30, 0) widens the bounds so the ticks keep their length when fitted. One path for all.
    static Ref<QLPath> defaultPath();

    // QLGraphVerticalAxis(Reports): engine/report/QLGraphVerticalAxis+Reports.cpp
    // The scale's values from its top down to 0 in equal steps, as numbers. The top is the
    // smallest 1, 2, 2.5 or 5 times a power of ten at or above the maximum; a maximum that is
    // not a positive number gets the scale of 1.
    static Ref<NSArray> intervalsForMaxValue(double maxValue);
    // A new axis with the receiver's attributes whose ticks and labels show intervalsForMaxValue,
    // each at the height of its value: 0 at the bottom edge, the top value at the top edge.
    Ref<QLGraphVerticalAxis> filledCopyWithMaxValue(double maxValue);

private:
    Ref<QLMutablePath> _path;
};
