#include "tests/engine/model/ModelTestSupport.h"

namespace {

std::vector<std::string> namesOf(const std::vector<RecordedMessage>& messages)
{
    std::vector<std::string> names;
    for (const RecordedMessage& message : messages)
        names.push_back(message.selector.name());
    return names;
}

} // namespace

void MessageLog::recordMessage(SEL selector, std::span<const Value> arguments)
{
    messages.push_back({target, selector, std::vector<Value>(arguments.begin(), arguments.end())});
}

TestUndoRecorder::TestUndoRecorder()
{
    undoManager = this;
}

TestUndoRecorder::~TestUndoRecorder()
{
    undoManager = nullptr;
}

QLMessageRecorder* TestUndoRecorder::setUndoTarget(NSObject& target)
{
    if (_disabledCount > 0)
        return nullptr;
    _log.target = Ref<NSObject>(&target);
    return &_log;
}

std::vector<std::string> TestUndoRecorder::selectorNames() const
{
    return namesOf(_log.messages);
}

void TestUndoRecorder::undoAll()
{
    std::vector<RecordedMessage> group = std::move(_log.messages);
    _log.messages.clear();
    for (auto message = group.rbegin(); message != group.rend(); ++message)
        message->target->performSelectorWithArguments(message->selector, message->arguments);
}

TestAnimationRecorder::TestAnimationRecorder()
{
    animManager = this;
}

TestAnimationRecorder::~TestAnimationRecorder()
{
    animManager = nullptr;
}

QLMessageRecorder* TestAnimationRecorder::setAnimTarget(NSObject& target)
{
    _log.target = Ref<NSObject>(&target);
    return &_log;
}

std::vector<std::string> TestAnimationRecorder::selectorNames() const
{
    return namesOf(_log.messages);
}

void CountingShape::postShapeNeedsDisplayNotificationForShape(QLShape&)
{
    ++displayMarks;
}

void CountingShape::postBoundsChangedNotificationForShape(QLShape&)
{
    // As the designer's build does: nothing is posted while marking is disabled.
    if (!boundsChangedNotificationDisabled())
        ++boundsMarks;
}
