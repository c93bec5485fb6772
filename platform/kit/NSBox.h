// NSBox: a view that holds one content view inside an optional border and title; panels use it
// to group controls and to swap one set of controls for another.
#pragma once

#include "platform/foundation/NSString.h"
#include "platform/kit/NSScrollView.h"
#include "platform/kit/NSView.h"

enum NSTitlePosition : int { NSNoTitle = 0, NSAboveTop = 1, NSAtTop = 2 };

class NSBox : public NSView {
    QL_OBJECT(NSBox, NSView)
public:
    ~NSBox() override;

    const Ref<NSView>& contentView() const { return _contentView; }
    // The view takes the content rectangle and follows the box's size; the old one leaves.
    virtual void setContentView(Ref<NSView> view);
    NSBorderType borderType() const { return _borderType; }
    void setBorderType(NSBorderType type);
    const Ref<NSString>& title() const { return _title; }
    void setTitle(const NSString& title);
    NSTitlePosition titlePosition() const { return _titlePosition; }
    void setTitlePosition(NSTitlePosition position);
    NSSize contentViewMargins() const { return _contentViewMargins; }
    void setContentViewMargins(NSSize margins);
    // The bounds less the border, the title and the margins.
    NSRect contentRect() const;

    void drawRect(NSRect rect) override;

protected:
    explicit NSBox(NSRect frame);
    NSBox(const NSBox&) = delete;

private:
    float borderWidth() const;
    void placeContentView();

    Ref<NSView> _contentView;
    NSBorderType _borderType = NSGrooveBorder;
    Ref<NSString> _title;
    NSTitlePosition _titlePosition = NSAtTop;
    NSSize _contentViewMargins = NSMakeSize(5, 5);
};
