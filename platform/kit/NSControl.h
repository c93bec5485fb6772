// NSControl: a view that shows a cell and sends the cell's action to its target when the user
// uses it (the target nil: along the responder chain). The value accessors pass through to
// the cell. A delegate (not retained) is asked "control:textShouldEndEditing:" when editing of
// a text control ends.
#pragma once

#include "platform/kit/NSCell.h"
#include "platform/kit/NSView.h"

class NSControl : public NSView {
    QL_OBJECT(NSControl, NSView)
public:
    ~NSControl() override;
    static void setUpClass(Class& record);

    const Ref<NSCell>& cell() const { return _cell; }
    void setCell(Ref<NSCell> cell);
    // The cell whose values are read; the matrix answers its selected cell.
    virtual NSCell* selectedCell() const { return _cell.get(); }

    Ref<NSString> stringValue() const;
    void setStringValue(const NSString& value);
    int intValue() const;
    void setIntValue(int value);
    float floatValue() const;
    void setFloatValue(float value);
    Ref<NSString> title() const { return stringValue(); }
    void setTitle(const NSString& title) { setStringValue(title); }
    virtual int selectedTag() const;

    NSObject* target() const;
    void setTarget(NSObject* target);
    SEL action() const;
    void setAction(SEL action);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    void setAlignment(int alignment);
    void setFont(Ref<NSFont> font);
    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    // Sends the action to the target through the application; NO when nobody took it.
    virtual bool sendActionTo(SEL action, NSObject* target);
    // As a click does: the cell changes state and the action is sent.
    virtual void performClick(NSObject* sender = nullptr);
    // Resizes the control to its cell's size.
    void sizeToFit();

    void mouseDown(NSEvent& event) override;
    void drawRect(NSRect rect) override;
    bool acceptsFirstMouse(NSEvent* event) const override;

protected:
    NSControl(NSRect frame, Ref<NSCell> cell);
    NSControl(const NSControl&) = delete;

    // Highlights the cell while the mouse is pressed inside; YES when it was released inside.
    bool trackMouse(NSEvent& event, NSCell& cell, NSRect cellFrame);

private:
    Ref<NSCell> _cell;
    NSObject* _delegate = nullptr; // not retained, as delegates are
};
