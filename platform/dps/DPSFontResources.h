// DPSFontResources: what the PostScript output needs to know of a font beyond its name: the
// encoding its single-byte text is drawn in, and the font program to put in the document when
// the printer's own copy must not be used. The host supplies it (the engine's glyph table and
// Type 1 fonts), so the drawing layer needs nothing of the engine.
#pragma once

#include "platform/dps/DPSEncodingVector.h"
#include "platform/foundation/NSObject.h"

#include <array>
#include <optional>
#include <string_view>

class NSData;

// The metrics of a font in thousandths of its size: the width of each byte code of its
// single-byte text (as re-encoded), and the extent of its glyphs.
struct DPSFontMetrics {
    std::array<float, 256> widths {};
    float ascender = 0;
    float descender = 0;
    float capHeight = 0;
    // llx lly urx ury.
    std::array<float, 4> boundingBox {};
};

class DPSFontResources : public NSObject {
    QL_OBJECT(DPSFontResources, NSObject)
public:
    ~DPSFontResources() override;

    // The encoding the font is re-encoded to; nullptr keeps the font's built-in encoding (as
    // for Symbol). The vector lives as long as the resources.
    virtual const DPSEncodingVector* encodingForFont(std::string_view fontName) const = 0;
    // The Type 1 program (PFA text or PFB segments) to embed; nil when the printer's font is used.
    virtual Ref<NSData> fontProgramForFont(std::string_view fontName) const = 0;
    // Whether a font of that name can be drawn.
    virtual bool hasFont(std::string_view fontName) const = 0;
    // What a screen needs to draw the font itself: its metrics, so that glyphs sit where the
    // text layout measured them, and its Type 1 program. Nothing (nil) when unknown; by default
    // no metrics and the program printing would embed.
    virtual std::optional<DPSFontMetrics> metricsForFont(std::string_view fontName) const;
    virtual Ref<NSData> outlinesForFont(std::string_view fontName) const;

protected:
    DPSFontResources() = default;
    DPSFontResources(const DPSFontResources&) = default;
};
