// NSBrowserCell: a row of a browser column: a title, and an arrow when the row is a branch that
// opens the next column; a selected row is drawn highlighted.
#pragma once

#include "platform/kit/NSCell.h"

class NSBrowserCell : public NSCell {
    QL_OBJECT(NSBrowserCell, NSCell)
public:
    ~NSBrowserCell() override;

    bool isLeaf() const { return _leaf; }
    void setLeaf(bool leaf) { _leaf = leaf; }
    bool isLoaded() const { return _loaded; }
    void setLoaded(bool loaded) { _loaded = loaded; }

    void drawWithFrameInView(NSRect frame, NSView& view) override;
    void drawInteriorWithFrameInView(NSRect frame, NSView& view) override;
    Ref<NSObject> copyWithZone() const override;

protected:
    NSBrowserCell();
    NSBrowserCell(const NSBrowserCell&) = default;

    // The arrow of a branch row, pointing right, in the rectangle at the cell's right end.
    virtual void drawBranchArrowInRect(NSRect rect, bool highlighted);

private:
    bool _leaf = false;
    bool _loaded = false;
};
