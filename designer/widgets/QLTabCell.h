// QLTabCell: one tab of a tab matrix. The selected tab is a raised button open at the bottom,
// standing 1 point wider than its cell over its neighbours; the others sit 2 points lower and
// are closed by a white line along the bottom, where the tabbed box's edge continues.
#pragma once

#include "platform/kit/NSButtonCell.h"

class QLTabCell : public NSButtonCell {
    QL_OBJECT(QLTabCell, NSButtonCell)
public:
    ~QLTabCell() override;

    static Ref<QLTabCell> tabCellWithTitle(const NSString& title);

    // Only inside a matrix: the look depends on the selected cell and the neighbours.
    void drawWithFrameInView(NSRect frame, NSView& view) override;
    Ref<NSObject> copyWithZone() const override;

protected:
    QLTabCell();
    QLTabCell(const QLTabCell&) = default;
};
