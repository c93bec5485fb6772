// The animation manager headless, on a clock the tests move: recording from the model's
// setters, wrapping of time, interpolated replay, playback, and the archive.
#include "designer/editor/QLAnimateMethod.h"
#include "designer/editor/QLAnimationManager.h"
#include "designer/editor/QLArchiver+ReadWriteType.h"
#include "designer/editor/QLUndoManager.h"

#include "tests/designer/editor/EditorFixture.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/TestText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLMutablePath.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLPolygon.h"
#include "engine/model/QLRect.h"
#include "engine/model/QLRptShape.h"
#include "platform/foundation/Class.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/kit/NSRunLoop.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Notes the messages a manager sends its delegates.
class DelegateLog : public NSObject {
    QL_OBJECT(DelegateLog, NSObject)
protected:
    DelegateLog() = default;
    DelegateLog(const DelegateLog&) = default;

public:
    // Registers one handler for each of the four delegate selectors. They all append to the same
    // list, so messages keeps the order in which they were sent, across selectors.
    static void setUpClass(Class& record)
    {
        for (const char* name : {"animationWillStart:", "animationWillUpdate:", "animationDidUpdate:", "animationDidStop:"}) {
            // The name is copied into a string that the handler captures by value, so each handler
            // reports its own selector long after the loop has ended.
            std::string selector = name;
            record.addMethod(SEL(name), Method {SEL(name), "v", {"@"}, [selector](NSObject& receiver, std::span<const Value>) {
                                                    static_cast<DelegateLog&>(receiver).messages.push_back(selector);
                                                    return Value();
                                                }});
        }
    }
    std::vector<std::string> messages;
};

class AnimationTest : public DesignerTest {
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        manager = make<QLAnimationManager>();
        // Playback reads its time from now, so a test moves it by adding to now. The run loop
        // still decides when the timer fires.
        manager->timer().setClock([this] { return now; });
        // The model's setters are not handed a manager; they record through this global, so it
        // must be set before a shape is changed.
        ql::animManager = manager.get();
    }
    void TearDown() override
    {
        // Stopped first, while the fixture is whole: the timer's clock reads now through this, and
        // stopping still sends the time back to its start.
        manager->stop();
        ql::animManager = nullptr;
        DesignerTest::TearDown();
    }

    // Records the setter's value at time t, as the inspector's slider then a change would.
    void lineWidthAt(QLShape& shape, double t, float width)
    {
        // The time goes first because the value is recorded at the manager's current time. Moving
        // the time also replays the tracks there are, so a value set before it could be
        // overwritten.
        manager->setTime(t);
        shape.setLineWidth(width);
    }
    // Made with recording off, so it starts without tracks.
    Ref<QLRect> strokedRect()
    {
        // Without this the setters below would leave key frames of their own, and tests that count
        // objects or tracks would be off. Recording is on again when the shape is returned,
        // whatever it was before.
        manager->disable();
        Ref<QLRect> rect = make<QLRect>();
        rect->setBounds(NSMakeRect(10, 10, 100, 50));
        rect->setDrawsStroke(true);
        manager->enable();
        return rect;
    }
    QLAnimateMethod* track(NSObject& object, const char* name)
    {
        Ref<NSMutableDictionary> tracks = manager->recordDictionaryForObject(&object);
        // Null when the object has no tracks at all, or none under this name. The pointer is
        // borrowed and does not keep the track alive.
        return tracks ? dynamic_cast<QLAnimateMethod*>(tracks->objectForKey(name).get()) : nullptr;
    }

    Ref<QLAnimationManager> manager;
    double now = 100;
};


std::string archiveText(NSObject& object)
{
    Ref<NSData> data = QLArchiver::archiver()->dataForObject(&object);
    // The length is passed along, so the text does not end early at a zero byte.
    return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

Ref<QLDocumentInfo> readDocument(const std::string& archive)
{
    return ref_cast<QLDocumentInfo>(QLArchiver::archiver()->readObjectFromData(*NSData::dataWithBytes(archive)));
}

Ref<QLDocumentInfo> readRecord(const std::string& record)
{
    // Adds the outer braces and the version, so a test writes just the root record, with its own
    // braces.
    return readDocument("{ version = 1; Root = " + record + "; }");
}

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void runLoopFor(double seconds)
{
    double end = NSRunLoopNow() + seconds;
    // One run of the loop may return before its limit, for instance after handling an event, so it
    // is run again until the time is up.
    while (NSRunLoopNow() < end)
        NSRunLoop::currentRunLoop()->runModeBeforeDate(NSDefaultRunLoopMode, end);
}

} // namespace

TEST_F(EditorTest, ATemplateWithAnimationKeepsItThroughOpenAndSave)
{
    namespace fs = std::filesystem;
    // The package is copied because save writes back into the one that was opened; the fixture
    // must stay as it was for the comparison at the end.
    std::string path = folder() + "/Animated.rpt";
    fs::copy(fixturePath("archive/Animated.rpt"), path, fs::copy_options::recursive);
    Ref<DrawView> view = viewShowing(nullptr);
    view->openFile(*text(path));
    QLAnimationManager* manager = view->animManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(2u, manager->objectDict()->count());
    // Becoming the main window makes this view's manager the one that setters record to. Closing
    // the window clears it again, as the last check shows.
    view->windowDidBecomeMain(nullptr);
    EXPECT_EQ(manager, ql::animManager);
    QLShape& rect = view->mainShape()->childAtIndex(0);
    manager->setTime(2);
    EXPECT_FLOAT_EQ(4.5f, rect.lineWidth());
    // The time is part of the archive, and replay changes the shape itself. Both have to be back
    // at 0 before saving, or the bytes would differ from the fixture's.
    manager->setTime(0);
    view->save(nullptr);
    EXPECT_EQ(fileBytes(fixturePath("archive/Animated.rpt/Archive.rpt")), fileBytes(path + "/Archive.rpt"));
    view->windowWillClose(nullptr);
    EXPECT_EQ(nullptr, ql::animManager);
}

TEST_F(AnimationTest, TimeWrapsIntoTheCycleOrGoesThereAndBack)
{
    struct Row {
        bool backAndForth;
        double set;
        double expected;
    };
    // The cycle is the default 5. Back and forth, a round trip takes 10: 7 is on the way back at
    // 10 - 7 = 3, 12 is 2 into the next trip, and -3 mirrors to 3. Wrapping, 6 becomes 1 and -1
    // becomes 5 - 1 = 4.
    const Row rows[] = {
        {true, 7, 3}, {true, 12, 2}, {true, -3, 3}, {true, 5, 5},
        {false, 6, 1}, {false, 10, 0}, {false, -1, 4}, {false, 2.5, 2.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.backAndForth ? "back and forth " : "wrap ") << row.set);
        manager->setBackAndForth(row.backAndForth);
        manager->setTime(row.set);
        EXPECT_DOUBLE_EQ(row.expected, manager->time());
    }
}

TEST_F(AnimationTest, ALineWidthRecordedAtTwoTimesIsInterpolatedBetweenThem)
{
    Ref<QLRect> rect = strokedRect();
    lineWidthAt(*rect, 0, 1);
    lineWidthAt(*rect, 2, 3);
    struct Row {
        double time;
        float width;
    };
    // Width runs from 1 at time 0 to 3 at time 2, so 0.5 gives 1 + 2 × 0.25 = 1.5. Time 4 is past
    // the last key frame and holds 3. The times jump about to show that replay does not depend on
    // their order.
    for (Row row : {Row {1, 2.0f}, Row {0.5, 1.5f}, Row {4, 3.0f}, Row {0, 1.0f}, Row {2, 3.0f}}) {
        SCOPED_TRACE(row.time);
        manager->setTime(row.time);
        EXPECT_FLOAT_EQ(row.width, rect->lineWidth());
    }
    // Within the tolerance of a key frame the new value replaces the old one.
    lineWidthAt(*rect, 2.000001, 5);
    ASSERT_TRUE(track(*rect, "setLineWidth:"));
    EXPECT_EQ(2u, track(*rect, "setLineWidth:")->count());
    // The key frames are now 1 at time 0 and 5 at time 2, so halfway is 3. The replaced value
    // would have given 2.
    manager->setTime(1);
    EXPECT_FLOAT_EQ(3.0f, rect->lineWidth());
}

TEST_F(AnimationTest, BeforeTheFirstKeyFrameTheFirstValuesPlayAndOneKeyFrameNeverPlays)
{
    Ref<QLRect> rect = strokedRect();
    lineWidthAt(*rect, 1, 4);
    // Recorded at time 1, where lineWidthAt left the manager. The colour gets no second key frame,
    // unlike the width.
    rect->setStrokeColor(QLColor::redColor());
    lineWidthAt(*rect, 2, 8);
    // Recording is off, so these values change the shape and leave the tracks alone. They show
    // afterwards what the replay wrote and what it did not.
    manager->disable();
    rect->setLineWidth(1);
    rect->setStrokeColor(QLColor::blueColor());
    manager->enable();
    // Time 0.25 is before the width's first key frame at 1, so its value 4 is played over the 1
    // set above. The colour track has one key frame and is passed over, so the blue stays.
    manager->setTime(0.25);
    EXPECT_FLOAT_EQ(4.0f, rect->lineWidth());
    EXPECT_EQ(1u, track(*rect, "setStrokeColor:")->count());
    EXPECT_FLOAT_EQ(1, rect->strokeColor()->blueComponent());
}

TEST_F(AnimationTest, ColoursBlendBetweenKeyFrames)
{
    Ref<QLRect> rect = strokedRect();
    manager->setTime(0);
    rect->setStrokeColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1));
    manager->setTime(2);
    rect->setStrokeColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1));
    // Three quarters of the way from 0 to 2: red falls from 1 to 0.25 while blue rises from 0 to
    // 0.75.
    manager->setTime(1.5);
    float red, green, blue, alpha;
    rect->strokeColor()->getRedGreenBlueAlpha(&red, &green, &blue, &alpha);
    EXPECT_FLOAT_EQ(0.25f, red);
    EXPECT_FLOAT_EQ(0, green);
    EXPECT_FLOAT_EQ(0.75f, blue);
}

// Points are not interpolated: each replayed message carries the index it was recorded with
// and the point of the key frame the time has reached, rather than no value at all.
TEST_F(AnimationTest, PointMovesKeepATrackPerPointAndReplayTheirRecordedArguments)
{
    Ref<QLMutablePath> path = QLMutablePath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(10, 0));
    path->lineToPoint(NSMakePoint(20, 0));
    SEL setPoint("setPointAtIndex:toPoint:");
    // Sets the point and then records the message by hand. The final 2 comes back as the track's
    // hashArgIndex; the value of the point index ends up in the track's name, so moves of
    // different points do not overwrite each other.
    auto move = [&](double t, int index, NSPoint point) {
        manager->setTime(t);
        path->setPointAtIndexToPoint(index, point);
        ql::recordAnimation(*path, setPoint, {Value::ofInt(index), Value::ofPoint(point)}, 2);
    };
    move(0, 1, NSMakePoint(10, 0));
    move(2, 1, NSMakePoint(10, 30));
    // Going back to time 0 replays the track of point 1, which must not disturb the key frames
    // that point 2 is about to get.
    move(0, 2, NSMakePoint(20, 0));
    move(2, 2, NSMakePoint(20, -30));
    ASSERT_TRUE(track(*path, "setPointAtIndex:toPoint:1"));
    ASSERT_TRUE(track(*path, "setPointAtIndex:toPoint:2"));
    EXPECT_EQ(2, track(*path, "setPointAtIndex:toPoint:2")->hashArgIndex());
    // Halfway, blended points would be (10, 15) and (20, -15). The key frames of time 0 hold
    // instead, until time 2 is reached. Point 0 has no track and does not move.
    manager->setTime(1);
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(10, 0), path->pointAtIndex(1)));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(20, 0), path->pointAtIndex(2)));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(0, 0), path->pointAtIndex(0)));
    manager->setTime(2);
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(10, 30), path->pointAtIndex(1)));
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(20, -30), path->pointAtIndex(2)));
}

TEST_F(AnimationTest, NothingIsRecordedWhileDisabledOrForAMessageTheTargetCannotPlay)
{
    Ref<QLRect> rect = strokedRect();
    manager->disable();
    // A null target tells the caller that there is nothing to record to.
    EXPECT_EQ(nullptr, manager->setAnimTarget(*rect));
    rect->setLineWidth(3);
    manager->enable();
    // Recording is on again here, so it is the unknown selector that is turned away. The count of
    // 0 shows that not even an empty entry is left for the rectangle.
    ql::recordAnimation(*rect, SEL("noSuchSetter:"), {Value::ofFloat(1)});
    EXPECT_EQ(0u, manager->objectDict()->count());
}

TEST_F(AnimationTest, ScalingTheMaximumTimeScalesEveryKeyFrame)
{
    Ref<QLRect> rect = strokedRect();
    lineWidthAt(*rect, 1, 1);
    lineWidthAt(*rect, 4, 3);
    // From the default 5 to 10 is a factor of 2, so the key frames at 1 and 4 move to 2 and 8.
    manager->setMaxTimeWithScale(10);
    EXPECT_EQ((std::vector<float> {2, 8}), track(*rect, "setLineWidth:")->times());
    // Setting the plain maximum moves no key frame: the one at 8 is kept although it now lies
    // beyond the end.
    manager->setMaxTime(6);
    EXPECT_EQ((std::vector<float> {2, 8}), track(*rect, "setLineWidth:")->times());
}

TEST_F(AnimationTest, ZeroMaximumTimeOrFrameRateIsRefusedWithAMessage)
{
    NSLogCapture log;
    manager->setTime(2);
    manager->setMaxTime(0);
    manager->setMaxTimeWithScale(-1);
    manager->setFrameRate(0);
    // A time that is not a number cannot be wrapped into the cycle. It is refused like the three
    // values above, with one line each, and time 2 stays.
    manager->setTime(std::nan(""));
    EXPECT_EQ(5.0, manager->maxTime());
    EXPECT_EQ(20.0, manager->frameRate());
    EXPECT_EQ(2.0, manager->time());
    // The timer still runs at 1 / 20 of a second, so the refused rate did not reach it either.
    EXPECT_FLOAT_EQ(0.05f, static_cast<float>(manager->timer().interval()));
    EXPECT_EQ(4u, log.lines().size());
    EXPECT_TRUE(log.contains("Maximum animation time 0 refused: it must be above 0"));
    EXPECT_TRUE(log.contains("Animation frame rate 0 refused: it must be above 0"));
    manager->setFrameRate(10);
    EXPECT_FLOAT_EQ(0.1f, static_cast<float>(manager->timer().interval()));
    // One frame at 10 a second is 0.1, which takes the time from 2 to 2.1.
    manager->frameForward();
    EXPECT_DOUBLE_EQ(2.1, manager->time());
}

TEST_F(AnimationTest, PlayingWithoutLoopStopsAfterTheMaximumTimeAndReturnsToItsStart)
{
    Ref<DelegateLog> delegate = make<DelegateLog>();
    manager->addDelegate(delegate);
    Ref<QLRect> rect = strokedRect();
    lineWidthAt(*rect, 0, 1);
    lineWidthAt(*rect, 4, 5);
    manager->setLoop(false);
    manager->setTime(1);
    // Moving the time sends update messages too, so those from the preparation are cleared before
    // playback starts.
    delegate->messages.clear();
    manager->play();
    EXPECT_TRUE(manager->running());
    // While playing there is no target to record to; otherwise the setters called by replay would
    // be recorded as new key frames.
    EXPECT_EQ(nullptr, manager->setAnimTarget(*rect));
    // Two seconds after starting at 1 the time is 3, and the width is 1 + 4 × 3 / 4 = 4. The
    // timer's action is sent by hand, without a run loop.
    now += 2;
    manager->timer().sendAction(nullptr);
    EXPECT_DOUBLE_EQ(3, manager->time());
    EXPECT_FLOAT_EQ(4, rect->lineWidth());
    // Now 5.5 seconds have passed since play, more than the maximum of 5, so this tick ends
    // playback and sets the time back to 1. That return makes the second pair of update messages,
    // ahead of the stop.
    now += 3.5;
    manager->timer().sendAction(nullptr);
    EXPECT_FALSE(manager->running());
    EXPECT_DOUBLE_EQ(1, manager->time());
    EXPECT_EQ((std::vector<std::string> {"animationWillStart:", "animationWillUpdate:", "animationDidUpdate:",
                                         "animationWillUpdate:", "animationDidUpdate:", "animationDidStop:"}),
              delegate->messages);
    // Recording is possible again once playback has ended.
    EXPECT_NE(nullptr, manager->setAnimTarget(*rect));
}

TEST_F(AnimationTest, ResumingAfterPausePlaysOnFromThePausedTime)
{
    manager->setBackAndForth(false);
    // The cycle is longer than the times reached below, so nothing wraps and the expected values
    // are plain sums.
    manager->setMaxTime(10);
    manager->play();
    now += 2;
    manager->update(&manager->timer());
    manager->pause();
    EXPECT_FALSE(manager->running());
    EXPECT_DOUBLE_EQ(2, manager->time());
    // Thirty seconds go by while paused. The second call to pause resumes, and the update right
    // after it still gives 2, so the wait is not counted; 1.5 seconds more give 3.5.
    now += 30;
    manager->pause();
    EXPECT_TRUE(manager->running());
    manager->update(&manager->timer());
    EXPECT_DOUBLE_EQ(2, manager->time());
    now += 1.5;
    manager->update(&manager->timer());
    EXPECT_DOUBLE_EQ(3.5, manager->time());
    // Unlike pause, stop goes back to where play began, here 0.
    manager->stop();
    EXPECT_DOUBLE_EQ(0, manager->time());
}

TEST_F(AnimationTest, RemovedTracksComeBackWithUndo)
{
    Ref<QLUndoManager> undo = make<QLUndoManager>();
    ql::undoManager = undo.get();
    Ref<QLRect> rect = strokedRect();
    lineWidthAt(*rect, 0, 1);
    lineWidthAt(*rect, 1, 2);
    // Drops whatever the preparation left to undo, so that the single undo below can only bring
    // back the removed tracks.
    undo->emptyUndoManager();
    undo->beginUndoRecordGroupingWithTitle(*text("Delete"));
    manager->removeRecordDictionaryForObject(rect);
    undo->endUndoRecordGrouping();
    EXPECT_EQ(nullptr, manager->recordDictionaryForObject(rect.get()));
    undo->undo();
    ASSERT_TRUE(track(*rect, "setLineWidth:"));
    EXPECT_EQ(2u, track(*rect, "setLineWidth:")->count());
    // Redo has to remove the tracks again, so undoing the removal must itself leave a step that
    // can be redone.
    undo->redo();
    EXPECT_EQ(nullptr, manager->recordDictionaryForObject(rect.get()));
    // The undo manager belongs to this test and goes with it, so the global must not keep pointing
    // at it.
    ql::undoManager = nullptr;
}

TEST_F(AnimationTest, ADocumentWithTracksSavesAndReadsBackTheSame)
{
    Ref<QLRect> rect = strokedRect();
    Ref<QLPolygon> polygon = make<QLPolygon>();
    Ref<QLMutablePath> path = QLMutablePath::path();
    path->moveToPoint(NSMakePoint(0, 0));
    path->lineToPoint(NSMakePoint(40, 40));
    polygon->setPath(path);
    Ref<QLRect> still = strokedRect();
    Ref<QLDocumentInfo> document = documentWithPages({pageWithChildren({rect, polygon, still})});
    // The tracks are saved as part of the document, so the manager that records them has to be the
    // document's own.
    document->setAnimManager(manager);
    lineWidthAt(*rect, 0, 1);
    rect->setStrokeColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(1, 0, 0, 1));
    // Recorded on the path itself, not on the polygon that holds it, so the path is an animated
    // object of its own in the archive.
    ql::recordAnimation(*path, SEL("setPointAtIndex:toPoint:"), {Value::ofInt(1), Value::ofPoint(NSMakePoint(40, 40))}, 2);
    lineWidthAt(*rect, 2.5, 3);
    rect->setStrokeColor(QLColor::colorWithCalibratedRedGreenBlueAlpha(0, 0, 1, 1));
    ql::recordAnimation(*path, SEL("setPointAtIndex:toPoint:"), {Value::ofInt(1), Value::ofPoint(NSMakePoint(5, 60))}, 2);
    // One key frame: neither the track nor its object is saved.
    still->setLineWidth(7);
    // Values unlike the defaults, so that a reader which skipped them would be noticed.
    manager->setFrameRate(25);
    manager->setLoop(false);
    manager->setTime(1.25);

    NSUInteger recorded = manager->objectDict()->count();
    std::string saved = archiveText(*document);
    // Leaving the object with one key frame out of the archive must not take it out of the running
    // manager: its count is the same after saving.
    EXPECT_EQ(recorded, manager->objectDict()->count());
    Ref<QLDocumentInfo> read = readDocument(saved);
    ASSERT_TRUE(read);
    auto* readManager = dynamic_cast<QLAnimationManager*>(read->animManager().get());
    ASSERT_TRUE(readManager);
    // Writing what was read gives the same bytes, which also covers fields that have no check of
    // their own below.
    EXPECT_EQ(archiveText(*read), saved);
    EXPECT_FLOAT_EQ(1.25f, static_cast<float>(readManager->time()));
    EXPECT_EQ(25.0, readManager->frameRate());
    EXPECT_FALSE(readManager->loop());
    // The rectangle and the polygon's path.
    EXPECT_EQ(2u, readManager->objectDict()->count());

    QLShape& page = static_cast<QLShape&>(*read->pages()->objectAtIndex(0));
    QLShape& readRect = page.childAtIndex(0);
    auto& readPolygon = static_cast<QLPolygon&>(page.childAtIndex(1));
    // The last key frames lie at 2.5: width 3, blue, and point 1 at (5, 60). Checking them on the
    // shapes that were read shows that the tracks point at these and not at the originals.
    readManager->setTime(2.5);
    EXPECT_FLOAT_EQ(3, readRect.lineWidth());
    EXPECT_FLOAT_EQ(1, readRect.strokeColor()->blueComponent());
    EXPECT_TRUE(NSEqualPoints(NSMakePoint(5, 60), readPolygon.path()->pointAtIndex(1)));
}

TEST_F(AnimationTest, UnsupportedArgumentTypesStopTheArchiveWithTheirType)
{
    Ref<QLArchiver> archiver = QLArchiver::archiver();
    // A range has no form in the archive. Writing and reading both raise rather than leave the
    // argument out, and the message carries the type's encoding so the cause can be found.
    EXPECT_RAISES(ql::writeType(*archiver, Value::ofRange(NSMakeRange(1, 2)), "arg0.0"), NSGenericException,
                  "Error while writing type {_NSRange=II} (Not Supported)");
    EXPECT_RAISES(ql::readType(*archiver, "*", "arg0.0"), NSGenericException,
                  "Error while reading type * (Not Supported)");
}

TEST_F(AnimationTest, AnArchiveWithoutCycleOrFrameRateReadsWithDefaultsAndSaysSo)
{
    NSLogCapture log;
    // The maximum time 0 and the frame rate -3 are unusable, so 5 and 20 take their place, with
    // one line logged for each.
    Ref<QLDocumentInfo> read = readRecord(
        "{ Class = QLDocumentInfo; Id = 1; Vers = 2; AnimationManager = { Class = QLAnimationManager; Id = 2;"
        " Time = 1; MaxTime = 0; FrameRate = -3; Loop = YES; }; }");
    ASSERT_TRUE(read);
    auto* readManager = dynamic_cast<QLAnimationManager*>(read->animManager().get());
    ASSERT_TRUE(readManager);
    EXPECT_EQ(5.0, readManager->maxTime());
    EXPECT_EQ(20.0, readManager->frameRate());
    EXPECT_EQ(2u, log.lines().size());
    EXPECT_TRUE(log.contains("animation maximum time 0 is not above 0; 5 is used"));
}

// An embedded report's animation follows the outer time, offset, scaled and paused for its gap
// after each of its own cycles.
TEST_F(AnimationTest, AnEmbeddedReportFollowsTheOuterTime)
{
    struct Row {
        bool innerBackAndForth;
        float gapDelay;
        double outer;
        double inner;
    };
    // The inner time is (outer - 1) × 2, held at 0 before the offset, and the gap is scaled too.
    // With a gap of 1, outer 2 gives 2; outer 3.5 gives 5, inside the gap from 4 to 6, which shows
    // 0; outer 4.5 gives 7, which is 1 in the next cycle.
    const Row rows[] = {
        {false, 1, 0, 0},   {false, 1, 2, 2},     {false, 1, 3.5, 0}, {false, 1, 4.5, 1},
        {true, 1, 4.5, 1},  {true, 1, 2.5, 3},    {true, 1, 5.5, 0},
        // A negative gap as long as the cycle would leave no cycle at all: it is left out.
        {false, -2, 3, 4},  {false, -2, 3.25, 0.5},
    };
    manager->setBackAndForth(false);
    // Long enough that none of the outer times wraps before it reaches the shape.
    manager->setMaxTime(100);
    Ref<QLAnimationManager> inner = make<QLAnimationManager>();
    inner->setMaxTime(4);
    Ref<QLDocumentInfo> embedded = documentWithPages({pageWithChildren({})});
    embedded->setAnimManager(inner);
    Ref<QLRptShape> shape = make<QLRptShape>();
    shape->setDocumentInfo(embedded);
    shape->setAnimOffset(1);
    shape->setAnimScaleFactor(2);
    // The shape hears of the outer time as a delegate, so it has to be added before the loop moves
    // the time.
    manager->addDelegate(shape);
    NSLogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.outer << (row.innerBackAndForth ? " back and forth" : "") << " gap "
                                        << row.gapDelay);
        // Back and forth the inner cycle is 8, or 10 with its gap: outer 4.5 gives 7, on the way
        // back at 8 - 7 = 1, and outer 5.5 gives 9, in the gap, which shows 0.
        inner->setBackAndForth(row.innerBackAndForth);
        // A gap of -2 is scaled to -4 and would cancel the cycle of 4. Without it outer 3.25 gives
        // 4.5, which wraps to 0.5.
        shape->setAnimGapDelay(row.gapDelay);
        // No row expects 0.75, so a shape that ignored the outer time would fail on every one of
        // them.
        inner->setTime(0.75);
        manager->setTime(row.outer);
        EXPECT_DOUBLE_EQ(row.inner, inner->time());
    }
    EXPECT_TRUE(log.contains("a cycle of 4 with a gap of -4 never ends; the gap is left out"));
}

TEST_F(AnimationTest, PlayingRunsOnTheRunLoopUntilStopped)
{
    Ref<DelegateLog> delegate = make<DelegateLog>();
    manager->addDelegate(delegate);
    // The fixture's clock stands still here while the run loop runs in real time, so this test
    // counts updates and does not look at the time reached.
    manager->play();
    runLoopFor(0.3);
    manager->stop();
    auto updates = std::count(delegate->messages.begin(), delegate->messages.end(), "animationDidUpdate:");
    // At least one frame (one every 0.05 s) while it played, and the return to the start.
    EXPECT_GE(updates, 2);
    // Two frame times pass after the stop without a new message, which shows that the timer no
    // longer fires.
    std::size_t after = delegate->messages.size();
    runLoopFor(0.1);
    EXPECT_EQ(after, delegate->messages.size());
}

// A template names the method a track replays: only setters the target answers are taken.
TEST_F(AnimationTest, TracksReplayOnlySettersTheTargetAnswers)
{
    struct Row {
        const char* action;
        bool kept;
    };
    // One setter the rectangle has, a name that is not a setter's, a setter's name the rectangle
    // does not answer, and a getter without an argument.
    for (Row row : {Row {"setLineWidth:", true}, Row {"removeChild:", false}, Row {"setNoSuchThing:", false},
                    Row {"lineWidth", false}}) {
        SCOPED_TRACE(row.action);
        NSLogCapture log;
        std::string action = row.action;
        // The key's Object and the track's Target both name Id 3, the rectangle under Pages. The
        // track has two key frames and is otherwise complete, so its action alone decides whether
        // it is kept.
        Ref<QLDocumentInfo> read = readRecord(
            "{ Class = QLDocumentInfo; Id = 1; Vers = 2; Pages = { Class = NSMutableArray; Id = 2; Item0 = { Class = QLRect;"
            " Id = 3; Width = 10; Height = 10; }; }; AnimationManager = { Class = QLAnimationManager; Id = 4; MaxTime = 5;"
            " FrameRate = 20; ObjectDict = { Class = NSMutableDictionary; Id = 5; NonStandardKeyClass = YES;"
            " Key0 = { Class = NSValue; Id = 6; Type = \"@\"; Object = 3; }; Val0 = { Class = NSMutableDictionary; Id = 7;"
            " Key0 = track; Val0 = { Class = QLAnimateMethod; Id = 8; Target = 3; Action = \""
            + action + "\"; DataPointCount = 2; Times0 = 0; Times1 = 1; arg0.0 = 1; arg1.0 = 2; }; }; }; }; }");
        ASSERT_TRUE(read);
        auto& readManager = dynamic_cast<QLAnimationManager&>(*read->animManager());
        // When its one track is dropped the object's entry goes as well, so no empty dictionary is
        // left behind.
        EXPECT_EQ(row.kept ? 1u : 0u, readManager.objectDict()->count());
        EXPECT_EQ(!row.kept, log.contains("cannot play and is dropped"));
    }
}
