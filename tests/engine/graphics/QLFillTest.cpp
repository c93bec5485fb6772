/*
 * Checks that fills are interned: asking twice for the same colour, style and image gives one
 * object, so pointer comparison is enough. The factories look up a table whose entries last as
 * long as some reference to the fill. Reading an archive is checked for the style, the colour
 * space and the image, with and without an image.
 */
#include "engine/graphics/QLFill.h"

#include "engine/archive/QLArchiver.h"
#include "engine/images/QLImageData.h"
#include "tests/support/TestSupport.h"

namespace {

// The name and type are fixed, so two images made here differ by their bytes alone.
Ref<QLImageData> someImage(const char* bytes)
{
    return QLImageData::imageDataWithDataNameType(NSData::dataWithBytes(bytes), *NSString::stringWithUTF8String("fill"),
                                                  *NSString::stringWithUTF8String("gif"));
}

}

TEST(QLFillTest, EqualValuesShareOneObject)
{
    Ref<QLColor> color = QLColor::yellowColor();
    Ref<QLImageData> image = someImage("GIF89a");
    Ref<QLFill> fill = QLFill::fillWithColorStyleImageData(color, 2, image);
    EXPECT_EQ(fill, QLFill::fillWithColorStyleImageData(color, 2, image));
    EXPECT_NE(fill, QLFill::fillWithColorStyleImageData(color, 3, image));
    EXPECT_NE(fill, QLFill::fillWithColorStyle(color, 2));
    EXPECT_NE(fill, QLFill::fillWithColorStyleImageData(color, 2, someImage("other bytes")));
    EXPECT_EQ(color, fill->color());
    EXPECT_EQ(2, fill->style());
    EXPECT_EQ(image, fill->imageData());
}

TEST(QLFillTest, DifferentColourObjectsWithEqualComponentsDoNotShare)
{
    // Each redColor() call makes a new colour, and colours have no value equality, so the two
    // fills have different keys. To share a fill, callers must pass the same colour object.
    EXPECT_NE(QLFill::fillWithColorStyle(QLColor::redColor(), 0), QLFill::fillWithColorStyle(QLColor::redColor(), 0));
}

TEST(QLFillTest, DefaultFillIsPlainBlack)
{
    Ref<QLFill> fill = QLFill::fill();
    EXPECT_EQ(QLColor::blackColor(), fill->color());
    EXPECT_EQ(0, fill->style());
    EXPECT_EQ(nullptr, fill->imageData());
    EXPECT_EQ(fill, QLFill::fillWithColorStyle(QLColor::blackColor(), 0));
}

TEST(QLFillTest, TableEmptiesWhenTheLastRefGoes)
{
    // The table outlives a single test and may already hold fills, so counts are compared with
    // this starting value, not with zero.
    std::size_t before = QLFill::internedCount();
    Ref<QLFill> fill = QLFill::fillWithColorStyle(QLColor::cyanColor(), 1);
    EXPECT_EQ(before + 1, QLFill::internedCount());
    Ref<QLFill> shared = fill;
    // Another reference remains, so the entry must stay. Dropping it here would let a later
    // request create a second fill for the same key.
    fill = nullptr;
    EXPECT_EQ(before + 1, QLFill::internedCount());
    shared = nullptr;
    EXPECT_EQ(before, QLFill::internedCount());
}

TEST(QLFillTest, FillWithoutImageWritesNoImageKey)
{
    Ref<QLFill> fill = QLFill::fillWithColorStyle(QLColor::magentaColor(), 4);
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(fill.get());
    Ref<NSDictionary> root = ref_cast<NSDictionary>(archive->objectForKey("Root"));
    ASSERT_TRUE(root);
    // A missing image is left out of the record altogether, and reading has to take the absent key
    // as null.
    EXPECT_EQ(nullptr, root->objectForKey("ImageData"));
    Ref<QLFill> read = ref_cast<QLFill>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    EXPECT_EQ(4, read->style());
    EXPECT_EQ(nullptr, read->imageData());
    EXPECT_STREQ("CalRGB", read->color()->colorSpaceName());
}

TEST(QLFillTest, FillWithImageReadsTheInternedImage)
{
    Ref<QLImageData> image = someImage("texture bytes");
    Ref<QLFill> fill = QLFill::fillWithColorStyleImageData(QLColor::blackColor(), 1, image);
    Ref<NSDictionary> archive = QLArchiver::archiver()->dictionaryForObject(fill.get());
    Ref<QLFill> read = ref_cast<QLFill>(QLArchiver::archiver()->readObjectFromDictionary(*archive));
    ASSERT_TRUE(read);
    // The original image is still alive, so reading equal bytes must find it and not create a
    // second one.
    EXPECT_EQ(image, read->imageData());
}
