#include "engine/model/QLChangeRecording.h"

QLUndoRecorder* undoManager = nullptr;
QLAnimationRecorder* animManager = nullptr;

void recordUndo(NSObject& target, SEL selector, std::initializer_list<Value> arguments)
{
    if (!undoManager)
        return;
    QLMessageRecorder* recorder = undoManager->setUndoTarget(target);
    if (!recorder)
        return;
    recorder->recordMessage(selector, std::span<const Value>(arguments.begin(), arguments.size()));
}

void recordAnimation(NSObject& target, SEL selector, std::initializer_list<Value> arguments)
{
    if (!animManager)
        return;
    QLMessageRecorder* recorder = animManager->setAnimTarget(target);
    if (!recorder)
        return;
    recorder->recordMessage(selector, std::span<const Value>(arguments.begin(), arguments.size()));
}

QLUndoRegistrationDisabled::QLUndoRegistrationDisabled() : _manager(undoManager)
{
    if (_manager)
        _manager->disableUndoRegistration();
}

QLUndoRegistrationDisabled::~QLUndoRegistrationDisabled()
{
    if (_manager)
        _manager->enableUndoRegistration();
}
