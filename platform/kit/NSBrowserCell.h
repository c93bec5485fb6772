// NSBrowserCell: a row of a browser column: a title, and an arrow when the row is a branch that
// opens the next column; a selected row is drawn highlighted.
#pragma once

#include "platform/kit/NSCell.h"

class NSImage;

class NSBrowserCell : public NSCell {
    QL_OBJECT(NSBrowserCell, NSCell)
public:
    ~NSBrowserCell() override;

    // The arrows of branch rows: "NSMenuArrow", and "NSMenuArrowH" on a selected row.
    static Ref<NSImage> branchImage();
    static Ref<NSImage> highlightedBranchImage();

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

    // The arrow of a branch row, in the rectangle at the cell's right end: the branch image
    // (highlighted on a selected row), centred.
    virtual void drawBranchArrowInRect(NSRect rect, bool highlighted, NSView& view);
    static void drawBranchImageInRect(NSImage& image, NSRect rect, const NSView& view);

private:
    bool _leaf = false;
    bool _loaded = false;
};
