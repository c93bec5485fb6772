/*
 * Checks the defaults of the shared print settings, the independence of copies, and the lookup
 * between paper names and sizes. Changes are made on a copy because the shared object lives on for
 * other tests.
 */
#include "platform/kit/NSPrintInfo.h"

#include "tests/platform/kit/KitTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(NSPrintInfoTest, DefaultsAndCopiesOfTheirOwn)
{
    Ref<NSPrintInfo> shared = NSPrintInfo::sharedPrintInfo();
    auto copy = ref_cast<NSPrintInfo>(shared->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(NSMakeSize(612, 792), copy->paperSize());
    EXPECT_EQ(NSPortraitOrientation, copy->orientation());
    EXPECT_TRUE(copy->jobDisposition()->isEqualToString(NSPrintSpoolJob));
    EXPECT_EQ(72, copy->leftMargin());
    EXPECT_EQ(1, copy->copies());
    // No printer name means that no particular printer has been chosen.
    EXPECT_FALSE(copy->printerName());

    copy->setOrientation(NSLandscapeOrientation);
    copy->setPaperName(*"A4"_ns);
    copy->setSavePath("/somewhere/job.ps"_ns.get());
    EXPECT_EQ(NSPortraitOrientation, shared->orientation());
    EXPECT_EQ(NSMakeSize(612, 792), shared->paperSize());
    EXPECT_EQ(NSMakeSize(595, 842), copy->paperSize());
    // The orientation entry alone: the paper keeps its portrait size.
    EXPECT_EQ(NSLandscapeOrientation, copy->orientation());
    // Null removes the path again, so it reads back as null.
    copy->setSavePath(nullptr);
    EXPECT_FALSE(copy->savePath());
    // Asking for zero copies still leaves one.
    copy->setCopies(0);
    EXPECT_EQ(1, copy->copies());
}

TEST(NSPrintInfoTest, PaperNamesAndSizes)
{
    EXPECT_EQ(NSMakeSize(595, 842), NSPrintInfo::sizeForPaperName(*"A4"_ns));
    EXPECT_EQ(NSZeroSize, NSPrintInfo::sizeForPaperName(*"Napkin"_ns));
    // A turned sheet matches the same name, and a small difference is tolerated: 842 x 595.4 is
    // still A4, 595 x 842.
    EXPECT_TRUE(NSPrintInfo::paperNameForSize(NSMakeSize(842, 595.4f))->isEqualToString("A4"));
    EXPECT_TRUE(NSPrintInfo::paperNameForSize(NSMakeSize(612, 792))->isEqualToString("Letter"));
    // A size without a name gives null, whereas an unknown name above gives a zero size.
    EXPECT_FALSE(NSPrintInfo::paperNameForSize(NSMakeSize(300, 200)));
}
