/*
 * Takes the place of the undo manager, animation manager and shape observer during a test, and
 * builds small shape trees. Each of these objects puts itself in a global pointer when made and
 * sets that pointer to null when destroyed, so only one of a kind should live at a time. The two
 * recorders hand out a log that keeps the messages sent to it for checks or, with undo, for
 * replay.
 */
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

// The span only views the caller's values, so they are copied. The target is the one last given to
// setUndoTarget or setAnimTarget, which has to be called first.
void MessageLog::recordMessage(SEL selector, std::span<const Value> arguments)
{
    messages.push_back({target, selector, std::vector<Value>(arguments.begin(), arguments.end())});
}

TestUndoRecorder::TestUndoRecorder()
{
    ql::undoManager = this;
}

TestUndoRecorder::~TestUndoRecorder()
{
    ql::undoManager = nullptr;
}

QLMessageRecorder* TestUndoRecorder::setUndoTarget(NSObject& target)
{
    // While recording is disabled the caller gets null instead of a log, and the earlier target
    // stays.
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
    // The log is emptied before the replay, since a replayed setter may record into it again.
    // Messages run newest first: a width going 10, 20, 30 that recorded setWidth(10), then
    // setWidth(20), ends at 10.
    std::vector<RecordedMessage> group = std::move(_log.messages);
    _log.messages.clear();
    for (auto message = group.rbegin(); message != group.rend(); ++message)
        message->target->performSelectorWithArguments(message->selector, message->arguments);
}

TestAnimationRecorder::TestAnimationRecorder()
{
    ql::animManager = this;
}

TestAnimationRecorder::~TestAnimationRecorder()
{
    ql::animManager = nullptr;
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

TestShapeObserver::TestShapeObserver()
{
    ql::shapeObserver = this;
}

TestShapeObserver::~TestShapeObserver()
{
    ql::shapeObserver = nullptr;
}

void TestShapeObserver::shapeNeedsDisplay(QLShape& root, QLShape& shape)
{
    ++displayMarks;
    lastRoot = &root;
    lastShape = &shape;
}

void TestShapeObserver::shapeBoundsChanged(QLShape& root, QLShape& shape)
{
    ++boundsMarks;
    lastRoot = &root;
    lastShape = &shape;
}

Ref<QLShape> shapeWithFrame(float translationX, float translationY, float width, float height)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setTranslationX(translationX);
    shape->setTranslationY(translationY);
    shape->setWidth(width);
    shape->setHeight(height);
    return shape;
}

Ref<QLShape> named(Ref<QLShape> shape, std::string_view name)
{
    shape->setName(NSString::stringWithUTF8String(name));
    return shape;
}

// A null array gives an empty list. The array must hold only QLShape objects, which the static
// cast relies on.
std::vector<std::string> namesOf(const NSArray* shapes)
{
    std::vector<std::string> names;
    if (!shapes)
        return names;
    for (const Ref<NSObject>& shape : *shapes)
        names.push_back(static_cast<QLShape&>(*shape).name()->UTF8String());
    return names;
}

Tree::Tree()
    : root(named(QLShape::shape(), "root"))
    , a(named(shapeWithFrame(10, 20, 40, 40), "a"))
    , a1(named(shapeWithFrame(5, 0, 10, 10), "a1"))
    , b(named(shapeWithFrame(-30, 0, 20, 20), "b"))
    , b1(named(shapeWithFrame(0, 3, 4, 4), "b1"))
{
    // a1 hangs under a and b1 under b; one branch then gets a rotation, the other a scale.
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);
    b->addChild(b1);
    a->setRoll(30);
    b1->setScaleX(2);
}

Group::Group() : group(shapeWithFrame(0, 0, 100, 50)), child(shapeWithFrame(-25, 0, 30, 10))
{
    group->addChild(child);
}
