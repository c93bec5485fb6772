/*
 * Translates class names met in templates by exact comparison, so an unlisted name is left to the
 * archiver. The registered method wraps the public lookup: it takes the class found there and
 * hands back that class's name, since its answer is a string.
 */
#include "engine/text/QLKitUnarchiverDelegate.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "engine/text/QLTextTab.h"
#include "platform/foundation/NSDictionary.h"

#include <string_view>

namespace {

// All of these read as QLColor; a colour class name missing here gets nullptr from the lookup.
constexpr std::string_view kColorClassNames[] = {
    "NSColor",
    "NSCachedRGBColor",
    "NSCachedWhiteColor",
    "NSCalibratedRGBColor",
    "NSCalibratedWhiteColor",
    "NSCatalogColor",
    "NSDeviceCMYKColor",
    "NSDeviceRGBColor",
    "NSDeviceWhiteColor",
    "NSDynamicSystemColor",
};

} // namespace

QLKitUnarchiverDelegate::~QLKitUnarchiverDelegate() = default;

void QLKitUnarchiverDelegate::setUpClass(Class& record)
{
    record.addMethod("alternateClassForClassName:", &QLKitUnarchiverDelegate::alternateClassNameForClassName);
}

Ref<NSString> QLKitUnarchiverDelegate::alternateClassNameForClassName(const Ref<NSString>& className) const
{
    // A nil name is treated like an unknown one.
    Class* alternate = className ? alternateClassForClassName(*className) : nullptr;
    return alternate ? alternate->className() : nullptr;
}

Class* QLKitUnarchiverDelegate::alternateClassForClassName(const NSString& className) const
{
    std::string name = className.UTF8String();
    if (name == "NSFont")
        return QLFont::staticClass();
    for (std::string_view colorName : kColorClassNames) {
        if (name == colorName)
            return QLColor::staticClass();
    }
    if (name == "NSParagraphStyle" || name == "NSMutableParagraphStyle")
        return QLParagraphStyle::staticClass();
    if (name == "NSTextTab")
        return QLTextTab::staticClass();
    // This one maps to the platform's own dictionary, not to an engine class.
    if (name == "NSAttributeDictionary")
        return NSDictionary::staticClass();
    return nullptr;
}
