// QLToManyBrowserCell: a browser row that marks a to-many relationship with a double arrow
// (lighter when not selected) instead of the single arrow of a branch.
#pragma once

#include "platform/kit/NSBrowserCell.h"

class NSImage;

class QLToManyBrowserCell : public NSBrowserCell {
    QL_OBJECT(QLToManyBrowserCell, NSBrowserCell)
public:
    ~QLToManyBrowserCell() override;

    // The arrows these cells draw now: set before each cell draws to its own pair; when unset,
    // the platform browser cell's.
    static Ref<NSImage> branchImage();
    static void setBranchImage(Ref<NSImage> image);
    static Ref<NSImage> highlightedBranchImage();
    static void setHighlightedBranchImage(Ref<NSImage> image);
    // The platform's arrows twice, side by side (width 2w - 3), made once; the one of rows that
    // are not selected lightened by a fifth toward white.
    static Ref<NSImage> toManyBranchImage();
    static Ref<NSImage> toManyHighlightedBranchImage();

    bool isToMany() const { return _isToMany; }
    void setIsToMany(bool isToMany) { _isToMany = isToMany; }

    void drawInteriorWithFrameInView(NSRect frame, NSView& view) override;
    Ref<NSObject> copyWithZone() const override;

protected:
    QLToManyBrowserCell();
    QLToManyBrowserCell(const QLToManyBrowserCell&) = default;

    void drawBranchArrowInRect(NSRect rect, bool highlighted, NSView& view) override;

private:
    bool _isToMany = false;
};
