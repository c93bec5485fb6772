// Helpers of the model tests: recorders that stand in for the designer's undo and animation
// managers, a shape that counts its redisplay and bounds marks, and small shape trees.
#pragma once

#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/NSObject.h"

#include <string>
#include <string_view>
#include <vector>

struct RecordedMessage {
    Ref<NSObject> target;
    SEL selector;
    std::vector<Value> arguments;
};

class MessageLog final : public QLMessageRecorder {
public:
    void recordMessage(SEL selector, std::span<const Value> arguments) override;

    Ref<NSObject> target;
    std::vector<RecordedMessage> messages;
};

// Installs itself as undoManager for its lifetime.
class TestUndoRecorder final : public QLUndoRecorder {
public:
    TestUndoRecorder();
    ~TestUndoRecorder();
    TestUndoRecorder(const TestUndoRecorder&) = delete;
    TestUndoRecorder& operator=(const TestUndoRecorder&) = delete;

    QLMessageRecorder* setUndoTarget(NSObject& target) override;
    void disableUndoRegistration() override { ++_disabledCount; }
    void enableUndoRegistration() override { --_disabledCount; }

    std::vector<RecordedMessage>& messages() { return _log.messages; }
    std::vector<std::string> selectorNames() const;
    // Replays the recorded messages newest first, as one undo group, after taking them out of
    // the log: the log then holds what the replay recorded (the redo).
    void undoAll();
    void clear() { _log.messages.clear(); }

private:
    MessageLog _log;
    int _disabledCount = 0;
};

// Installs itself as animManager for its lifetime.
class TestAnimationRecorder final : public QLAnimationRecorder {
public:
    TestAnimationRecorder();
    ~TestAnimationRecorder();
    TestAnimationRecorder(const TestAnimationRecorder&) = delete;
    TestAnimationRecorder& operator=(const TestAnimationRecorder&) = delete;

    QLMessageRecorder* setAnimTarget(NSObject& target) override;
    void setHashArgIndex(int) override {}
    std::vector<RecordedMessage>& messages() { return _log.messages; }
    std::vector<std::string> selectorNames() const;

private:
    MessageLog _log;
};

// Installs itself as shapeObserver for its lifetime and counts the redisplay and bounds marks
// that reach it, with the root and the shape of the last one.
class TestShapeObserver final : public QLShapeObserver {
public:
    TestShapeObserver();
    ~TestShapeObserver();
    TestShapeObserver(const TestShapeObserver&) = delete;
    TestShapeObserver& operator=(const TestShapeObserver&) = delete;

    void shapeNeedsDisplay(QLShape& root, QLShape& shape) override;
    void shapeBoundsChanged(QLShape& root, QLShape& shape) override;
    void shapeWillInsertChild(QLShape&, QLShape&) override {}

    int displayMarks = 0;
    int boundsMarks = 0;
    QLShape* lastRoot = nullptr;
    QLShape* lastShape = nullptr;
};

// A plain shape at the translation with the size.
Ref<QLShape> shapeWithFrame(float translationX, float translationY, float width, float height);
Ref<QLShape> named(Ref<QLShape> shape, std::string_view name);
// The names of the shapes in order; empty for nil.
std::vector<std::string> namesOf(const NSArray* shapes);

// root ─┬─ a ── a1
//       └─ b ── b1
// a is rolled by 30 degrees, b1 scaled by 2 along x.
struct Tree {
    Tree();

    Ref<QLShape> root;
    Ref<QLShape> a;
    Ref<QLShape> a1;
    Ref<QLShape> b;
    Ref<QLShape> b1;
};

// A group 100 x 50 centred on its origin holding a child 30 wide whose left edge is 10 from
// the group's.
struct Group {
    Group();

    Ref<QLShape> group;
    Ref<QLShape> child;
};

// Float comparisons of geometry computed through single-precision transforms.
inline constexpr float geometryTolerance = 0.001f;

#define EXPECT_POINT_NEAR(expected, actual) \
    do { \
        EXPECT_NEAR((expected).x, (actual).x, geometryTolerance); \
        EXPECT_NEAR((expected).y, (actual).y, geometryTolerance); \
    } while (0)

#define EXPECT_RECT_NEAR(expected, actual) \
    do { \
        EXPECT_NEAR((expected).origin.x, (actual).origin.x, geometryTolerance); \
        EXPECT_NEAR((expected).origin.y, (actual).origin.y, geometryTolerance); \
        EXPECT_NEAR((expected).size.width, (actual).size.width, geometryTolerance); \
        EXPECT_NEAR((expected).size.height, (actual).size.height, geometryTolerance); \
    } while (0)
