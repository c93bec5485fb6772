/*
 * Drives an undo manager through groups, undo, redo, suspension and failure, and checks both its
 * history and the values a model object is left with. A setter of Counter records the call that
 * restores its old value and then changes it. Undo replays such calls by selector through the same
 * setters, so replaying records the opposite calls, and these become the redo group. Records are
 * accepted only while a group is open, so the tests pair every begin with an end. The fixture
 * installs a new manager in ql::undoManager before each test, because the setters are not handed
 * one.
 */
#include "designer/editor/QLUndoManager.h"

#include "tests/designer/DesignerFixture.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSRunLoop.h"

namespace {

// A model object whose setters record their reversal through undoManager, as shapes do.
class Counter final : public NSObject {
    QL_OBJECT(Counter, NSObject)
protected:
    Counter() = default;
    Counter(const Counter&) = default;

public:
    // A recorded call is a selector with boxed arguments, so replay finds the setters by these
    // names. They must match the SEL strings used when recording, and the argument lists must
    // match the values recorded.
    static void setUpClass(Class& record)
    {
        record.addMethod("setValue:", &Counter::setValue);
        record.addMethod("setPointAtIndex:toValue:", &Counter::setPointAtIndexToValue);
        record.addMethod("explode:", &Counter::explode);
    }
    void setValue(int value)
    {
        // The old value has to be recorded before the assignment, or undo would restore the new
        // one. Going from 0 to 5 records setValue: with 0.
        ql::recordUndo(*this, SEL("setValue:"), {Value::ofInt(_value)});
        _value = value;
        // Replayed calls are logged here too, which lets a test see the order in which undo runs
        // them.
        setOrder.push_back(value);
    }
    void setPointAtIndexToValue(int index, int value)
    {
        // The index is recorded with the old value, so that the reversal reaches the right slot
        // and records of different points can be told apart. It must be 0 to 3.
        ql::recordUndo(*this, SEL("setPointAtIndex:toValue:"), {Value::ofInt(index), Value::ofInt(_points[index])});
        _points[index] = value;
    }
    // Records nothing and changes nothing; it serves as a step that fails in the middle of a
    // replay.
    void explode(int) { NSException::raise(NSGenericException, "explode"); }
    int value() const { return _value; }
    int point(int index) const { return _points[index]; }
    std::vector<int> setOrder;

private:
    int _value = 0;
    int _points[4] = {};
};

class QLUndoManagerTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        manager = make<QLUndoManager>();
        ql::undoManager = manager.get();
        counter = make<Counter>();
    }
    // Makes one complete group with a setter call for each value. An empty list opens and closes a
    // group without any record.
    void change(const char* title, std::initializer_list<int> values)
    {
        manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String(title));
        for (int value : values)
            counter->setValue(value);
        manager->endUndoRecordGrouping();
    }
    // A missing title becomes "nil", so it can be compared like any other string.
    std::string title(const Ref<NSString>& string) { return string ? string->UTF8String() : "nil"; }

    Ref<QLUndoManager> manager;
    Ref<Counter> counter;
};

} // namespace

TEST_F(QLUndoManagerTest, TwoChangesOfOnePropertyInAGroupUndoToTheValueBeforeTheGroup)
{
    // The calls would record 0 and then 5 for the same setter. Only the first is kept, since it
    // alone holds the value from before the group.
    change("Move", {5, 7});
    ASSERT_EQ(1u, manager->undos().size());
    EXPECT_EQ(1u, manager->undos().back().size());
    EXPECT_EQ("Undo Move", title(manager->undoTitle()));
    manager->undo();
    EXPECT_EQ(0, counter->value());
    EXPECT_EQ("Redo Move", title(manager->redoTitle()));
    EXPECT_EQ("nil", title(manager->undoTitle()));
    manager->redo();
    // Redo returns to the value that stood when undo ran, not to the 5 passed through on the way.
    EXPECT_EQ(7, counter->value());
}

TEST_F(QLUndoManagerTest, DuplicatesAllowedReplayInRecordingOrder)
{
    manager->setAllowDuplicates(true);
    change("Move", {5, 7});
    EXPECT_EQ(2u, manager->undos().back().size());
    // Drops the 5 and 7 logged while recording, leaving only what undo calls.
    counter->setOrder.clear();
    manager->undo();
    // First recorded first: the reversal to 0, then the one to 5.
    EXPECT_EQ((std::vector<int> {0, 5}), counter->setOrder);
    // The reversal to 5 runs last and wins, so with duplicates allowed this undo does not get back
    // to 0.
    EXPECT_EQ(5, counter->value());
}

TEST_F(QLUndoManagerTest, TheReversalOfEachPointIsKeptWhenNeighboursMoveInTheSameGroup)
{
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Move Point"));
    counter->setPointAtIndexToValue(1, 10);
    counter->setPointAtIndexToValue(2, 20);
    // This call would record 20 for point 2, but the group already holds 0 for it. Point 1 has the
    // same selector and another index, so its record stays: two records from three calls.
    counter->setPointAtIndexToValue(2, 30);
    manager->endUndoRecordGrouping();
    EXPECT_EQ(2u, manager->undos().back().size());
    manager->undo();
    EXPECT_EQ(0, counter->point(1));
    EXPECT_EQ(0, counter->point(2));
}

TEST_F(QLUndoManagerTest, TheHundredthGroupDiscardsTheOldest)
{
    for (int step = 1; step <= 99; ++step)
        change("Step", {step});
    EXPECT_FALSE(manager->recordsHaveBeenDiscarded());
    EXPECT_EQ(99u, manager->undos().size());
    // 99 groups are kept. This one pushes out step 1, so the count stays at 99 and only the flag
    // tells that history was lost.
    change("Last", {100});
    EXPECT_EQ(99u, manager->undos().size());
    EXPECT_TRUE(manager->recordsHaveBeenDiscarded());
    manager->emptyUndoManager();
    EXPECT_FALSE(manager->recordsHaveBeenDiscarded());
    EXPECT_FALSE(manager->hasUndos());
}

TEST_F(QLUndoManagerTest, ANewChangeEndsTheRedoHistory)
{
    change("A", {1});
    change("B", {2});
    manager->undo();
    EXPECT_TRUE(manager->hasRedos());
    // B was waiting to be redone from the state after A. C changes that state, so the redo groups
    // go, and their titles with them.
    change("C", {3});
    EXPECT_FALSE(manager->hasRedos());
    EXPECT_TRUE(manager->redoTitles().empty());
}

TEST_F(QLUndoManagerTest, UndoFilesTheReversalUnderTheSameTitleAndNamesTheNextOlderGroup)
{
    change("First", {1});
    change("Second", {2});
    // Second moves to the redo side under its own title, the value goes from 2 back to 1, and
    // First becomes the next to undo.
    manager->undo();
    EXPECT_EQ("Undo First", title(manager->undoTitle()));
    EXPECT_EQ("Redo Second", title(manager->redoTitle()));
    EXPECT_EQ(1, counter->value());
}

TEST_F(QLUndoManagerTest, RecordingIsRefusedOutsideGroupsWhileDisabledAndForMaskedEvents)
{
    EXPECT_EQ(nullptr, manager->setUndoTarget(*counter));
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("T"));
    EXPECT_NE(nullptr, manager->setUndoTarget(*counter));
    manager->disableUndoRegistration();
    EXPECT_EQ(nullptr, manager->setUndoTarget(*counter));
    manager->enableUndoRegistration();
    manager->disableMouseDragAndMouseUp();
    Ref<NSEvent> drag = NSEvent::mouseEvent(NSLeftMouseDragged, NSZeroPoint, 0, 0, 0, 1, 1, 1);
    // The drag is posted and then taken off the queue to make it the application's current event,
    // which the mask is judged against.
    NSApp->postEvent(drag, false);
    NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true);
    EXPECT_EQ(nullptr, manager->setUndoTarget(*counter));
    manager->enableMouseDragAndMouseUp();
    // The drag is still the current event, so only lifting the mask can have made the difference.
    EXPECT_NE(nullptr, manager->setUndoTarget(*counter));
    manager->endUndoRecordGrouping();
}

TEST_F(QLUndoManagerTest, ANestedBeginNeitherMakesAGroupNorRetitlesIt)
{
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Outer"));
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Inner"));
    counter->setValue(1);
    // Closes the inner level only. The outer group is still open and goes on under its first
    // title, so the count is 1 both here and after the outer end.
    manager->endUndoRecordGrouping();
    EXPECT_EQ(1u, manager->undos().size());
    counter->setValue(2);
    manager->endUndoRecordGrouping();
    EXPECT_EQ(1u, manager->undos().size());
    EXPECT_EQ("Undo Outer", title(manager->undoTitle()));
}

TEST_F(QLUndoManagerTest, EmptyGroupsVanishAndUndoWithNothingStillPostsBothNotifications)
{
    change("Nothing", {});
    EXPECT_FALSE(manager->hasUndos());
    std::vector<std::string> posted;
    auto center = NSNotificationCenter::defaultCenter();
    // With no name given, the observer hears every notification, limited to those this manager
    // posts.
    center->addObserver(this, [&](NSNotification& notification) { posted.push_back(notification.name()->UTF8String()); }, nullptr,
                        manager.get());
    manager->undo();
    // The block writes to a local vector, so it must be gone before the test returns.
    center->removeObserver(this);
    EXPECT_EQ((std::vector<std::string> {"QLUndoManagerPrepareForUndoNotification", "QLUndoManagerConcludeUndoNotification"}),
              posted);
}

TEST_F(QLUndoManagerTest, AStepThatRaisesLeavesTheManagerIdleAndTheGroupReplayedOnce)
{
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Broken"));
    counter->setValue(4);
    // Recorded directly, because calling explode would raise at once. The group now holds
    // setValue: with 0, then explode: with 0.
    ql::recordUndo(*counter, SEL("explode:"), {Value::ofInt(0)});
    manager->endUndoRecordGrouping();
    // Replay runs in recording order: the value goes back to 0, which records a redo, and then the
    // second step raises out of undo().
    EXPECT_RAISES(manager->undo(), NSGenericException, "explode");
    EXPECT_FALSE(manager->undoingOrRedoing());
    EXPECT_FALSE(manager->hasUndos());
    // The part that was undone can be redone, and new groups record as usual.
    EXPECT_TRUE(manager->hasRedos());
    change("After", {9});
    EXPECT_EQ(1u, manager->undos().size());
    EXPECT_EQ("Undo After", title(manager->undoTitle()));
}

TEST_F(QLUndoManagerTest, TheMouseLoopSuspensionEndsWithTheFirstOtherEventTheApplicationDispatches)
{
    // The end of the suspension is noticed in this class's sendEvent, so the test means nothing
    // with any other application object.
    ASSERT_TRUE(dynamic_cast<QuilloraNSApplicationPose*>(NSApp));
    Ref<NSEvent> down = NSEvent::mouseEvent(NSLeftMouseDown, NSZeroPoint, 0, 0, 0, 1, 1, 1);
    NSApp->postEvent(down, false);
    NSApp->nextEventMatchingMask(NSAnyEventMask, 0, NSDefaultRunLoopMode, true);
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Drag"));
    counter->setValue(1);
    manager->disableTillEndOfMouseLoop();
    counter->setValue(2);
    // Neither the drag nor the mouse-up ends the suspension, although the mouse-up closes the
    // loop. It takes the key event below. The group stays open throughout, as recording would be
    // refused outside one anyway.
    for (NSEventType type : {NSLeftMouseDragged, NSLeftMouseUp}) {
        Ref<NSEvent> event = NSEvent::mouseEvent(type, NSZeroPoint, 0, 0, 0, 2, 1, 1);
        NSApp->sendEvent(*event);
        EXPECT_FALSE(manager->isRecordingAllowed());
    }
    Ref<NSEvent> key = NSEvent::keyEvent(NSKeyDown, NSZeroPoint, 0, 0, 0, *NSString::stringWithUTF8String("a"),
                                         *NSString::stringWithUTF8String("a"), false, 0);
    NSApp->sendEvent(*key);
    EXPECT_TRUE(manager->isRecordingAllowed());
    manager->endUndoRecordGrouping();
}

TEST_F(QLUndoManagerTest, TheEditedStateIsToldAsGroupsCloseAndUndoReachesTheSavedState)
{
    // Keeps every report in order, so a repeated or missing one shows up in the comparisons.
    std::vector<bool> told;
    manager->setEditedObserver([&](bool edited) { told.push_back(edited); });
    // Only the outermost end tells, once the group is kept.
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Outer"));
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Inner"));
    counter->setValue(1);
    manager->endUndoRecordGrouping();
    EXPECT_TRUE(told.empty());
    manager->endUndoRecordGrouping();
    EXPECT_EQ((std::vector<bool> {true}), told);
    EXPECT_TRUE(manager->isDocumentEdited());

    // Undoing back to the state the history starts at is the saved state again; redo is not.
    manager->undo();
    EXPECT_EQ((std::vector<bool> {true, false}), told);
    manager->redo();
    EXPECT_EQ((std::vector<bool> {true, false, true}), told);
    manager->emptyUndoManager();
    // Emptying the history makes the present state the new starting point, so the redone change no
    // longer counts as an edit.
    EXPECT_EQ((std::vector<bool> {true, false, true, false}), told);
    EXPECT_FALSE(manager->isDocumentEdited());

    // A change that recorded nothing leaves the document as it was.
    change("Nothing", {});
    EXPECT_FALSE(told.back());
}

TEST_F(QLUndoManagerTest, AHistoryThatLostItsOldestGroupStaysEditedWhenEverythingLeftIsUndone)
{
    manager->setLevelsOfUndo(2);
    for (int step = 1; step <= 3; ++step)
        change("Step", {step});
    // With room for two groups, step 1 was dropped. The two undos lead back to 1, not to the 0 of
    // the saved state, so the document must remain edited.
    manager->undo();
    manager->undo();
    EXPECT_FALSE(manager->hasUndos());
    EXPECT_TRUE(manager->isDocumentEdited());
}

TEST_F(QLUndoManagerTest, ASuspensionWithoutACurrentEventLastsUntilTheOutermostGroupCloses)
{
    // With no current event there is nothing whose end could lift the suspension, so the close of
    // the group has to do it.
    ASSERT_FALSE(NSApp->currentEvent());
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Add"));
    counter->setValue(1);
    manager->disableTillEndOfCurrentEvent();
    // A different setter on purpose: a second setValue would be dropped as a duplicate anyway, and
    // the count of one record below would prove nothing about the suspension.
    counter->setPointAtIndexToValue(0, 7);
    manager->endUndoRecordGrouping();
    ASSERT_EQ(1u, manager->undos().size());
    EXPECT_EQ(1u, manager->undos().back().size());
    // Recording goes on with the next group.
    manager->beginUndoRecordGroupingWithTitle(*NSString::stringWithUTF8String("Later"));
    counter->setPointAtIndexToValue(1, 3);
    manager->endUndoRecordGrouping();
    EXPECT_EQ("Undo Later", title(manager->undoTitle()));
    manager->undo();
    EXPECT_EQ(0, counter->point(1));
}
