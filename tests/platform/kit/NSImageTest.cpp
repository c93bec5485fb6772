// Images registered by name: one picture shared by every view that asks for the name.
#include "platform/kit/NSImage.h"

#include "tests/support/TestSupport.h"

TEST(NSImageTest, ANameBelongsToTheFirstImageThatTakesIt)
{
    Ref<NSString> name = NSString::stringWithUTF8String("NSImageTest-shared");
    EXPECT_FALSE(NSImage::imageNamed(*name));
    Ref<NSImage> first = make<NSImage>(NSMakeSize(10, 10));
    Ref<NSImage> second = make<NSImage>(NSMakeSize(10, 10));
    EXPECT_TRUE(first->setName(*name));
    EXPECT_FALSE(second->setName(*name));
    EXPECT_EQ(first, NSImage::imageNamed(*name));
    // A new name frees the old one.
    EXPECT_TRUE(first->setName(*NSString::stringWithUTF8String("NSImageTest-renamed")));
    EXPECT_FALSE(NSImage::imageNamed(*name));
    EXPECT_TRUE(second->setName(*name));
    EXPECT_EQ(second, NSImage::imageNamed(*name));
}

TEST(NSImageTest, AnImageWithoutARepresentationDrawsNothing)
{
    Ref<NSImage> empty = make<NSImage>(NSMakeSize(10, 10));
    EXPECT_FALSE(empty->compositeToPoint(NSZeroPoint, NSCompositeSourceOver));
}
