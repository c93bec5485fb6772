// QLPSFontResources: the fonts of the bundle's PostScript: the engine's Type 1 fonts from the
// framework's resources, re-encoded with its NEXTSTEP glyph table (Symbol and ZapfDingbats keep
// their own codes, as the engine measures them), and embedded when the document asks for it.
#pragma once

#include "platform/dps/DPSEncodingVector.h"
#include "platform/dps/DPSFontResources.h"

#include <string>

class QLPSFontResources final : public DPSFontResources {
    QL_OBJECT(QLPSFontResources, DPSFontResources)
public:
    ~QLPSFontResources() override;

    bool embedsFonts() const { return _embedsFonts; }

    const DPSEncodingVector* encodingForFont(std::string_view fontName) const override;
    // The font's program from the framework when fonts are embedded; nil otherwise, and for a
    // font the framework does not have (the printer's is used).
    Ref<NSData> fontProgramForFont(std::string_view fontName) const override;
    bool hasFont(std::string_view fontName) const override;

protected:
    explicit QLPSFontResources(bool embedsFonts);
    QLPSFontResources(const QLPSFontResources&) = default;

private:
    // "<resources>/Fonts/<name>.font/<name>"; empty for a name that is not one plain component.
    std::string fontProgramPath(std::string_view fontName) const;

    DPSEncodingVector _nextStep;
    bool _embedsFonts;
};
