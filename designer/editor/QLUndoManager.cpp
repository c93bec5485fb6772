/*
 * Records reversals as invocations in titled groups and replays a whole group to undo or redo it.
 * setUndoTarget names the object, then recordMessage stores the message in the open group; both
 * ask isRecordingAllowed, so an open grouping, registration and the current event all have a say.
 * While _undoing is set new records go to the redo lists, otherwise to the undo lists, so a replay
 * builds its own opposite. Each group list has a title list that must change in step with it.
 */
#include "designer/editor/QLUndoManager.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"

// A replay posts these in this order. With nothing to replay only the first and last go out, and a
// step that raises skips the third.
const char* const QLUndoManagerPrepareForUndoNotification = "QLUndoManagerPrepareForUndoNotification";
const char* const QLUndoManagerWillUndoNotification = "QLUndoManagerWillUndoNotification";
const char* const QLUndoManagerDidUndoNotification = "QLUndoManagerDidUndoNotification";
const char* const QLUndoManagerConcludeUndoNotification = "QLUndoManagerConcludeUndoNotification";

namespace {

// Sets a flag for its lifetime and puts back what it held: a replay that raises leaves the
// manager as it was, and a replay started by another leaves the outer one's flag set.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : _flag(flag), _previous(flag) { _flag = true; }
    ~FlagScope() { _flag = _previous; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
    bool _previous;
};

} // namespace

QLUndoManager::QLUndoManager() = default;

QLUndoManager::~QLUndoManager()
{
    // Another manager may have been installed since, and must stay.
    if (ql::undoManager == this)
        ql::undoManager = nullptr;
}

QLUndoManager* QLUndoManager::processUndoManager()
{
    // Null when no recorder is installed or it is of another class.
    return dynamic_cast<QLUndoManager*>(ql::undoManager);
}

void QLUndoManager::setUpClass(Class& record)
{
    record.addMethod("undo:", &QLUndoManager::undo);
    record.addMethod("redo:", &QLUndoManager::redo);
}

void QLUndoManager::beginUndoRecordGroupingWithTitle(const NSString& title)
{
    // Only the outermost begin adds a group, and its title wins; inner ones just raise the count.
    // While registration is disabled the count still rises, so each end keeps its match.
    if (_recordGrouping == 0 && _disabled == 0) {
        if (_undoing) {
            _redos.emplace_back();
            _redoTitles.push_back(NSString::stringWithString(title));
        } else {
            _undos.emplace_back();
            _undoTitles.push_back(NSString::stringWithString(title));
        }
    }
    ++_recordGrouping;
}

void QLUndoManager::endUndoRecordGrouping()
{
    if (_recordGrouping == 0)
        return;
    if (--_recordGrouping > 0)
        return;
    // A suspension made while no event was current would hold as long as none is, so the outermost
    // end lifts it.
    if (_suspendedForEvent && !_disableRecordsForEvent)
        _suspendedForEvent = false;
    if (_disabled != 0)
        return;
    std::vector<Group>& groups = _undoing ? _redos : _undos;
    std::vector<Ref<NSString>>& titles = _undoing ? _redoTitles : _undoTitles;
    // A group that recorded nothing would be an undo step without effect.
    if (!groups.empty() && groups.back().empty()) {
        groups.pop_back();
        titles.pop_back();
    }
    // With 10 levels the eleventh group pushes out the oldest, at the front.
    if (static_cast<int>(groups.size()) > _levelsOfUndo && !groups.empty()) {
        groups.erase(groups.begin());
        titles.erase(titles.begin());
        _recordsHaveBeenDiscarded = true;
    }
    // A replay reports once it has removed the group it replayed.
    if (!_undoing && !_redoing)
        noteEditedState();
}

void QLUndoManager::noteEditedState() const
{
    if (_editedObserver)
        _editedObserver(isDocumentEdited());
}

void QLUndoManager::disableUndoRegistration()
{
    ++_disabled;
}

void QLUndoManager::enableUndoRegistration()
{
    if (_disabled > 0)
        --_disabled;
}

void QLUndoManager::disableMouseDragAndMouseUp()
{
    removeFromUndoEventMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
}

void QLUndoManager::enableMouseDragAndMouseUp()
{
    addToUndoEventMask(NSLeftMouseUpMask | NSLeftMouseDraggedMask);
}

void QLUndoManager::disableTillEndOfCurrentEvent()
{
    // Recording is refused while this same event object is current; the next event lifts that by
    // itself.
    _disableRecordsForEvent = NSApp ? NSApp->currentEvent() : nullptr;
    _suspendedForEvent = true;
}

void QLUndoManager::disableTillEndOfMouseLoop()
{
    if (_suspendedForEvent)
        return;
    disableTillEndOfCurrentEvent();
    // This flag outlasts the event: recording stays refused until resetMouseLoopDisable clears it.
    _disableTillEndOfMouseLoop = true;
}

void QLUndoManager::resetMouseLoopDisable()
{
    _disableRecordsForEvent = nullptr;
    _suspendedForEvent = false;
    _disableTillEndOfMouseLoop = false;
}

bool QLUndoManager::recordingAllowedForCurrentEvent() const
{
    NSEvent* current = NSApp ? NSApp->currentEvent().get() : nullptr;
    int type = current ? static_cast<int>(current->type()) : 0;
    // Each event type has one bit, taken modulo 32: type 6 tests bit 6 and type 38 the same one.
    // With no event, bit 0 decides.
    if ((_eventMask & (1u << (static_cast<unsigned>(type) % 32))) == 0)
        return false;
    if (_suspendedForEvent && current == _disableRecordsForEvent.get())
        return false;
    return !_disableTillEndOfMouseLoop;
}

bool QLUndoManager::isRecordingAllowed() const
{
    return _recordGrouping > 0 && _disabled == 0 && recordingAllowedForCurrentEvent();
}

QLMessageRecorder* QLUndoManager::setUndoTarget(NSObject& target)
{
    _target = &target;
    // The target is kept even when recording is refused, so the null result is what tells callers
    // to send nothing.
    return isRecordingAllowed() ? this : nullptr;
}

// The first reversal of a property within a group wins: it holds the value from before the
// group. A property is the target, the selector and every argument but the last (the value):
// so setPointAtIndex:toPoint: keeps one reversal per point, and moving a point never loses its
// reversal to that of a neighbour moved with it.
bool QLUndoManager::isDuplicate(const Group& group, SEL selector, std::span<const Value> arguments) const
{
    for (const Ref<NSInvocation>& recorded : group) {
        if (recorded->target().get() != _target || recorded->selector() != selector)
            continue;
        const std::vector<Value>& earlier = recorded->arguments();
        if (earlier.size() != arguments.size())
            continue;
        bool sameProperty = true;
        // With a single argument nothing is compared here, and the same target and selector
        // already make a duplicate. Numbers match by integer value; an argument that is neither an
        // object nor numeric does not match, so the message is recorded again.
        for (std::size_t index = 0; index + 1 < arguments.size() && sameProperty; ++index) {
            const Value& a = earlier[index];
            const Value& b = arguments[index];
            sameProperty = a.kind() == b.kind()
                && (a.kind() == Value::Kind::Object ? a.objectValue() == b.objectValue()
                                                    : a.isNumeric() && a.longLongValue() == b.longLongValue());
        }
        if (sameProperty)
            return true;
    }
    return false;
}

void QLUndoManager::recordMessage(SEL selector, std::span<const Value> arguments)
{
    if (!isRecordingAllowed() || !_target)
        return;
    Group& group = _undoing ? _redos.back() : _undos.back();
    if (!_allowDuplicates && isDuplicate(group, selector, arguments))
        return;
    group.push_back(NSInvocation::invocationWithTarget(Ref<NSObject>(_target), selector,
                                                       std::vector<Value>(arguments.begin(), arguments.end())));
    // A new edit makes the redo steps stale. A replay must keep them: an undo is filling that list
    // and a redo is reading it.
    if (!_undoing && !_redoing && !_redos.empty()) {
        _redos.clear();
        _redoTitles.clear();
    }
    resetMouseLoopDisable();
}

void QLUndoManager::postNotification(const char* name, const char* undoingOrRedoing)
{
    Ref<NSDictionary> userInfo;
    if (undoingOrRedoing)
        userInfo = NSDictionary::dictionaryWithObjectsForKeys(
            *NSArray::arrayWithObject(NSString::stringWithUTF8String(undoingOrRedoing)),
            *NSArray::arrayWithObject(NSString::stringWithUTF8String("UndoingOrRedoing")));
    NSNotificationCenter::defaultCenter()->postNotificationName(NSString::stringWithUTF8String(name), Ref<NSObject>(this),
                                                                userInfo);
}

void QLUndoManager::replay(bool undoing)
{
    Ref<QLUndoManager> keepAlive(this);
    // Sent before the flag is set: a group an observer closes here still lands on the undo list.
    postNotification(QLUndoManagerPrepareForUndoNotification, undoing ? "Undoing" : "Redoing");
    // The conclusion is posted whatever happens to the replay.
    struct Conclude {
        QLUndoManager& manager;
        ~Conclude()
        {
            manager.noteEditedState();
            manager.postNotification(QLUndoManagerConcludeUndoNotification, nullptr);
        }
    } conclude {*this};
    // Declared after conclude and so destroyed before it: the flag is back when the edited state
    // is reported and the conclusion posted.
    FlagScope replaying(undoing ? _undoing : _redoing);
    performUndo();
}

void QLUndoManager::undo(NSObject*)
{
    replay(true);
}

void QLUndoManager::redo(NSObject*)
{
    replay(false);
}

void QLUndoManager::performUndo()
{
    std::vector<Group>& groups = _undoing ? _undos : _redos;
    std::vector<Ref<NSString>>& titles = _undoing ? _undoTitles : _redoTitles;
    if (groups.empty()) {
        NSBeep();
        return;
    }
    postNotification(QLUndoManagerWillUndoNotification, nullptr);
    // A copy, because a step may change the lists while the loop runs.
    Group replayed = groups.back();
    std::size_t replayedIndex = groups.size() - 1;
    // The reversals go to a group of the opposite lists; when a step raises, that group is
    // still closed and the replayed group still goes, so nothing is replayed twice.
    struct Finish {
        QLUndoManager& manager;
        std::vector<Group>& groups;
        std::vector<Ref<NSString>>& titles;
        std::size_t replayedIndex;
        bool groupOpen = true;
        void closeGroup()
        {
            if (groupOpen)
                manager.endUndoRecordGrouping();
            groupOpen = false;
        }
        ~Finish()
        {
            closeGroup();
            // A step that empties the manager leaves the index past the end.
            if (replayedIndex < groups.size()) {
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(replayedIndex));
                titles.erase(titles.begin() + static_cast<std::ptrdiff_t>(replayedIndex));
            }
        }
    } finish {*this, groups, titles, replayedIndex};
    beginUndoRecordGroupingWithTitle(*titles.back());
    // Whatever the invoked methods record falls into the group just opened, which turns an undo
    // into a redo step and the reverse.
    for (const Ref<NSInvocation>& invocation : replayed)
        invocation->invoke();
    finish.closeGroup();
    // The replayed group is still in its list here, so undoTitle or redoTitle names it until
    // finish is destroyed.
    postNotification(QLUndoManagerDidUndoNotification, nullptr);
}

void QLUndoManager::emptyUndoManager()
{
    _undos.clear();
    _redos.clear();
    _undoTitles.clear();
    _redoTitles.clear();
    _recordsHaveBeenDiscarded = false;
    noteEditedState();
}

Ref<NSString> QLUndoManager::undoTitle() const
{
    if (_undoTitles.empty())
        return nullptr;
    return NSString::stringWithFormat("Undo %@", *_undoTitles.back());
}

Ref<NSString> QLUndoManager::redoTitle() const
{
    if (_redoTitles.empty())
        return nullptr;
    return NSString::stringWithFormat("Redo %@", *_redoTitles.back());
}

const QLUndoManager::Group* QLUndoManager::currentInvocations() const
{
    const std::vector<Group>& groups = _redoing ? _redos : _undos;
    // Points into the list, so it holds only until the list changes. During an undo the back of
    // _undos is still the group being replayed.
    return groups.empty() ? nullptr : &groups.back();
}

// Groups the edits of a scope into one step and closes it even when the scope raises; without a
// process manager both ends do nothing.
QLUndoGroup::QLUndoGroup(const char* title) : _manager(QLUndoManager::processUndoManager())
{
    if (_manager)
        _manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String(title));
}

QLUndoGroup::~QLUndoGroup()
{
    if (_manager)
        _manager->endUndoRecordGrouping();
}
