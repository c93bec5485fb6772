// NSResponder: the base of views, windows and the application: an object in the chain that
// events and actions travel along.
#pragma once

#include "platform/foundation/NSObject.h"

class NSResponder : public NSObject {
    QL_OBJECT(NSResponder, NSObject)
    template <class T, class... Arguments>
    friend Ref<T> make(Arguments&&... arguments);

public:
    NSResponder(const NSResponder&) = delete;
    ~NSResponder() override;

    // Not retained: the chain is made of objects that own one another (view, superview, window).
    NSResponder* nextResponder() const { return _nextResponder; }
    void setNextResponder(NSResponder* responder) { _nextResponder = responder; }

protected:
    NSResponder();

private:
    NSResponder* _nextResponder = nullptr;
};
