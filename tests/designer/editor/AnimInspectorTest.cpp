// The animation inspector on the offscreen window server: it adds an animation to the main
// document, shows and changes the manager's values, snaps the slider to frames, and asks before
// it changes the maximum time.
#include "designer/editor/AnimDrawView.h"
#include "designer/editor/AnimInspector.h"
#include "designer/editor/QLAnimateMethod.h"
#include "designer/editor/QLAnimationManager.h"

#include "tests/designer/editor/EditorFixture.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/TestText.h"

#include "engine/model/QLRect.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSSlider.h"
#include "platform/kit/NSTextField.h"

namespace {

// Each test starts with a main document that has no animation and an inspector already on screen;
// added() gives the document its manager. From there a test changes one side, a control or the
// manager, and checks that the other side follows. Setting a control's value does not act by
// itself, so the matching take method is called after it, with any alert answered in advance.
class AnimInspectorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        view = viewShowing(documentWithPages({pageWithChildren({})}));
        // The view has to be the main one before the inspector is made, because the inspector
        // works on the current document. The notification method is also called directly, with no
        // notification object.
        view->window()->makeKeyAndOrderFront();
        view->window()->makeMainWindow();
        view->windowDidBecomeMain(nullptr);
        inspector = make<AnimInspector>();
        // Called for its effect, not its result: the tests go on to read the panel and its
        // controls.
        inspector->animationPanel();
    }
    void TearDown() override
    {
        // A test that never added an animation has no manager here. One that is still playing is
        // stopped before the document goes away.
        if (QLAnimationManager* manager = view->animManager())
            manager->stop();
        // Cleared so that the next test does not find a pointer to this test's manager.
        ql::animManager = nullptr;
        EditorTest::TearDown();
    }
    // Adds the animation through the inspector's own action. The result is dereferenced unchecked,
    // so the fixture's view has to be the current document when this is called. The reference is
    // only borrowed from the view.
    QLAnimationManager& added()
    {
        inspector->addAnimManagerToCurrentDocument(nullptr);
        return *view->animManager();
    }
    static std::string shown(NSTextField& field) { return text(field.stringValue()); }

    Ref<DrawView> view;
    Ref<AnimInspector> inspector;
};

} // namespace

TEST_F(AnimInspectorTest, AddingAnAnimationGivesTheDocumentAManagerAndShowsIt)
{
    EXPECT_TRUE(inspector->panel()->isVisible());
    EXPECT_EQ("Animation Inspector", text(inspector->panel()->title()));
    // Without a manager only adding is possible. Once there is one, the button goes off and the
    // slider comes on, so the inspector offers no second animation for the same document.
    EXPECT_TRUE(inspector->addAnimationManagerButton()->isEnabled());
    EXPECT_FALSE(inspector->timeSlider()->isEnabled());
    QLAnimationManager& manager = added();
    EXPECT_EQ(&manager, ql::animManager);
    EXPECT_EQ(&manager, view->documentInfo()->animManager().get());
    EXPECT_FALSE(inspector->addAnimationManagerButton()->isEnabled());
    EXPECT_TRUE(inspector->timeSlider()->isEnabled());
    // A new manager starts with a maximum time of 5, 20 frames per second, and both looping and
    // back-and-forth on. Other tests count on these defaults.
    EXPECT_EQ(5, inspector->timeSlider()->maxValue());
    EXPECT_EQ("0", shown(*inspector->timeTextField()));
    EXPECT_EQ("20", shown(*inspector->frameRateTextField()));
    EXPECT_EQ("5", shown(*inspector->maxTimeTextField()));
    EXPECT_EQ(NSOnState, inspector->loopSwitch()->state());
    EXPECT_EQ(NSOnState, inspector->backAndForthSwitch()->state());
    // Playing shows each new time.
    manager.setTime(1.5);
    EXPECT_EQ("1.5", shown(*inspector->timeTextField()));
    EXPECT_DOUBLE_EQ(1.5, inspector->timeSlider()->doubleValue());
}

TEST_F(AnimInspectorTest, TheSliderSnapsToFramesAndTheFieldTakesTheTimeAsTyped)
{
    QLAnimationManager& manager = added();
    // At 20 frames per second a frame lasts 0.05, so 0.26 is 5.2 frames and snaps to frame 5,
    // which is 0.25.
    inspector->timeSlider()->setDoubleValue(0.26);
    inspector->takeTimeFromControl(inspector->timeSlider());
    EXPECT_DOUBLE_EQ(0.25, manager.time());
    EXPECT_EQ("0.25", shown(*inspector->timeTextField()));
    // The same number typed in the field is kept as it is, and the slider moves to it without
    // snapping it again.
    inspector->timeTextField()->setStringValue(*text("0.26"));
    inspector->takeTimeFromControl(inspector->timeTextField());
    EXPECT_DOUBLE_EQ(0.26, manager.time());
    EXPECT_DOUBLE_EQ(0.26, inspector->timeSlider()->doubleValue());
    // A time change is one undo step.
    view->undoManager()->undo();
    // Undo goes back to 0.25, the time before the field was used, and not to the 0 the test began
    // with.
    EXPECT_DOUBLE_EQ(0.25, manager.time());
}

// Cancel leaves the maximum, the key frames and the slider as they were.
TEST_F(AnimInspectorTest, TheMaximumTimeChangesOnlyAsTheAlertAnswers)
{
    QLAnimationManager& manager = added();
    Ref<QLRect> rect = make<QLRect>();
    rect->setLineWidth(1);
    // A change is recorded at the manager's current time, so moving to 4 first puts the next line
    // width in a key frame at 4.
    manager.setTime(4);
    rect->setLineWidth(2);
    // Tracks are filed by object and then by the selector of the setter. The same reference is
    // read after each row, so scaling has to change the times of this track in place.
    QLAnimateMethod& track = static_cast<QLAnimateMethod&>(
        *manager.recordDictionaryForObject(rect.get())->objectForKey("setLineWidth:"));
    struct Row {
        int answer;
        double maxTime;
        float lastKeyFrame;
    };
    // The rows build on each other. Cancel leaves the maximum at 5; the alternate answer raises it
    // to 8 and keeps the key frame at 4; the default answer lowers it from 8 to 4 and scales the
    // key frame along, 4 × 4 / 8 = 2.
    const Row rows[] = {{NSAlertOtherReturn, 5, 4}, {NSAlertAlternateReturn, 8, 4}, {NSAlertDefaultReturn, 4, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        inspector->maxTimeTextField()->setStringValue(*text(row.answer == NSAlertDefaultReturn ? "4" : "8"));
        panels->answerAlert(row.answer);
        inspector->takeMaxTimeFromTextField(inspector->maxTimeTextField());
        EXPECT_EQ(row.maxTime, manager.maxTime());
        EXPECT_EQ(row.maxTime, inspector->timeSlider()->maxValue());
        EXPECT_EQ(row.lastKeyFrame, track.times().back());
        // After Cancel the field still holds the typed 8 unless the inspector writes the old value
        // back, so it has to read 5 again.
        EXPECT_EQ(text(NSString::stringWithFormat("%g", row.maxTime)), shown(*inspector->maxTimeTextField()));
    }
    // One alert for each row, so the question comes up whether the maximum grows or shrinks.
    ASSERT_EQ(3u, panels->alerts().size());
    EXPECT_EQ("Do you want to scale current times to the new maximum time?", panels->alerts()[0].message);
}

TEST_F(AnimInspectorTest, ZeroForTheMaximumTimeOrTheFrameRateIsRefused)
{
    QLAnimationManager& manager = added();
    inspector->maxTimeTextField()->setStringValue(*text("0"));
    // The alert only reports the refusal: even the default answer must not let the zero through.
    panels->answerAlert(NSAlertDefaultReturn);
    inspector->takeMaxTimeFromTextField(inspector->maxTimeTextField());
    inspector->frameRateTextField()->setStringValue(*text("0"));
    panels->answerAlert(NSAlertDefaultReturn);
    inspector->takeFrameRateFromTextField(inspector->frameRateTextField());
    EXPECT_EQ(5, manager.maxTime());
    EXPECT_EQ(20, manager.frameRate());
    // The fields have to return from the typed 0 to the values still in force.
    EXPECT_EQ("5", shown(*inspector->maxTimeTextField()));
    EXPECT_EQ("20", shown(*inspector->frameRateTextField()));
    ASSERT_EQ(2u, panels->alerts().size());
    EXPECT_EQ("Set Max Time", panels->alerts()[0].title);
    EXPECT_EQ("Set Frame Rate", panels->alerts()[1].title);
}

TEST_F(AnimInspectorTest, SwitchesAndButtonsDriveTheManager)
{
    QLAnimationManager& manager = added();
    // performClick sends the switch's action as a real click does, so no take method is called.
    // Both switches start on, and one click turns each off.
    inspector->loopSwitch()->performClick();
    inspector->backAndForthSwitch()->performClick();
    EXPECT_FALSE(manager.loop());
    EXPECT_FALSE(manager.backAndForth());
    inspector->frameRateTextField()->setStringValue(*text("10"));
    // Without a sender the inspector has to read its own frame rate field.
    inspector->takeFrameRateFromTextField(nullptr);
    inspector->frameForward(nullptr);
    // One frame at 10 per second is 0.1. At the default rate it would be 0.05, so this also shows
    // that the new rate is in use.
    EXPECT_DOUBLE_EQ(0.1, manager.time());
    inspector->play(nullptr);
    EXPECT_TRUE(manager.running());
    inspector->stop(nullptr);
    EXPECT_FALSE(manager.running());
}

TEST_F(AnimInspectorTest, ClicksOnTheAboutPanelsViewPlayBackwardThenForward)
{
    Ref<AnimDrawView> about = make<AnimDrawView>(NSMakeRect(0, 0, 200, 200));
    about->setDocumentInfo(documentWithPages({pageWithChildren({})}));
    Ref<QLAnimationManager> manager = make<QLAnimationManager>();
    about->setAnimManager(manager);
    // A time between the two ends, so that the start times 0 and 5 below cannot simply be the
    // current time.
    manager->setTime(2);
    Ref<NSEvent> click = NSEvent::mouseEvent(NSLeftMouseDown, NSMakePoint(10, 10), 0, 0, 0, 0, 1, 1);
    about->mouseDown(*click);
    EXPECT_TRUE(manager->running());
    EXPECT_FALSE(manager->playForward());
    EXPECT_EQ(0, manager->playStartTime());
    // The second click arrives while the animation is running, and it turns the direction round.
    about->mouseDown(*click);
    EXPECT_TRUE(manager->playForward());
    EXPECT_EQ(5, manager->playStartTime());
    // This manager does not belong to the fixture's view, so TearDown would not stop it.
    manager->stop();
}

TEST_F(AnimInspectorTest, TheInspectorFollowsTheMainDocument)
{
    QLAnimationManager& first = added();
    Ref<DrawView> other = viewShowing(documentWithPages({pageWithChildren({})}));
    Ref<QLAnimationManager> manager = make<QLAnimationManager>();
    // Different from the default 5, so the inspector's controls tell which of the two managers
    // they show.
    manager->setMaxTime(8);
    other->setAnimManager(manager);
    // Making the other window main is all it takes here: the global manager and the controls have
    // to follow without a call to the inspector.
    other->window()->makeMainWindow();
    EXPECT_EQ(manager.get(), ql::animManager);
    EXPECT_EQ("8", shown(*inspector->maxTimeTextField()));
    EXPECT_EQ(8, inspector->timeSlider()->maxValue());
    // The first document's window is main again; once it closes there is nothing to show.
    other->window()->close();
    EXPECT_EQ(&first, ql::animManager);
    EXPECT_EQ("5", shown(*inspector->maxTimeTextField()));
    view->window()->close();
    EXPECT_EQ(nullptr, ql::animManager);
    EXPECT_TRUE(inspector->addAnimationManagerButton()->isEnabled());
    EXPECT_FALSE(inspector->timeSlider()->isEnabled());
}
