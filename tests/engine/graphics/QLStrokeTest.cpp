/*
 * Checks that strokes are interned by colour object and line width, with a small tolerance on the
 * width. The factory returns an existing stroke while some reference keeps it alive, and its table
 * entry goes with the last one. Reading an archive has to pass through the same table, so equal
 * records, and references to them by id, end up as one object.
 */
#include "engine/graphics/QLStroke.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSPropertyList.h"
#include "tests/support/TestSupport.h"

TEST(QLStrokeTest, EqualValuesShareOneObject)
{
    Ref<QLColor> color = QLColor::redColor();
    Ref<QLStroke> stroke = QLStroke::strokeWithColorLineWidth(color, 1.0f);
    // A width 0.000005 away finds the existing stroke, while 0.0001 away makes a new one. The
    // stroke returned keeps the width it was created with, so a caller may get one that differs
    // slightly from its request.
    EXPECT_EQ(stroke, QLStroke::strokeWithColorLineWidth(color, 1.000005f));
    EXPECT_NE(stroke, QLStroke::strokeWithColorLineWidth(color, 1.0001f));
    EXPECT_FLOAT_EQ(1.0f, stroke->lineWidth());
    EXPECT_EQ(color, stroke->color());
    EXPECT_EQ(stroke, stroke->copy());
}

TEST(QLStrokeTest, DifferentColourObjectsWithEqualComponentsDoNotShare)
{
    // The widths match, but each call to redColor() creates its own colour, and colours compare by
    // identity. Two strokes share only when they are given the same colour object.
    Ref<QLStroke> first = QLStroke::strokeWithColorLineWidth(QLColor::redColor(), 2);
    Ref<QLStroke> second = QLStroke::strokeWithColorLineWidth(QLColor::redColor(), 2);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isEqual(second.get()));
}

TEST(QLStrokeTest, DefaultStrokeIsBlackOfWidthOne)
{
    Ref<QLStroke> stroke = QLStroke::stroke();
    EXPECT_EQ(QLColor::blackColor(), stroke->color());
    EXPECT_FLOAT_EQ(1, stroke->lineWidth());
    EXPECT_EQ(stroke, QLStroke::strokeWithColorLineWidth(QLColor::blackColor(), 1));
}

TEST(QLStrokeTest, TableEmptiesWhenTheLastRefGoes)
{
    // Strokes may already be in the table, so the checks use differences from this count.
    std::size_t before = QLStroke::internedCount();
    {
        // Four requests are not needed to see sharing: stroke and same are one entry and other,
        // with width 4, is the second, hence two more than before.
        Ref<QLColor> color = QLColor::blueColor();
        Ref<QLStroke> stroke = QLStroke::strokeWithColorLineWidth(color, 3);
        Ref<QLStroke> same = QLStroke::strokeWithColorLineWidth(color, 3);
        Ref<QLStroke> other = QLStroke::strokeWithColorLineWidth(color, 4);
        EXPECT_EQ(before + 2, QLStroke::internedCount());
        other = nullptr;
        EXPECT_EQ(before + 1, QLStroke::internedCount());
        // The variable same still refers to this stroke, so the count must not change until the
        // block ends and releases it.
        stroke = nullptr;
        EXPECT_EQ(before + 1, QLStroke::internedCount());
    }
    EXPECT_EQ(before, QLStroke::internedCount());
}

TEST(QLStrokeTest, ArchiveRoundTripGivesAnInternedStroke)
{
    Ref<QLColor> color = QLColor::greenColor();
    // Both strokes use one colour object, so the archive should hold that colour once and refer to
    // it from the second stroke.
    Ref<NSArray> strokes = NSArray::arrayWithObjects(
        {QLStroke::strokeWithColorLineWidth(color, 2.5f), QLStroke::strokeWithColorLineWidth(color, 0.5f)});
    Ref<QLArchiver> archiver = QLArchiver::archiver();
    Ref<NSDictionary> archive = archiver->dictionaryForObject(strokes.get());
    Ref<NSArray> read = ref_cast<NSArray>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    ASSERT_EQ(2u, read->count());
    Ref<QLStroke> first = ref_cast<QLStroke>(read->objectAtIndex(0));
    Ref<QLStroke> second = ref_cast<QLStroke>(read->objectAtIndex(1));
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(2.5f, first->lineWidth());
    EXPECT_FLOAT_EQ(0.5f, second->lineWidth());
    // The colour was written once and read once: both strokes hold the one colour read.
    EXPECT_EQ(first->color(), second->color());
    // Reading creates a new colour, so the strokes read cannot be the ones written, even though
    // those are still alive.
    EXPECT_NE(color, first->color());
    // Asking the factory for the colour just read and the same width must find the stroke made by
    // the reader, which shows that it was entered in the table.
    EXPECT_EQ(first, QLStroke::strokeWithColorLineWidth(first->color(), 2.5f));
}

TEST(QLStrokeTest, EqualRecordsReadAsOneObject)
{
    // Item0 and Item1 are separate records with equal content, and the second names its colour by
    // id 3. Item2 is a bare reference to id 4. That id must stand for the shared stroke the second
    // record resolves to, not for a temporary object made while reading it; otherwise the last
    // comparison fails.
    Ref<NSDictionary> archive = ref_cast<NSDictionary>(ql::propertyListFromString(*NSString::stringWithUTF8String(
        "{ version = 1; Root = { Class = NSArray; Id = 1;"
        "  Item0 = { Class = QLStroke; Id = 2; LineWidth = 2;"
        "            Color = { Class = NSCalibratedRGBColor; Id = 3; Components = \"0 0 1 1\"; }; };"
        "  Item1 = { Class = QLStroke; Id = 4; LineWidth = 2; Color = 3; };"
        "  Item2 = 4; }; }")));
    ASSERT_TRUE(archive);
    Ref<NSArray> read = ref_cast<NSArray>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    ASSERT_EQ(3u, read->count());
    EXPECT_TRUE(ref_cast<QLStroke>(read->objectAtIndex(0)));
    EXPECT_EQ(read->objectAtIndex(0), read->objectAtIndex(1));
    EXPECT_EQ(read->objectAtIndex(0), read->objectAtIndex(2));
}
