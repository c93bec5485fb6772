// QLUndoManager: the undo history of one document window: titled groups of the messages that
// reverse each change, replayed by undo (their own reversals going to the redo groups) and by
// redo. Model setters reach it through the process-wide undoManager: setUndoTarget answers the
// manager while recording is allowed, and the setter's message then comes to recordMessage.
#pragma once

#include "engine/model/QLChangeRecording.h"

#include "platform/foundation/NSInvocation.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <functional>
#include <vector>

#include "platform/kit/NSEvent.h"

extern const char* const QLUndoManagerPrepareForUndoNotification;
extern const char* const QLUndoManagerWillUndoNotification;
extern const char* const QLUndoManagerDidUndoNotification;
extern const char* const QLUndoManagerConcludeUndoNotification;

class QLUndoManager : public NSObject, public QLUndoRecorder, public QLMessageRecorder {
    QL_OBJECT(QLUndoManager, NSObject)
public:
    using Group = std::vector<Ref<NSInvocation>>;

    ~QLUndoManager() override;
    static void setUpClass(Class& record);

    // The process-wide undoManager when it is one of these; nullptr otherwise.
    static QLUndoManager* processUndoManager();

    // Only the outermost begin and end of a nesting make and close a group.
    void beginUndoRecordGroupingWithTitle(const NSString& title);
    void endUndoRecordGrouping();
    void disableUndoRegistration() override;
    void enableUndoRegistration() override;

    bool allowDuplicates() const { return _allowDuplicates; }
    void setAllowDuplicates(bool allow) { _allowDuplicates = allow; }
    unsigned undoEventMask() const { return _eventMask; }
    void setUndoEventMask(unsigned mask) { _eventMask = mask; }
    void addToUndoEventMask(unsigned mask) { _eventMask |= mask; }
    void removeFromUndoEventMask(unsigned mask) { _eventMask &= ~mask; }
    void disableMouseDragAndMouseUp();
    void enableMouseDragAndMouseUp();
    // Nothing more is recorded while the current event lasts; without a current event, until
    // the outermost open group closes.
    void disableTillEndOfCurrentEvent();
    void disableTillEndOfMouseLoop();
    void resetMouseLoopDisable();

    // The recorder when recording is allowed, else nullptr; the target is kept for the next
    // message either way.
    QLMessageRecorder* setUndoTarget(NSObject& target) override;
    void recordMessage(SEL selector, std::span<const Value> arguments) override;
    bool isRecordingAllowed() const;

    void undo(NSObject* sender = nullptr);
    void redo(NSObject* sender = nullptr);
    void performUndo();

    // Whether the document differs from the state the history starts at (its file, once saving
    // or reverting emptied the history): a group is kept or one was discarded.
    bool isDocumentEdited() const { return hasUndos() || _recordsHaveBeenDiscarded; }
    // Told isDocumentEdited whenever it may have changed: as the outermost group closes, as an
    // undo or redo ends and as the history is emptied. The one place a window learns it is edited.
    using EditedObserver = std::function<void(bool edited)>;
    void setEditedObserver(EditedObserver observer) { _editedObserver = std::move(observer); }

    int levelsOfUndo() const { return _levelsOfUndo; }
    void setLevelsOfUndo(int levels) { _levelsOfUndo = levels; }
    void emptyUndoManager();

    // "Undo %@" / "Redo %@" with the newest group's title; nil when there is none.
    Ref<NSString> undoTitle() const;
    Ref<NSString> redoTitle() const;
    const std::vector<Group>& undos() const { return _undos; }
    const std::vector<Group>& redos() const { return _redos; }
    const std::vector<Ref<NSString>>& undoTitles() const { return _undoTitles; }
    const std::vector<Ref<NSString>>& redoTitles() const { return _redoTitles; }
    bool hasUndos() const { return !_undos.empty(); }
    bool hasRedos() const { return !_redos.empty(); }
    // The newest redo group while redoing, else the newest undo group; nullptr when empty.
    const Group* currentInvocations() const;
    bool undoing() const { return _undoing; }
    bool redoing() const { return _redoing; }
    bool undoingOrRedoing() const { return _undoing || _redoing; }
    bool recordsHaveBeenDiscarded() const { return _recordsHaveBeenDiscarded; }

protected:
    QLUndoManager();
    QLUndoManager(const QLUndoManager&) = default;

private:
    bool recordingAllowedForCurrentEvent() const;
    void postNotification(const char* name, const char* undoingOrRedoing);
    bool isDuplicate(const Group& group, SEL selector, std::span<const Value> arguments) const;
    void replay(bool undoing);
    void noteEditedState() const;

    std::vector<Group> _undos;
    std::vector<Group> _redos;
    std::vector<Ref<NSString>> _undoTitles;
    std::vector<Ref<NSString>> _redoTitles;
    bool _undoing = false;
    bool _redoing = false;
    int _recordGrouping = 0;
    int _disabled = 0;
    unsigned _eventMask = 0xffffffffu;
    bool _allowDuplicates = false;
    int _levelsOfUndo = 99;
    bool _recordsHaveBeenDiscarded = false;
    Ref<NSEvent> _disableRecordsForEvent;
    // Suspended for the current event; _disableRecordsForEvent nil means "no event".
    bool _suspendedForEvent = false;
    bool _disableTillEndOfMouseLoop = false;
    NSObject* _target = nullptr; // not retained: the setter that named itself just before
    EditedObserver _editedObserver;
};

// Opens a titled group on the process-wide undo manager for its lifetime (nothing without one).
class QLUndoGroup {
public:
    explicit QLUndoGroup(const char* title);
    ~QLUndoGroup();
    QLUndoGroup(const QLUndoGroup&) = delete;
    QLUndoGroup& operator=(const QLUndoGroup&) = delete;

private:
    Ref<QLUndoManager> _manager;
};
