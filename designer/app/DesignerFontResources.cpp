/*
 * Answers the drawing layer's questions about fonts from the framework's resource folder. The
 * constructor loads one glyph table, which encodingForFont then shares among all fonts but two.
 * Outlines and the existence check go through fontFolder to files on disk, while metrics come from
 * QLAFM and are kept per font name.
 */
#include "designer/app/DesignerFontResources.h"

#include "engine/text/QLAFM.h"
#include "engine/text/QLFrameworkResources.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <filesystem>

DesignerFontResources::DesignerFontResources()
{
    // Without a resource folder or table file the object is still made, with _nextStep left as it
    // was default-constructed.
    Ref<NSString> resources = QLFrameworkResourcesPath();
    if (!resources)
        return;
    Ref<NSData> table = NSData::dataWithContentsOfFile(resources->stringByAppendingPathComponent("NSEncoding.plist")->UTF8String());
    if (!table)
        return;
    try {
        if (auto glyphCodes = ref_cast<NSDictionary>(NSString::stringWithData(*table, NSUTF8StringEncoding)->propertyList()))
            _nextStep = DPSEncodingVector::vectorWithGlyphCodes(*glyphCodes);
    } catch (const NSException&) {
        // A broken table leaves every code without a glyph: text is not drawn, nothing fails.
    }
}

DesignerFontResources::~DesignerFontResources() = default;

std::string DesignerFontResources::fontFolder(std::string_view fontName) const
{
    Ref<NSString> resources = QLFrameworkResourcesPath();
    std::string name(fontName);
    // Only plain PostScript names: a name never reaches outside the Fonts folder.
    if (!resources || name.empty() || name.find('/') != std::string::npos || name.front() == '.')
        return {};
    // "Times-Roman" gives the resource path followed by "/Fonts/Times-Roman.font/". Callers append
    // a file name directly, so the final slash must stay.
    return resources->UTF8String() + "/Fonts/" + name + ".font/";
}

// The pointer refers to a member, so it is valid only as long as this object lives. Null means the
// font's own encoding.
const DPSEncodingVector* DesignerFontResources::encodingForFont(std::string_view fontName) const
{
    // As the engine measures them: these two keep the codes of their own font files.
    return fontName == "Symbol" || fontName == "ZapfDingbats" ? nullptr : &_nextStep;
}

Ref<NSData> DesignerFontResources::fontProgramForFont(std::string_view) const
{
    return nullptr;
}

Ref<NSData> DesignerFontResources::outlinesForFont(std::string_view fontName) const
{
    std::string folder = fontFolder(fontName);
    if (folder.empty())
        return nullptr;
    return NSData::dataWithContentsOfFile(folder + std::string(fontName));
}

// Looks only for the .afm file, so true does not promise that outlinesForFont finds data.
bool DesignerFontResources::hasFont(std::string_view fontName) const
{
    std::string folder = fontFolder(fontName);
    return !folder.empty() && std::filesystem::exists(folder + std::string(fontName) + ".afm");
}

std::optional<DPSFontMetrics> DesignerFontResources::metricsForFont(std::string_view fontName) const
{
    auto found = _metrics.find(fontName);
    if (found != _metrics.end())
        return found->second;
    std::optional<DPSFontMetrics> metrics;
    try {
        if (Ref<QLAFM> afm = QLAFM::fontWithName(*NSString::stringWithUTF8String(fontName))) {
            DPSFontMetrics made;
            for (std::size_t code = 0; code < 256; ++code)
                made.widths[code] = static_cast<float>(afm->widths()[code]);
            made.ascender = static_cast<float>(afm->ascender());
            made.descender = static_cast<float>(afm->descender());
            made.capHeight = static_cast<float>(afm->capHeight());
            NSRect box = afm->fontBBox();
            // Turns origin and size into two corners: origin -168, -218 with size 1168 by 1116
            // becomes -168, -218, 1000, 898.
            made.boundingBox = {NSMinX(box), NSMinY(box), NSMaxX(box), NSMaxY(box)};
            metrics = made;
        }
    } catch (const NSException&) {
        metrics.reset();
    }
    // Failures are stored too, as an empty optional, so a font without metrics is looked up once
    // and not retried by this object.
    _metrics.emplace(std::string(fontName), metrics);
    return metrics;
}
