/*
 * Finds font programs in the framework's resources folder and supplies the encoding used with
 * them. The constructor loads the glyph table once, and the later queries only read it. Both file
 * queries go through fontProgramPath, which refuses unsuitable names with an empty path.
 */
#include "postscript/QLPSFontResources.h"

#include "engine/text/QLFrameworkResources.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString.h"

#include <filesystem>

QLPSFontResources::QLPSFontResources(bool embedsFonts) : _embedsFonts(embedsFonts)
{
    Ref<NSString> resources = QLFrameworkResourcesPath();
    Ref<NSData> table = resources
        ? NSData::dataWithContentsOfFile(resources->stringByAppendingPathComponent("NSEncoding.plist")->UTF8String())
        : nullptr;
    // Printing goes on without the table: _nextStep keeps its default value, and encodingForFont
    // still hands out its address.
    if (!table) {
        NSLog("The glyph-name table NSEncoding.plist is missing: text is printed in the fonts' own encodings");
        return;
    }
    try {
        if (auto glyphCodes = ref_cast<NSDictionary>(NSString::stringWithData(*table, NSUTF8StringEncoding)->propertyList()))
            _nextStep = DPSEncodingVector::vectorWithGlyphCodes(*glyphCodes);
    } catch (const NSException& exception) {
        NSLog("The glyph-name table NSEncoding.plist cannot be read: %s", exception.reason());
    }
}

QLPSFontResources::~QLPSFontResources() = default;

std::string QLPSFontResources::fontProgramPath(std::string_view fontName) const
{
    Ref<NSString> resources = QLFrameworkResourcesPath();
    std::string name(fontName);
    // Only plain PostScript names: a name never reaches outside the Fonts folder.
    if (!resources || name.empty() || name.find('/') != std::string::npos || name.front() == '.'
        || name.find('\0') != std::string::npos)
        return {};
    // For "Times-Roman" this gives "<resources>/Fonts/Times-Roman.font/Times-Roman".
    return resources->UTF8String() + "/Fonts/" + name + ".font/" + name;
}

const DPSEncodingVector* QLPSFontResources::encodingForFont(std::string_view fontName) const
{
    // The pointer leads into this object, so it must not be used after the object is gone.
    return fontName == "Symbol" || fontName == "ZapfDingbats" ? nullptr : &_nextStep;
}

Ref<NSData> QLPSFontResources::fontProgramForFont(std::string_view fontName) const
{
    std::string path = fontProgramPath(fontName);
    if (!_embedsFonts || path.empty())
        return nullptr;
    return NSData::dataWithContentsOfFile(path);
}

bool QLPSFontResources::hasFont(std::string_view fontName) const
{
    // Embedding plays no part here: the answer is true for a font file that exists even when
    // fontProgramForFont gives null because fonts are not embedded.
    std::string path = fontProgramPath(fontName);
    return !path.empty() && std::filesystem::exists(path);
}
