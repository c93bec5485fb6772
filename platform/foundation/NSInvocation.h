// NSInvocation: a message kept for later: a retained target, a selector and retained typed
// arguments, sent by invoke(). Undo, animation, inspectors and archived actions record them.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/SEL.h"
#include "platform/foundation/Value.h"

#include <vector>

class QL_EXPORT NSInvocation : public NSObject {
    QL_OBJECT(NSInvocation, NSObject)
public:
    ~NSInvocation() override;

    static Ref<NSInvocation> invocationWithTarget(Ref<NSObject> target, SEL selector,
                                                  std::vector<Value> arguments = {});

    const Ref<NSObject>& target() const { return _target; }
    void setTarget(Ref<NSObject> target);
    SEL selector() const { return _selector; }
    void setSelector(SEL selector);

    // Index 0 is the first argument of the message (the platform counts the receiver and the
    // selector first, so its index 2 is our 0). Setting beyond the end extends the list with
    // void values.
    NSUInteger numberOfArguments() const { return _arguments.size(); }
    const std::vector<Value>& arguments() const { return _arguments; }
    // Raises NSRangeException beyond the end.
    const Value& argumentAtIndex(NSUInteger index) const;
    void setArgumentAtIndex(Value argument, NSUInteger index);

    // Sends the message to the target (nothing for a nil target) and keeps the result.
    void invoke();
    void invokeWithTarget(const Ref<NSObject>& target);
    // The result of the last invoke; void before the first.
    const Value& returnValue() const { return _returnValue; }

    Ref<NSString> description() const override;
    // A new invocation sharing the target and the arguments.
    Ref<NSObject> copyWithZone() const override;

protected:
    NSInvocation(Ref<NSObject> target, SEL selector, std::vector<Value> arguments = {});
    NSInvocation(const NSInvocation& other) = default;

private:
    Ref<NSObject> _target;
    SEL _selector;
    std::vector<Value> _arguments;
    Value _returnValue;
};
