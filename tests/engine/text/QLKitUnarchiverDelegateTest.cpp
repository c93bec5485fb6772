/*
 * Checks the delegate that lets archives naming window system classes be read as the engine's own
 * classes. The mapping is asked for directly and by selector, then the archiver is checked to use
 * this delegate, and last the classes it leads to are checked to be registered and archivable.
 */
#include "engine/text/QLKitUnarchiverDelegate.h"

#include "tests/support/TestSupport.h"

#include "engine/archive/QLArchiver.h"
#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextContainer.h"
#include "engine/text/QLTextTab.h"
#include "platform/foundation/NSDictionary.h"

TEST(QLKitUnarchiverDelegateTest, MapsWindowSystemClassesToTheEngines)
{
    struct Row {
        const char* name;
        Class* record;
    };
    // The many colour classes all map to one engine class, and a mutable paragraph style to the
    // same class as the plain one. A null record means no replacement: NSString and QLFont are
    // read under their own names.
    const Row rows[] = {
        {"NSFont", QLFont::staticClass()},
        {"NSColor", QLColor::staticClass()},
        {"NSCachedRGBColor", QLColor::staticClass()},
        {"NSCachedWhiteColor", QLColor::staticClass()},
        {"NSCalibratedRGBColor", QLColor::staticClass()},
        {"NSCalibratedWhiteColor", QLColor::staticClass()},
        {"NSCatalogColor", QLColor::staticClass()},
        {"NSDeviceCMYKColor", QLColor::staticClass()},
        {"NSDeviceRGBColor", QLColor::staticClass()},
        {"NSDeviceWhiteColor", QLColor::staticClass()},
        {"NSDynamicSystemColor", QLColor::staticClass()},
        {"NSParagraphStyle", QLParagraphStyle::staticClass()},
        {"NSMutableParagraphStyle", QLParagraphStyle::staticClass()},
        {"NSTextTab", QLTextTab::staticClass()},
        {"NSAttributeDictionary", NSDictionary::staticClass()},
        {"NSString", nullptr},
        {"QLFont", nullptr},
    };
    Ref<QLKitUnarchiverDelegate> delegate = make<QLKitUnarchiverDelegate>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<NSString> name = NSString::stringWithUTF8String(row.name);
        EXPECT_EQ(row.record, delegate->alternateClassForClassName(*name));
        // By selector the answer is the name of the class as a string, not the class, and nil
        // where there is no replacement. Both forms must agree for each row.
        Value answer = delegate->performSelector(SEL("alternateClassForClassName:"), name);
        Ref<NSString> className = ref_cast<NSString>(answer.objectValue());
        EXPECT_EQ(row.record != nullptr, static_cast<bool>(className));
        // The name is read only when both sides have one; a mismatch was already reported by the
        // check above.
        if (row.record && className) {
            EXPECT_EQ(row.record->name(), className->UTF8String());
        }
    }
}

TEST(QLKitUnarchiverDelegateTest, TheArchiverUsesIt)
{
    EXPECT_TRUE(dynamic_cast<QLKitUnarchiverDelegate*>(QLArchiver::archiver()->delegate()));
}

TEST(QLKitUnarchiverDelegateTest, TextClassesAreRegisteredByName)
{
    // Archives name classes by text, so a class that is not registered under its name could not be
    // found from a record.
    for (const char* name : {"QLAFM", "QLAttributedData", "QLFont", "QLKitUnarchiverDelegate", "QLParagraphStyle",
                             "QLTextContainer", "QLTextLayout", "QLTextTab"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(NSClassFromString(name));
    }
    for (Class* record : {QLFont::staticClass(), QLParagraphStyle::staticClass(), QLTextContainer::staticClass(),
                          QLTextTab::staticClass()})
        EXPECT_TRUE(QLArchiver::isArchivableClass(record)) << record->name();
}
