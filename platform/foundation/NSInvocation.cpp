/*
 * Stores a message as target, selector and argument list, and sends it on request. Both ways of
 * invoking end in invokeWithTarget, which sends the message through performSelectorWithArguments
 * and stores the result for returnValue. The parts can be changed between sends, so one invocation
 * can be sent repeatedly.
 */
#include "platform/foundation/NSInvocation.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

NSInvocation::NSInvocation(Ref<NSObject> target, SEL selector, std::vector<Value> arguments)
    : _target(std::move(target))
    , _selector(selector)
    , _arguments(std::move(arguments))
{
}

NSInvocation::~NSInvocation() = default;

Ref<NSInvocation> NSInvocation::invocationWithTarget(Ref<NSObject> target, SEL selector, std::vector<Value> arguments)
{
    return make<NSInvocation>(std::move(target), selector, std::move(arguments));
}

void NSInvocation::setTarget(Ref<NSObject> target)
{
    _target = std::move(target);
}

void NSInvocation::setSelector(SEL selector)
{
    _selector = selector;
}

const Value& NSInvocation::argumentAtIndex(NSUInteger index) const
{
    if (index >= _arguments.size())
        NSException::raiseFormat(NSRangeException, "*** -[NSInvocation getArgument:atIndex:]: index %u beyond %u arguments",
                                 index, _arguments.size());
    return _arguments[index];
}

void NSInvocation::setArgumentAtIndex(Value argument, NSUInteger index)
{
    // Grows the list to just reach the index: setting index 3 on a list of one makes four entries,
    // with 1 and 2 left as default values.
    if (index >= _arguments.size())
        _arguments.resize(index + 1);
    _arguments[index] = std::move(argument);
}

void NSInvocation::invoke()
{
    invokeWithTarget(_target);
}

void NSInvocation::invokeWithTarget(const Ref<NSObject>& target)
{
    // With no target, _returnValue keeps the result of the previous send.
    if (!target)
        return;
    // The message may release this invocation (an undo group dropped while it replays) or
    // change its target and arguments: work on our own references.
    Ref<NSInvocation> keepAlive(this);
    Ref<NSObject> receiver = target;
    std::vector<Value> arguments = _arguments;
    // Only the locals and the selector feed the call; keepAlive also keeps _returnValue valid for
    // the assignment after the method returns.
    _returnValue = receiver->performSelectorWithArguments(_selector, arguments);
}

Ref<NSString> NSInvocation::description() const
{
    Ref<NSMutableString> text = NSMutableString::stringWithUTF8String(
        formatText("<NSInvocation: %@ %s", _target ? _target->className() : nullptr, _selector.name()));
    for (const Value& argument : _arguments)
        text->appendFormat(" %@", argument.boxedObject());
    text->appendString(">");
    return text;
}

Ref<NSObject> NSInvocation::copyWithZone() const
{
    // The copy constructor takes every member, so the copy also starts with the last return value.
    return make<NSInvocation>(*this);
}
