// NSResponder: the base of views, windows and the application: an object in the chain that
// events and actions travel along. An event a responder does not handle goes to its next
// responder; at the end of the chain a key press beeps and anything else is dropped.
#pragma once

#include "platform/foundation/NSObject.h"

class NSEvent;

class NSResponder : public NSObject {
    QL_OBJECT(NSResponder, NSObject)
public:
    ~NSResponder() override;

    // Not retained: the chain is made of objects that own one another (view, superview, window).
    NSResponder* nextResponder() const { return _nextResponder; }
    void setNextResponder(NSResponder* responder) { _nextResponder = responder; }

    virtual void mouseDown(NSEvent& event);
    virtual void mouseDragged(NSEvent& event);
    virtual void mouseUp(NSEvent& event);
    virtual void mouseMoved(NSEvent& event);
    virtual void rightMouseDown(NSEvent& event);
    virtual void rightMouseDragged(NSEvent& event);
    virtual void rightMouseUp(NSEvent& event);
    virtual void keyDown(NSEvent& event);
    virtual void keyUp(NSEvent& event);
    virtual void scrollWheel(NSEvent& event);
    // Key equivalents go to every view of the key window; YES when one handled it.
    virtual bool performKeyEquivalent(NSEvent& event);

    virtual bool acceptsFirstResponder() const;
    // NO refuses the change of first responder.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();

    // Sends the action (a registered method taking the sender) to the first responder along
    // the chain from here that answers it; NO when none does.
    bool tryToPerform(SEL action, NSObject* sender);
    // The end of the chain: a key press beeps.
    virtual void noResponderFor(NSEvent& event);

protected:
    NSResponder(const NSResponder&) = delete;
    NSResponder();

private:
    NSResponder* _nextResponder = nullptr;
};
