/*
 * Answers the font questions of PostScript output from the build's framework resources. The glyph
 * table is loaded once, in the constructor; font programs are read from disk at each request, and
 * only for names given to embedFont beforehand.
 */
#include "tests/support/TestFontResources.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSString.h"

#include <filesystem>
#include <stdexcept>

namespace {

std::string fontProgramPath(std::string_view fontName)
{
    std::string name(fontName);
    // Helvetica gives Fonts/Helvetica.font/Helvetica: the program file carries the folder's name
    // without the extension.
    return std::string(QL_FRAMEWORK_RESOURCES) + "/Fonts/" + name + ".font/" + name;
}

} // namespace

TestFontResources::TestFontResources()
{
    Ref<NSData> table = NSData::dataWithContentsOfFile(std::string(QL_FRAMEWORK_RESOURCES) + "/NSEncoding.plist");
    if (!table)
        throw std::runtime_error("the glyph-name table is missing: build ql_encoding_table");
    auto glyphCodes = ref_cast<NSDictionary>(NSString::stringWithData(*table, NSUTF8StringEncoding)->propertyList());
    _nextStep = DPSEncodingVector::vectorWithGlyphCodes(*glyphCodes);
}

TestFontResources::~TestFontResources() = default;

const DPSEncodingVector* TestFontResources::encodingForFont(std::string_view fontName) const
{
    // As the engine measures them: these two keep the codes of their own font files.
    return fontName == "Symbol" || fontName == "ZapfDingbats" ? nullptr : &_nextStep;
}

Ref<NSData> TestFontResources::fontProgramForFont(std::string_view fontName) const
{
    // Null for a font no test asked to embed, even when its file exists; hasFont looks at the disk
    // alone.
    if (!_embedded.contains(fontName))
        return nullptr;
    return NSData::dataWithContentsOfFile(fontProgramPath(fontName));
}

bool TestFontResources::hasFont(std::string_view fontName) const
{
    return std::filesystem::exists(fontProgramPath(fontName));
}
