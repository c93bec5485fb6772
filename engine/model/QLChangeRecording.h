// The recorders that model setters report their changes to: the designer's undo manager and
// animation manager implement these interfaces; in the engine both process-wide pointers stay
// null, so setters record nothing.
//
// A setter names itself as the target first and then sends its own message, by selector, to
// the recorder it gets back:
//
//   if (QLMessageRecorder* recorder = undoManager ? undoManager->setUndoTarget(*this) : nullptr)
//       recorder->recordMessage(SEL("setWidth:"), {Value::ofFloat(oldWidth)});
//
// Replaying a recorded message (performSelectorWithArguments on the target) undoes the change;
// the setter then records its own inverse again, which gives redo.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/SEL.h"
#include "platform/foundation/Value.h"

#include <initializer_list>
#include <span>

// Takes one message for the target named just before (setUndoTarget / setAnimTarget).
class QL_EXPORT QLMessageRecorder {
public:
    virtual void recordMessage(SEL selector, std::span<const Value> arguments) = 0;

protected:
    ~QLMessageRecorder() = default;
};

class QL_EXPORT QLUndoRecorder {
public:
    // The recorder of the next message for the target (which it may retain); null while
    // registration is disabled or nothing is to be recorded.
    virtual QLMessageRecorder* setUndoTarget(NSObject& target) = 0;
    // Calls nest: registration resumes when every disable has been balanced.
    virtual void disableUndoRegistration() = 0;
    virtual void enableUndoRegistration() = 0;

protected:
    ~QLUndoRecorder() = default;
};

class QLShape;

// Told of visible and geometric changes of shape trees, at the tree's root (a shape without
// parent): the designer installs one to redisplay and refit what changed; in the engine the
// pointer stays null and shapes announce nothing.
class QL_EXPORT QLShapeObserver {
public:
    // Before a visible change of shape.
    virtual void shapeNeedsDisplay(QLShape& root, QLShape& shape) = 0;
    // After shape's position or size changed.
    virtual void shapeBoundsChanged(QLShape& root, QLShape& shape) = 0;
    // Before child goes among parent's children.
    virtual void shapeWillInsertChild(QLShape& parent, QLShape& child) = 0;

protected:
    ~QLShapeObserver() = default;
};

class QL_EXPORT QLAnimationRecorder {
public:
    // The recorder of the new value an animatable setter has just stored; null while recording
    // is off.
    virtual QLMessageRecorder* setAnimTarget(NSObject& target) = 0;
    // For the next recorded message only: the position of an integer argument whose value names
    // the track apart (2 is the first argument: messages count the receiver and the selector
    // first), so that setting one item of a target, such as a path's point, keeps a track per
    // item. 0 for none.
    virtual void setHashArgIndex(int index) = 0;

protected:
    ~QLAnimationRecorder() = default;
};

namespace ql {

// Process-wide, single-threaded by design. Not owned: the designer points them at the managers
// of its main window and clears them before those die.
extern QL_EXPORT QLUndoRecorder* undoManager;
extern QL_EXPORT QLAnimationRecorder* animManager;
extern QL_EXPORT QLShapeObserver* shapeObserver;

// Whether changes are recorded for undo at all: setters called for every filled copy skip
// making the message when they are not.
inline bool isRecordingUndo()
{
    return undoManager != nullptr;
}
// The undo step of a change to target: the message that reverses it.
QL_EXPORT void recordUndo(NSObject& target, SEL selector, std::initializer_list<Value> arguments);
// The new value of an animatable attribute of target.
QL_EXPORT void recordAnimation(NSObject& target, SEL selector, std::initializer_list<Value> arguments);
// The same, with a track per value of the argument at hashArgIndex (see setHashArgIndex).
QL_EXPORT void recordAnimation(NSObject& target, SEL selector, std::initializer_list<Value> arguments,
                               int hashArgIndex);

} // namespace ql

// Suspends undo registration for its lifetime (nothing while undoManager is null).
class QL_EXPORT QLUndoRegistrationDisabled {
public:
    QLUndoRegistrationDisabled();
    ~QLUndoRegistrationDisabled();
    QLUndoRegistrationDisabled(const QLUndoRegistrationDisabled&) = delete;
    QLUndoRegistrationDisabled& operator=(const QLUndoRegistrationDisabled&) = delete;

private:
    // The manager disabled, so the same one is enabled again even if the global changed.
    QLUndoRecorder* _manager;
};
