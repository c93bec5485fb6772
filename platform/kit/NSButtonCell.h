// NSButtonCell: the cell of buttons: a push button with a raised bezel and a centred title, a
// switch (check box) or a radio button with a mark beside the title, or a flat cell that only
// highlights (menu-like rows).
#pragma once

#include "platform/kit/NSCell.h"

enum NSButtonType : int {
    NSMomentaryPushButton = 0,
    NSPushOnPushOffButton = 1,
    NSToggleButton = 2,
    NSSwitchButton = 3,
    NSRadioButton = 4,
    NSMomentaryChangeButton = 5,
    NSOnOffButton = 6,
    NSMomentaryLightButton = 7,
};

// Where a cell with an image shows it: NSImageOnly in place of the title (the cell's own way),
// NSImageLeft where a switch shows its mark, with the title after it.
enum NSCellImagePosition : int {
    NSNoImage = 0,
    NSImageOnly = 1,
    NSImageLeft = 2,
};

class NSButtonCell : public NSCell {
    QL_OBJECT(NSButtonCell, NSCell)
public:
    ~NSButtonCell() override;

    static Ref<NSButtonCell> buttonCellWithTitle(const NSString& title);

    NSButtonType buttonType() const { return _buttonType; }
    void setButtonType(NSButtonType type);
    const Ref<NSString>& keyEquivalent() const { return _keyEquivalent; }
    void setKeyEquivalent(const NSString& key) { _keyEquivalent = NSString::stringWithString(key); }
    // Draws an arrow after the title (items with a submenu).
    bool showsSubmenuArrow() const { return _showsSubmenuArrow; }
    void setShowsSubmenuArrow(bool shows) { _showsSubmenuArrow = shows; }
    NSCellImagePosition imagePosition() const { return _imagePosition; }
    void setImagePosition(NSCellImagePosition position) { _imagePosition = position; }

    void performClick() override;
    NSSize cellSize() const override;
    void drawWithFrameInView(NSRect frame, NSView& view) override;
    void drawInteriorWithFrameInView(NSRect frame, NSView& view) override;

    Ref<NSObject> copyWithZone() const override;

protected:
    NSButtonCell();
    NSButtonCell(const NSButtonCell& other) = default;

private:
    bool marksBesideTitle() const { return _buttonType == NSSwitchButton || _buttonType == NSRadioButton; }
    void drawImageLeftOfTitle(NSRect frame, NSView& view);

    NSButtonType _buttonType = NSMomentaryPushButton;
    Ref<NSString> _keyEquivalent;
    bool _showsSubmenuArrow = false;
    NSCellImagePosition _imagePosition = NSImageOnly;
};
