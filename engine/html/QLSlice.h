// QLSlice: one band along one axis of a container: a row (along the vertical axis) or a column
// (along the horizontal axis) that the HTML writer lays a container's children out in. Slices
// compare by their start, which is how rows and columns are put in order.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class QLSlice : public NSObject {
    QL_OBJECT(QLSlice, NSObject)
protected:
    QLSlice() = default;
    QLSlice(float start, float end);
    QLSlice(const QLSlice&) = default;

public:
    ~QLSlice() override;
    // Registers "compare:", which sorting sends to values it does not know, and the keys
    // "start" and "end".
    static void setUpClass(Class& record);

    static Ref<QLSlice> sliceForStartEnd(float start, float end);

    float start() const { return _start; }
    void setStart(float start) { _start = start; }
    float end() const { return _end; }
    void setEnd(float end) { _end = end; }
    // The absolute difference of end and start.
    float length() const;
    // end minus start: a column's width.
    float width() const { return _end - _start; }
    // start minus end: a row's height, rows running down from their start.
    float height() const { return _start - _end; }
    // By start: ascending when the receiver starts before the other slice; nil counts as same.
    NSComparisonResult compare(const QLSlice* other) const;

    Ref<NSString> description() const override;

private:
    float _start = 0;
    float _end = 0;
};
