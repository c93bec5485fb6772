/*
 * Installs a QLFont class method that reads a font's name and size from an archiver and returns a
 * usable font or raises.
 */
#include "designer/editor/NSFont+Archiverer.h"

#include "engine/archive/QLArchiver.h"
#include "engine/text/QLFont.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSException.h"
#include "platform/kit/NSPanels.h"

namespace ql {

void registerFontArchiving()
{
    QLFont::staticClass()->addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        // The reference cast throws std::bad_cast if the argument is not a QLArchiver.
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        return Value::ofObject(fontWithArchiver(archiver));
    });
}

Ref<QLFont> fontWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> name = archiver.readNSStringWithName("Name");
    float size = archiver.readFloatWithName("Size");
    // A record without a name takes the same replacement path as an unknown font.
    Ref<QLFont> font = name ? QLFont::fontWithNameSize(*name, size) : nullptr;
    if (!font) {
        NSRunAlertPanel("Font Not Found", formatText("Font %@ not found. Will replace with helvetica.", name), "OK");
        font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), size);
    }
    if (!font)
        NSException::raiseFormat(NSGenericException, "The font Helvetica at size %g cannot be used", size);
    // Done only once the font is settled, so the archiver is given the same object the caller
    // receives, replacement included.
    archiver.rememberObject(font.get());
    return font;
}

} // namespace ql
