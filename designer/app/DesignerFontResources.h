// The fonts the designer draws with: the framework's Type 1 fonts, re-encoded with the
// engine's NEXTSTEP glyph table (Symbol and ZapfDingbats keep their own), measured by the
// engine's font metrics so that glyphs on screen sit where the text layout put them.
#pragma once

#include "platform/dps/DPSFontResources.h"
#include "platform/dps/DPSEncodingVector.h"

#include <map>
#include <string>

class DesignerFontResources final : public DPSFontResources {
    QL_OBJECT(DesignerFontResources, DPSFontResources)
protected:
    DesignerFontResources();
    DesignerFontResources(const DesignerFontResources&) = default;

public:
    ~DesignerFontResources() override;

    const DPSEncodingVector* encodingForFont(std::string_view fontName) const override;
    Ref<NSData> fontProgramForFont(std::string_view fontName) const override;
    bool hasFont(std::string_view fontName) const override;
    std::optional<DPSFontMetrics> metricsForFont(std::string_view fontName) const override;
    Ref<NSData> outlinesForFont(std::string_view fontName) const override;

private:
    std::string fontFolder(std::string_view fontName) const;

    DPSEncodingVector _nextStep;
    mutable std::map<std::string, std::optional<DPSFontMetrics>, std::less<>> _metrics;
};
