/*
 * Checks what a change to a QLShape leaves behind: attribute values, messages recorded for undo
 * and animation, redisplay and bounds marks, and the archive record. Tests that count a setter's
 * messages build their shapes before the recorders or the observer, so that setup is not counted.
 * Archive tests go both ways: recordOf writes a shape for keysOf and textOf to inspect, while
 * shapeFromRecordText parses hand-written text and reads it through QLArchiver. In that text an
 * item that is a bare number refers to the object with that Id, which is how shared, cyclic and
 * multiplying trees are built.
 */
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/graphics/QLStroke.h"
#include "engine/graphics/QLTransform.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSLog.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <set>

namespace {

Ref<NSString> string(std::string_view text)
{
    return NSString::stringWithUTF8String(text);
}

// The record an archive writes for the object.
Ref<NSDictionary> recordOf(NSObject& object)
{
    // The archiver returns an enclosing dictionary with the object's own record under Root, the
    // same layout that shapeFromRecordText builds as text.
    Ref<NSDictionary> top = QLArchiver::archiver()->dictionaryForObject(&object);
    return ref_cast<NSDictionary>(top->objectForKey("Root"));
}

std::set<std::string> keysOf(const NSDictionary& record)
{
    // A sorted set lets a test compare the exact keys without depending on the dictionary's order.
    // The unchecked cast below relies on the keys being NSString objects.
    std::set<std::string> keys;
    for (const NSDictionary::Entry& entry : record)
        keys.insert(static_cast<NSString&>(*entry.first).UTF8String());
    return keys;
}

std::string textOf(const NSDictionary& record, std::string_view key)
{
    // A missing key and a value that is not a string both end in the placeholder text, because
    // dynamic_cast gives null for either. Numbers in a record are therefore compared as text, such
    // as "36".
    auto* value = dynamic_cast<NSString*>(record.objectForKey(key).get());
    return value ? value->UTF8String() : std::string("<none>");
}

// A shape read from archive text whose root record is the given shape record.
Ref<QLShape> shapeFromRecordText(std::string_view record)
{
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(string(text)->propertyList());
    return ref_cast<QLShape>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

// One setter call with the side effects expected of it. Undo has no flag here because every row
// must record exactly one undo message.
struct SetterRow {
    const char* selector;
    std::function<void(QLShape&)> change;
    bool redisplays;
    bool animates;
    bool marksBounds;
};

} // namespace

TEST(QLShapeTest, NewShapeHasTheDefaultAttributes)
{
    Ref<QLShape> shape = QLShape::shape();
    EXPECT_EQ(NSMakeSize(1, 1), shape->size());
    // Bounds are centred on the shape's own origin, so a size of 1 by 1 starts at -0.5, -0.5.
    EXPECT_EQ(NSMakeRect(-0.5f, -0.5f, 1, 1), shape->bounds());
    EXPECT_EQ(1, shape->scaleX());
    EXPECT_EQ(0, shape->skewY());
    EXPECT_EQ(QLStroke::stroke(), shape->stroke());
    EXPECT_EQ(QLFill::fill(), shape->fill());
    EXPECT_FALSE(shape->drawsFill());
    EXPECT_FALSE(shape->drawsStroke());
    EXPECT_FALSE(shape->leftMarginStretches());
    EXPECT_TRUE(shape->rightMarginStretches());
    EXPECT_FALSE(shape->topMarginStretches());
    EXPECT_TRUE(shape->bottomMarginStretches());
    EXPECT_EQ(3, shape->widthGrowthDirection());
    EXPECT_EQ(3, shape->heightGrowthDirection());
    EXPECT_EQ(0u, shape->childCount());
    EXPECT_EQ(nullptr, shape->parent());
    EXPECT_EQ(nullptr, shape->name());
    EXPECT_TRUE(shape->acceptsChildren());
}

TEST(QLShapeTest, ConstructionRecordsNothing)
{
    // Here the recorders come before the shape, so that a message sent during construction would
    // be caught.
    TestUndoRecorder undo;
    TestAnimationRecorder animation;
    Ref<QLShape> shape = QLShape::shape();
    EXPECT_TRUE(undo.messages().empty());
    EXPECT_TRUE(animation.messages().empty());
}

TEST(QLShapeTest, SettersRecordUndoAnimationRedisplayAndBoundsAsTheirKindRequires)
{
    Ref<QLColor> red = QLColor::redColor();
    // The values differ from those of a new shape, since a guarded setter records nothing for an
    // unchanged value. Location, size, translation and roll also mark the bounds; rotation point,
    // scale and skew animate and redisplay without doing so; stroke and drawsFill only redisplay
    // and record undo.
    const SetterRow rows[] = {
        {"setLocationX:", [](QLShape& s) { s.setLocationX(5); }, true, true, true},
        {"setWidth:", [](QLShape& s) { s.setWidth(5); }, true, true, true},
        {"setTranslationY:", [](QLShape& s) { s.setTranslationY(5); }, true, true, true},
        {"setRoll:", [](QLShape& s) { s.setRoll(30); }, true, true, true},
        {"setPointOfRotationX:", [](QLShape& s) { s.setPointOfRotationX(5); }, true, true, false},
        {"setScaleY:", [](QLShape& s) { s.setScaleY(2); }, true, true, false},
        {"setSkewX:", [](QLShape& s) { s.setSkewX(10); }, true, true, false},
        {"setStroke:", [&](QLShape& s) { s.setStroke(QLStroke::strokeWithColorLineWidth(red, 2)); }, true, false, false},
        {"setDrawsFill:", [](QLShape& s) { s.setDrawsFill(true); }, true, false, false},
        {"setUrl:", [](QLShape& s) { s.setUrl(string("http://x")); }, false, false, false},
        {"setName:", [](QLShape& s) { s.setName(string("Total")); }, false, false, false},
        {"setLeftMarginStretches:", [](QLShape& s) { s.setLeftMarginStretches(true); }, false, false, false},
        {"setWidthGrowthDirection:", [](QLShape& s) { s.setWidthGrowthDirection(1); }, false, false, false},
        {"setLocked:", [](QLShape& s) { s.setLocked(true); }, true, false, false},
    };
    for (const SetterRow& row : rows) {
        SCOPED_TRACE(row.selector);
        // A fresh shape keeps one row's value out of the next, and creating it ahead of the
        // recorders keeps the lists below to the one setter call.
        Ref<QLShape> shape = QLShape::shape();
        TestUndoRecorder undo;
        TestAnimationRecorder animation;
        TestShapeObserver marks;
        row.change(*shape);
        // Comparing the whole list also fails if a setter records twice or passes through another
        // setter that records.
        EXPECT_EQ(std::vector<std::string>{row.selector}, undo.selectorNames());
        EXPECT_EQ(row.animates ? std::vector<std::string>{row.selector} : std::vector<std::string>{},
                  animation.selectorNames());
        EXPECT_EQ(row.redisplays ? 1 : 0, marks.displayMarks);
        EXPECT_EQ(row.marksBounds ? 1 : 0, marks.boundsMarks);
    }
}

TEST(QLShapeTest, ReplayingTheRecordedMessagesUndoesAndRedoes)
{
    Ref<QLShape> shape = QLShape::shape();
    Ref<QLStroke> originalStroke = shape->stroke();
    TestUndoRecorder undo;
    shape->setWidth(40);
    shape->setTranslationX(12);
    shape->setSkewY(20);
    shape->setLineWidth(3);
    shape->setName(string("Header"));
    // Four flags change here. With the five messages from the setters above and the one for the
    // growth direction below, that makes ten.
    shape->setEverythingStretches();
    shape->setHeightGrowthDirection(0);
    // Flags already at their new value record nothing: right and bottom margins stretched before.
    ASSERT_EQ(10u, undo.messages().size());
    // An undo message carries the value before the change: the width was 1 when it became 40.
    EXPECT_EQ(1, undo.messages().front().arguments.at(0).floatValue());

    undo.undoAll();
    EXPECT_EQ(1, shape->width());
    EXPECT_EQ(0, shape->translationX());
    EXPECT_EQ(0, shape->skewY());
    // setLineWidth replaces the shape's stroke as a whole, so undoing it must bring back the
    // stroke held at the start, not just its width.
    EXPECT_EQ(originalStroke, shape->stroke());
    EXPECT_EQ(nullptr, shape->name());
    EXPECT_FALSE(shape->leftMarginStretches());
    EXPECT_FALSE(shape->widthStretches());
    EXPECT_TRUE(shape->rightMarginStretches());
    EXPECT_EQ(3, shape->heightGrowthDirection());

    // The replay recorded the inverse again: replaying that redoes.
    undo.undoAll();
    EXPECT_EQ(40, shape->width());
    EXPECT_EQ(12, shape->translationX());
    EXPECT_EQ(20, shape->skewY());
    EXPECT_EQ(3, shape->lineWidth());
    EXPECT_TRUE(shape->name()->isEqualToString("Header"));
    EXPECT_TRUE(shape->leftMarginStretches());
    EXPECT_EQ(0, shape->heightGrowthDirection());
}

TEST(QLShapeTest, EqualityGuardsDifferBySetter)
{
    Ref<QLShape> shape = QLShape::shape();
    TestUndoRecorder undo;
    TestShapeObserver marks;
    // All five calls pass the value that a new shape already has, so their guards must return
    // before anything is recorded or marked.
    shape->setRoll(0);
    shape->setScaleX(1);
    shape->setDrawsStroke(false);
    shape->setStroke(QLStroke::stroke());
    shape->setRightMarginStretches(true);
    EXPECT_TRUE(undo.messages().empty());
    EXPECT_EQ(0, marks.displayMarks);

    // Location, size and translation have no equality guard.
    shape->setLocationX(0);
    EXPECT_EQ(std::vector<std::string>{"setLocationX:"}, undo.selectorNames());
    EXPECT_EQ(1, marks.displayMarks);
    EXPECT_EQ(1, marks.boundsMarks);
}

TEST(QLShapeTest, ChangesReachTheObserverAtTheRootNamingTheChangedShape)
{
    Ref<QLShape> root = QLShape::shape();
    Ref<QLShape> group = QLShape::shape();
    Ref<QLShape> leaf = QLShape::shape();
    root->addChild(group);
    group->addChild(leaf);
    // Created after the tree is built, so marks caused by addChild do not enter the counts.
    TestShapeObserver marks;
    leaf->setWidth(30);
    EXPECT_EQ(root.get(), marks.lastRoot);
    EXPECT_EQ(leaf.get(), marks.lastShape);
    EXPECT_EQ(1, marks.displayMarks);
    EXPECT_EQ(1, marks.boundsMarks);

    // Bounds changes go nowhere while they are disabled; redisplay still does.
    QLShape::disableBoundsChangedNotification();
    leaf->setHeight(30);
    // The switch is static and so not tied to this tree. It is turned on again before the checks,
    // so that other shapes are not left without bounds notification.
    QLShape::enableBoundsChangedNotification();
    EXPECT_EQ(2, marks.displayMarks);
    EXPECT_EQ(1, marks.boundsMarks);
}

TEST(QLShapeTest, LockedShapeIgnoresAllButNameAndLocked)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setLocked(true);
    shape->setLocationX(9);
    shape->setWidth(9);
    // On an unlocked shape 95 degrees would raise. Nothing is raised here, so the lock has to be
    // tested before the value is checked.
    shape->setSkewX(95);
    shape->setDrawsFill(true);
    shape->setColor(QLColor::redColor());
    shape->setUrl(string("http://x"));
    shape->setWidthStretches(true);
    EXPECT_EQ(0, shape->locationX());
    EXPECT_EQ(1, shape->width());
    EXPECT_FALSE(shape->drawsFill());
    EXPECT_EQ(QLFill::fill(), shape->fill());
    EXPECT_EQ(nullptr, shape->url());
    EXPECT_FALSE(shape->widthStretches());

    shape->setName(string("Still named"));
    EXPECT_TRUE(shape->name()->isEqualToString("Still named"));
    // setLocked must work on a locked shape, or a lock could never be lifted. The location set
    // afterwards shows that the other setters work again.
    shape->setLocked(false);
    shape->setLocationX(9);
    EXPECT_EQ(9, shape->locationX());
}

TEST(QLShapeTest, ScaleOfZeroIsStoredAsOneMillionth)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setScaleX(0);
    EXPECT_EQ(0.000001f, shape->scaleX());
    // A scale of zero has no inverse. The tiny stored value keeps the inverse transform
    // computable, where a zero could lead to NaN.
    EXPECT_FALSE(std::isnan(shape->inverseTransform()->a()));
}

TEST(QLShapeTest, SkewOfNinetyDegreesOrNaNRaisesAndChangesNothing)
{
    Ref<QLShape> shape = QLShape::shape();
    TestUndoRecorder undo;
    // The limit applies to the magnitude, so -90 is refused just as 90 would be.
    EXPECT_RAISES(shape->setSkewY(-90), "Invalid Skew value",
                  "Attempt to set skew value greater than or equal to 90 degrees");
    // NaN compares false with every number, so a plain "greater than or equal to 90" test would
    // let it through; it has to be refused as well.
    EXPECT_RAISES(shape->setSkewX(std::numeric_limits<float>::quiet_NaN()), "Invalid Skew value");
    // The value must be checked before the undo message is recorded, or undo would hold a change
    // that never happened.
    EXPECT_TRUE(undo.messages().empty());
    EXPECT_EQ(0, shape->skewY());
    // Just below the limit the value is stored as given, without rounding or clamping.
    shape->setSkewY(89.5f);
    EXPECT_EQ(89.5f, shape->skewY());
}

TEST(QLShapeTest, EmptyUrlAndNameAreStoredAsNil)
{
    Ref<QLShape> shape = QLShape::shape();
    // Both attributes first get real text, so that the nil found below comes from clearing them
    // and not from the defaults.
    shape->setName(string("Name"));
    shape->setUrl(string("http://a"));
    shape->setName(string(""));
    shape->setUrl(string(""));
    EXPECT_EQ(nullptr, shape->name());
    EXPECT_EQ(nullptr, shape->url());
}

TEST(QLShapeTest, SurfaceConveniencesReplaceInternedValuesAndRecordTheNewValueForAnimation)
{
    Ref<QLShape> shape = QLShape::shape();
    Ref<QLColor> red = QLColor::redColor();
    TestAnimationRecorder animation;
    // Sets the style before the colour: setColor must keep the style already in the fill, giving
    // red with style 2. The same holds for the stroke, where setLineWidth must keep the red.
    // setFillStyle is missing from the animation list below because it records no animation.
    shape->setFillStyle(2);
    shape->setColor(red);
    shape->setStrokeColor(red);
    shape->setLineWidth(4);
    EXPECT_EQ(red, shape->color());
    EXPECT_EQ(2, shape->fillStyle());
    EXPECT_EQ(QLFill::fillWithColorStyle(red, 2), shape->fill());
    EXPECT_EQ(QLStroke::strokeWithColorLineWidth(red, 4), shape->stroke());
    EXPECT_EQ((std::vector<std::string>{"setColor:", "setStrokeColor:", "setLineWidth:"}), animation.selectorNames());
    // Animation messages carry the new value, the opposite of undo messages, which carry the old
    // one.
    EXPECT_EQ(red, animation.messages()[0].arguments[0].objectValue());
    EXPECT_EQ(4, animation.messages()[2].arguments[0].floatValue());
}

TEST(QLShapeTest, AttributesCopiedOntoALockedShapeAreOnlyLockedNameAndUrl)
{
    Ref<QLShape> source = QLShape::shape();
    source->setWidth(30);
    source->setName(string("Source"));
    source->setUrl(string("http://source"));
    Ref<QLShape> target = QLShape::shape();
    target->setLocked(true);
    target->setAttributesFromShape(*source);
    // The source's width of 30 is dropped because the target is still locked when the geometry is
    // copied.
    EXPECT_EQ(1, target->width());
    // The source is not locked, so the copy unlocks the target before the URL.
    EXPECT_FALSE(target->locked());
    EXPECT_TRUE(target->url()->isEqualToString("http://source"));
    EXPECT_TRUE(target->name()->isEqualToString("Source"));

    // With a locked source the target stays locked throughout, so its URL setter does nothing. The
    // name still arrives because setName ignores the lock.
    source->setLocked(true);
    Ref<QLShape> lockedTarget = QLShape::shape();
    lockedTarget->setLocked(true);
    lockedTarget->setAttributesFromShape(*source);
    EXPECT_EQ(nullptr, lockedTarget->url());
    EXPECT_TRUE(lockedTarget->name()->isEqualToString("Source"));
}

TEST(QLShapeTest, ShallowCopySharesChildrenAndDeepCopyOwnsThem)
{
    Ref<QLShape> group = QLShape::shape();
    Ref<QLShape> child = QLShape::shape();
    group->addChild(child);
    Ref<QLShape> parent = QLShape::shape();
    parent->addChild(group);

    auto shallow = static_ref_cast<QLShape>(group->copy());
    // The copy refers to the same children, but a child has a single parent pointer, which stays
    // on the original group. Code that walks up from a child of the shallow copy therefore reaches
    // the group, not the copy.
    EXPECT_EQ(group->children(), shallow->children());
    EXPECT_EQ(nullptr, shallow->parent());
    EXPECT_EQ(group.get(), child->parent());

    auto deep = static_ref_cast<QLShape>(group->copyDeep());
    ASSERT_EQ(1u, deep->childCount());
    EXPECT_NE(child.get(), &deep->childAtIndex(0));
    // The deep copy makes new children and points them at itself, leaving the original child with
    // its own parent.
    EXPECT_EQ(deep.get(), deep->childAtIndex(0).parent());
    EXPECT_EQ(group.get(), child->parent());
}

TEST(QLShapeTest, ChildOutlivingItsParentLosesTheParentPointer)
{
    Ref<QLShape> child = QLShape::shape();
    {
        // The parent dies at the end of this block although the child lives on, so a child does
        // not keep its parent alive. The pointer has to be cleared then, or it would dangle.
        Ref<QLShape> parent = QLShape::shape();
        parent->addChild(child);
        EXPECT_EQ(parent.get(), child->parent());
    }
    EXPECT_EQ(nullptr, child->parent());
}

TEST(QLShapeTest, DataSourcesAreCollectedOncePerSubtree)
{
    // Supplies a data source through the virtual dataSource, so that the search can be tested with
    // any object; strings serve here.
    class SourceShape : public QLShape {
        QL_OBJECT(SourceShape, QLShape)
    protected:
        explicit SourceShape(Ref<NSObject> source) : _source(std::move(source)) {}
        SourceShape(const SourceShape&) = default;

    public:
        Ref<NSObject> dataSource() const override { return _source; }

    private:
        Ref<NSObject> _source;
    };
    Ref<NSObject> invoices = string("invoices");
    Ref<NSObject> customers = string("customers");
    Ref<QLShape> page = QLShape::shape();
    Ref<QLShape> group = QLShape::shape();
    page->addChild(make<SourceShape>(invoices));
    page->addChild(group);
    group->addChild(make<SourceShape>(customers));
    group->addChild(make<SourceShape>(invoices));

    Ref<NSMutableArray> sources = NSMutableArray::array();
    // The walk goes depth first in child order: invoices on the page, customers in the group, then
    // invoices again, which is skipped because the array already holds it.
    page->getDataSources(*sources);
    ASSERT_EQ(2u, sources->count());
    EXPECT_EQ(invoices, sources->objectAtIndex(0));
    EXPECT_EQ(customers, sources->objectAtIndex(1));
    EXPECT_EQ(customers, group->childAtIndex(0).findDataSource());
    // The search does not go down into children: both shapes in the group have a source, yet the
    // group itself finds none.
    EXPECT_EQ(nullptr, group->findDataSource());
}

TEST(QLShapeTest, DescriptionNamesClassAndFrame)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setWidth(20);
    shape->setTranslationX(10);
    std::string text = shape->description()->UTF8String();
    EXPECT_EQ(0u, text.find("QLShape <0x"));
    // The frame includes the translation: a width of 20 starts at -10, and moving it by 10 gives
    // 0.00. The height is still 1, so y stays at -0.50.
    EXPECT_NE(std::string::npos, text.find(">  Frame: 0.00 -0.50 20.00 1.00"));
}

// Archive record

TEST(QLShapeTest, NewShapeWritesOnlyItsUnconditionalKeys)
{
    Ref<QLShape> shape = QLShape::shape();
    Ref<NSDictionary> record = recordOf(*shape);
    ASSERT_TRUE(record);
    // Attributes such as scale, skew, stroke and name are left out while they have their default
    // value. Comparing the full set catches a key that is written needlessly as well as one that
    // is lost.
    EXPECT_EQ((std::set<std::string>{"Class", "Id", "Width", "Height", "TransX", "TransY", "StretchAndGrow"}),
              keysOf(*record));
    EXPECT_EQ("QLShape", textOf(*record, "Class"));
    EXPECT_EQ("1", textOf(*record, "Width"));
    EXPECT_EQ("0", textOf(*record, "TransY"));
    EXPECT_EQ("36", textOf(*record, "StretchAndGrow"));
}

TEST(QLShapeTest, EverythingStretchingAndSizingToFitWrites255AndBothDirections)
{
    Ref<QLShape> shape = QLShape::shape();
    shape->setEverythingStretches();
    shape->setWidthSizesToFit(true);
    shape->setHeightSizesToFit(true);
    shape->setHeightGrowthDirection(2);
    Ref<NSDictionary> record = recordOf(*shape);
    // The stretching and sizing flags share one number; with all of them on, the low eight bits
    // are set, which is 255.
    EXPECT_EQ("255", textOf(*record, "StretchAndGrow"));
    // A new shape also has direction 3 but writes no GrowDirX, so the direction keys depend on
    // sizing to fit and not on the value.
    EXPECT_EQ("3", textOf(*record, "GrowDirX"));
    EXPECT_EQ("2", textOf(*record, "GrowDirY"));
}

TEST(QLShapeTest, MissingKeysReadAsTheReadersDefaults)
{
    Ref<QLShape> shape = shapeFromRecordText("{ Class = QLShape; Id = 1; Width = 10; }");
    ASSERT_TRUE(shape);
    EXPECT_EQ(10, shape->width());
    // A missing key does not mean the value of a new shape, whose height is 1 and whose right
    // margin stretches. The writer must therefore write Height and StretchAndGrow even when they
    // are unchanged.
    EXPECT_EQ(0, shape->height());
    EXPECT_EQ(1, shape->scaleX());
    // A shape that does not size to fit reads back with direction 0 and no stretching.
    EXPECT_EQ(0, shape->widthGrowthDirection());
    EXPECT_FALSE(shape->rightMarginStretches());
    EXPECT_EQ(QLStroke::stroke(), shape->stroke());
}

TEST(QLShapeTest, ReadValuesObeyTheSettersLimits)
{
    // The capture must exist before the record is read, since the message is logged during
    // reading.
    NSLogCapture log;
    Ref<QLShape> shape = shapeFromRecordText(
        "{ Class = QLShape; Id = 1; Name = Banner; Sx = 0; Sy = 2; Skx = 95; Sky = -30; }");
    ASSERT_TRUE(shape);
    EXPECT_EQ(0.000001f, shape->scaleX());
    EXPECT_EQ(2, shape->scaleY());
    // Where setSkewX would raise, reading logs the shape's name and the bad value and leaves the
    // skew at 0, so one bad number does not make the whole archive unreadable.
    EXPECT_EQ(0, shape->skewX());
    EXPECT_EQ(-30, shape->skewY());
    EXPECT_TRUE(log.contains("Banner"));
    EXPECT_TRUE(log.contains("95"));
}

TEST(QLShapeTest, OlderChildrenKeyHoldsTheLastDrawnFirst)
{
    Ref<QLShape> shape = shapeFromRecordText(
        "{ Class = QLShape; Id = 1; Children = { Class = NSArray; Id = 2;"
        " Item0 = { Class = QLShape; Id = 3; Name = A; };"
        " Item1 = { Class = QLShape; Id = 4; Name = B; };"
        " Item2 = { Class = QLShape; Id = 5; Name = C; }; }; }");
    ASSERT_TRUE(shape);
    // Under the key Children the order is reversed on reading: A, B, C becomes C, B, A. Children2,
    // used in the tests below, keeps the order as written.
    ASSERT_EQ(3u, shape->childCount());
    EXPECT_TRUE(shape->childAtIndex(0).name()->isEqualToString("C"));
    EXPECT_TRUE(shape->childAtIndex(2).name()->isEqualToString("A"));
    EXPECT_EQ(shape.get(), shape->childAtIndex(1).parent());
}

TEST(QLShapeTest, ArchiveWhoseChildrenReferToTheirAncestorIsRefused)
{
    // Shape 1 holds shape 3, whose only child is a reference back to 1. Accepting it would make a
    // shape its own ancestor, and a walk through the tree would not end.
    EXPECT_RAISES(shapeFromRecordText("{ Class = QLShape; Id = 1; Children2 = { Class = NSArray; Id = 2;"
                                      " Item0 = { Class = QLShape; Id = 3; Children2 = { Class = NSArray; Id = 4;"
                                      " Item0 = 1; }; }; }; }"),
                  NSGenericException, "Archive (data) holds a collection that contains an object enclosing it (Id 1)");
}

TEST(QLShapeTest, ArchiveNestingShapesTooDeeplyIsRefused)
{
    // Builds a chain of the given number of shapes from the innermost outwards. Level n uses Id 2n
    // for the shape and 2n + 1 for its array, so level 2 has 4 and 5 and no Id clashes with the
    // innermost 1.
    auto nested = [](int depth) {
        std::string record = "{ Class = QLShape; Id = 1; }";
        for (int level = 2; level <= depth; ++level)
            record = "{ Class = QLShape; Id = " + std::to_string(level * 2) + "; Children2 = { Class = NSArray; Id = "
                + std::to_string(level * 2 + 1) + "; Item0 = " + record + "; }; }";
        return record;
    };
    // Tests both sides of the limit: the maximum depth itself still reads, one level more raises.
    EXPECT_TRUE(shapeFromRecordText(nested(QLShape::maximumTreeDepth)));
    EXPECT_RAISES(shapeFromRecordText(nested(QLShape::maximumTreeDepth + 1)), NSGenericException,
                  formatText("Archive: shapes are nested deeper than %d levels", QLShape::maximumTreeDepth));
}

TEST(QLShapeTest, AShapeListedUnderTwoParentsIsReadAsACopy)
{
    const char* const records[] = {
        // Twice in one children array.
        "{ Class = QLShape; Id = 1; Children2 = { Class = NSArray; Id = 2;"
        " Item0 = { Class = QLShape; Id = 3; Name = shared; }; Item1 = 3; }; }",
        // Under a second parent, as a grandchild first.
        "{ Class = QLShape; Id = 1; Children2 = { Class = NSArray; Id = 2;"
        " Item0 = { Class = QLShape; Id = 3; Children2 = { Class = NSArray; Id = 4; Item0 = { Class = QLShape; Id = 5; Name = shared; }; }; };"
        " Item1 = 5; }; }",
    };
    for (const char* record : records) {
        SCOPED_TRACE(record);
        Ref<QLShape> root = shapeFromRecordText(record);
        ASSERT_TRUE(root);
        ASSERT_EQ(2u, root->childCount());
        QLShape& second = root->childAtIndex(1);
        EXPECT_TRUE(second.name()->isEqualToString("shared"));
        EXPECT_EQ(root.get(), second.parent());
        // In the first record the shared shape is child 0 itself; in the second it is the first
        // child of child 0. Whether child 0 has children tells the two apart.
        QLShape& first = root->childAtIndex(0).childCount() ? root->childAtIndex(0).childAtIndex(0) : root->childAtIndex(0);
        EXPECT_TRUE(first.name()->isEqualToString("shared"));
        // A shape has one parent pointer, so two places in the tree need two objects, each with
        // its own parent.
        EXPECT_NE(&first, &second);
        EXPECT_TRUE(first.parent());
    }
}

TEST(QLShapeTest, ShapesListedAgainOnEveryLevelAreRefusedBeforeTheyMultiply)
{
    // Each level lists the level below twice: 2^40 shapes if every place got a copy.
    std::string record = "{ Class = QLShape; Id = 1; }";
    // The text grows by one short record per level, while the number of places doubles. Item1
    // names the shape one level down: Id 1 at level 1, Id 11 at level 2, Id 21 at level 3.
    for (int level = 1; level <= 40; ++level) {
        record = "{ Class = QLShape; Id = " + std::to_string(level * 10 + 1) + "; Children2 = { Class = NSArray; Id = "
            + std::to_string(level * 10 + 2) + "; Item0 = " + record + "; Item1 = " + std::to_string(level == 1 ? 1 : (level - 1) * 10 + 1)
            + "; }; }";
    }
    // The limit must stop the reading while it is under way, since finishing the copies first
    // would exhaust memory.
    EXPECT_RAISES(shapeFromRecordText(record), NSGenericException,
                  "Archive (data) lists its objects again so often that reading makes more than 20000 copies");
}

TEST(QLShapeTest, ShapeWithAttributesIsThePlainShapeTheSettersWouldMake)
{
    Ref<QLShape> rich = QLShape::shape();
    rich->setBounds(NSMakeRect(5, 6, 70, 80));
    rich->setTranslationX(3);
    rich->setTranslationY(4);
    rich->setRoll(15);
    rich->setPointOfRotationX(1);
    rich->setPointOfRotationY(2);
    rich->setScaleX(2);
    rich->setScaleY(0.5f);
    rich->setSkewX(10);
    rich->setSkewY(-20);
    rich->setColor(QLColor::redColor());
    rich->setFillStyle(2);
    rich->setStrokeColor(QLColor::redColor());
    rich->setLineWidth(3);
    rich->setDrawsFill(true);
    rich->setDrawsStroke(true);
    rich->setEverythingStretches();
    rich->setWidthSizesToFit(true);
    rich->setHeightSizesToFit(true);
    rich->setWidthGrowthDirection(1);
    rich->setHeightGrowthDirection(2);
    rich->setSizesToFitChildren(true);
    rich->setUrl(string("http://rich"));
    rich->setName(string("Rich"));
    rich->addChild(QLShape::shape());
    // Locking comes after the other setters, which a locked shape would ignore.
    rich->setLocked(true);
    Ref<QLShape> parent = QLShape::shape();
    parent->addChild(rich);
    struct Row {
        const char* description;
        Ref<QLShape> source;
    };
    const Row rows[] = {
        {"every attribute, locked, with a child and a parent", rich},
        {"a text", make<QLText>()},
        // Values only an archive holds, which the setters change.
        {"zero scales, empty URL and name",
         shapeFromRecordText("{ Class = QLShape; Id = 1; Width = 10; Sx = 0; Sy = 0; Url = \"\"; Name = \"\"; }")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        ASSERT_TRUE(row.source);
        // The shape filled by setAttributesFromShape is the reference that shapeWithAttributes has
        // to match, including the locked state.
        Ref<QLShape> bySetters = QLShape::shape();
        bySetters->setAttributesFromShape(*row.source);
        Ref<QLShape> made = row.source->shapeWithAttributes();
        // The result is a plain QLShape even when the source is a QLText.
        EXPECT_EQ(QLShape::staticClass(), made->classObject());
        EXPECT_EQ(0u, made->childCount());
        EXPECT_EQ(nullptr, made->parent());
        // Comparing archive records checks all written attributes at once, so an attribute that
        // one of the two ways forgets shows up as a difference.
        EXPECT_TRUE(recordOf(*bySetters)->isEqualToDictionary(*recordOf(*made)));
    }
    // Making the plain shape must not take the child from the source or detach the source from its
    // parent.
    EXPECT_EQ(1u, rich->childCount());
    EXPECT_EQ(parent.get(), rich->parent());
}
