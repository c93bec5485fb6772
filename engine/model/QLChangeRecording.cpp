/*
 * Passes each change to whichever recorder is installed: the target is named first, then the
 * message goes to the recorder that comes back, and a null at either step ends the call without
 * recording.
 */
#include "engine/model/QLChangeRecording.h"

QLUndoRecorder* ql::undoManager = nullptr;
QLAnimationRecorder* ql::animManager = nullptr;
QLShapeObserver* ql::shapeObserver = nullptr;

void ql::recordUndo(NSObject& target, SEL selector, std::initializer_list<Value> arguments)
{
    if (!ql::undoManager)
        return;
    QLMessageRecorder* recorder = ql::undoManager->setUndoTarget(target);
    if (!recorder)
        return;
    // The span only borrows the initializer list's array, which dies with the caller's full
    // expression, so a recorder has to copy the arguments it keeps.
    recorder->recordMessage(selector, std::span<const Value>(arguments.begin(), arguments.size()));
}

void ql::recordAnimation(NSObject& target, SEL selector, std::initializer_list<Value> arguments)
{
    ql::recordAnimation(target, selector, arguments, 0);
}

void ql::recordAnimation(NSObject& target, SEL selector, std::initializer_list<Value> arguments, int hashArgIndex)
{
    if (!ql::animManager)
        return;
    QLMessageRecorder* recorder = ql::animManager->setAnimTarget(target);
    if (!recorder)
        return;
    // Set only once a recorder exists: the index counts for the next recorded message, so setting
    // it before the null check could leave it to mark a later, unrelated one.
    ql::animManager->setHashArgIndex(hashArgIndex);
    recorder->recordMessage(selector, std::span<const Value>(arguments.begin(), arguments.size()));
}

QLUndoRegistrationDisabled::QLUndoRegistrationDisabled() : _manager(ql::undoManager)
{
    if (_manager)
        _manager->disableUndoRegistration();
}

QLUndoRegistrationDisabled::~QLUndoRegistrationDisabled()
{
    if (_manager)
        _manager->enableUndoRegistration();
}
