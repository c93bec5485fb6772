#include "platform/dps/DPSFontResources.h"

#include "platform/foundation/NSData.h"

DPSFontResources::~DPSFontResources() = default;

std::optional<DPSFontMetrics> DPSFontResources::metricsForFont(std::string_view) const
{
    return std::nullopt;
}

Ref<NSData> DPSFontResources::outlinesForFont(std::string_view fontName) const
{
    return fontProgramForFont(fontName);
}
