// NSButton: a control with a button cell: push buttons, switches and radio buttons. A key
// equivalent ("\r" for the default button of a panel) clicks it from the keyboard.
#pragma once

#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSControl.h"

class NSButton : public NSControl {
    QL_OBJECT(NSButton, NSControl)
public:
    ~NSButton() override;

    static Ref<NSButton> buttonWithTitle(NSRect frame, const NSString& title, SEL action, NSObject* target);

    NSButtonCell& buttonCell() const;
    void setButtonType(NSButtonType type);
    int state() const;
    void setState(int state);
    void setKeyEquivalent(const NSString& key);
    void setBordered(bool bordered);

    bool performKeyEquivalent(NSEvent& event) override;

protected:
    explicit NSButton(NSRect frame);
    NSButton(const NSButton&) = delete;
};
