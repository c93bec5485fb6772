/*
 * Checks where an image's type comes from and what its archive record holds: image data answers
 * for the type once it is present, and a type set by hand stands in until then. One helper turns
 * an object into its record, the other turns property-list text into an image, so writing and
 * reading are tested apart.
 */
#include "engine/model/QLImage.h"

#include "engine/archive/QLArchiver.h"
#include "engine/images/QLImageData.h"
#include "tests/engine/model/ModelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

Ref<NSDictionary> recordOf(NSObject& object)
{
    // The archiver's dictionary is a wrapper; the object's own keys sit one level down, under
    // Root.
    Ref<NSDictionary> top = QLArchiver::archiver()->dictionaryForObject(&object);
    return ref_cast<NSDictionary>(top->objectForKey("Root"));
}

Ref<QLImage> imageFromRecordText(std::string_view record)
{
    std::string text = "{ version = 1; Root = " + std::string(record) + "; }";
    Ref<NSDictionary> top = ref_cast<NSDictionary>(NSString::stringWithUTF8String(text)->propertyList());
    return ref_cast<QLImage>(QLArchiver::archiver()->readObjectFromDictionary(*top));
}

} // namespace

TEST(QLImageTest, TypeComesFromTheImageDataWhenThereIsSome)
{
    Ref<QLImage> image = make<QLImage>();
    EXPECT_EQ(1, image->pageNumber());
    image->setType("jpg"_ns);
    EXPECT_TRUE(image->type()->isEqualToString("jpg"));
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes("bytes"), *"logo"_ns, *"tiff"_ns));
    EXPECT_TRUE(image->type()->isEqualToString("tiff"));
}

TEST(QLImageTest, RecordHoldsEitherTheImageDataOrTheExpectedType)
{
    Ref<QLImage> image = make<QLImage>();
    image->setType("gif"_ns);
    image->setPageNumber(3);
    Ref<NSDictionary> record = recordOf(*image);
    EXPECT_TRUE(record->objectForKey("Type"));
    EXPECT_FALSE(record->objectForKey("ImageData"));
    EXPECT_TRUE(record->objectForKey("PageNumber"));
    image->setImageData(QLImageData::imageDataWithDataNameType(NSData::dataWithBytes("bytes"), *"logo"_ns, *"tiff"_ns));
    // The same image is recorded again: "gif" was set earlier, but with data present Type is left
    // out and ImageData takes its place.
    record = recordOf(*image);
    EXPECT_FALSE(record->objectForKey("Type"));
    EXPECT_TRUE(record->objectForKey("ImageData"));
}

TEST(QLImageTest, RecordWithoutPageNumberReadsPageZero)
{
    Ref<QLImage> image = imageFromRecordText("{ Class = QLImage; Width = 10; Height = 10; Name = logo; Type = tiff; }");
    ASSERT_TRUE(image);
    // A new image starts on page 1, yet a record without the key reads as 0, so the starting value
    // does not stand in for a missing key.
    EXPECT_EQ(0, image->pageNumber());
    EXPECT_TRUE(image->name()->isEqualToString("logo"));
    EXPECT_TRUE(image->type()->isEqualToString("tiff"));
    EXPECT_EQ(nullptr, image->imageData());
}
