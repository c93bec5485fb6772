/*
 * Turns the characters of a named font into QPainterPath outlines and advance widths, both in
 * thousandths of the font size. The font's program is opened with FreeType on the first request,
 * and an outline is built by walking the glyph's contours into a path. Fonts, outlines and
 * advances are then kept for later calls, failures included, so a font that could not be opened is
 * not tried again. Widths come from the font's metrics when there are any, else from the loaded
 * glyph.
 */
#include "platform/kit/qt/QtPrivate.h"

#include "platform/dps/DPSEncodingVector.h"
#include "platform/foundation/NSData.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace ql::qt {

namespace {

// FreeType's library handle: one per process, single-threaded by design.
FT_Library library()
{
    static FT_Library handle = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return made;
    }();
    return handle;
}

struct OutlineSink {
    QPainterPath* path;
    double scale;
};

QPointF point(const FT_Vector* vector, double scale)
{
    return QPointF(vector->x * scale, vector->y * scale);
}

int moveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    // FreeType contours are closed without saying so, thus the previous contour is closed when the
    // next one begins; on a path that is still empty this does nothing.
    sink->path->closeSubpath();
    sink->path->moveTo(point(to, sink->scale));
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->lineTo(point(to, sink->scale));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->quadTo(point(control, sink->scale), point(to, sink->scale));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->cubicTo(point(control1, sink->scale), point(control2, sink->scale), point(to, sink->scale));
    return 0;
}

} // namespace

struct GlyphOutlines::Font {
    Ref<NSData> program; // FreeType reads the face from these bytes for as long as it lives
    FT_Face face = nullptr;
    const DPSEncodingVector* encoding = nullptr;
    std::optional<DPSFontMetrics> metrics;
    std::map<unsigned char, QPainterPath> outlines;
    std::map<unsigned char, float> advances;

    // Runs before the members are destroyed, so the face is released while the bytes in program
    // still exist.
    ~Font()
    {
        if (face)
            FT_Done_Face(face);
    }

    // Index 0 means no glyph, and outline() then stores an empty path. Codes go through glyph
    // names when the font has an encoding, else through the charmap selected in font().
    FT_UInt glyphIndex(unsigned char code) const
    {
        if (encoding) {
            const std::string& name = encoding->glyphNameForCode(code);
            return name == ".notdef" ? 0 : FT_Get_Name_Index(face, const_cast<char*>(name.c_str()));
        }
        return FT_Get_Char_Index(face, code);
    }
};

GlyphOutlines::GlyphOutlines(Ref<DPSFontResources> resources) : _resources(std::move(resources))
{
}

GlyphOutlines::~GlyphOutlines() = default;

GlyphOutlines::Font* GlyphOutlines::font(const std::string& fontName)
{
    auto found = _fonts.find(fontName);
    if (found != _fonts.end())
        return found->second.get();
    auto made = std::make_unique<Font>();
    if (_resources && library()) {
        made->program = _resources->outlinesForFont(fontName);
        made->encoding = _resources->encodingForFont(fontName);
        made->metrics = _resources->metricsForFont(fontName);
    }
    if (made->program
        && FT_New_Memory_Face(library(), static_cast<const FT_Byte*>(made->program->bytes()),
                              static_cast<FT_Long>(made->program->length()), 0, &made->face)
               != 0)
        made->face = nullptr;
    // A font with its own encoding is drawn by the codes of its built-in encoding.
    if (made->face && !made->encoding && FT_Select_Charmap(made->face, FT_ENCODING_ADOBE_CUSTOM) != 0)
        FT_Select_Charmap(made->face, FT_ENCODING_ADOBE_STANDARD);
    // The raw pointer stays valid after the move because the map owns the Font through a
    // unique_ptr. An entry whose face is null is stored as well.
    Font* font = made.get();
    _fonts.emplace(fontName, std::move(made));
    return font;
}

const QPainterPath& GlyphOutlines::outline(const std::string& fontName, unsigned char code)
{
    static const QPainterPath empty;
    Font* font = this->font(fontName);
    if (!font->face)
        return empty;
    auto found = font->outlines.find(code);
    if (found != font->outlines.end())
        return found->second;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    FT_UInt index = font->glyphIndex(code);
    if (index != 0 && FT_Load_Glyph(font->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0
        && font->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Funcs functions {moveTo, lineTo, conicTo, cubicTo, 0, 0};
        double unitsPerEm = font->face->units_per_EM > 0 ? font->face->units_per_EM : 1000;
        // Unscaled glyphs are in the font's own units; this brings them to 1000 per em. With 2048
        // units per em an advance of 1024 becomes 500.
        OutlineSink sink {&path, 1000.0 / unitsPerEm};
        FT_Outline_Decompose(&font->face->glyph->outline, &functions, &sink);
        path.closeSubpath();
        font->advances[code] = static_cast<float>(font->face->glyph->advance.x * sink.scale);
    }
    return font->outlines.emplace(code, std::move(path)).first->second;
}

float GlyphOutlines::advance(const std::string& fontName, unsigned char code)
{
    Font* font = this->font(fontName);
    if (font->metrics)
        return font->metrics->widths[code];
    // Called for its side effect: loading the outline records the advance. A missing glyph records
    // none and counts as 0.
    outline(fontName, code);
    auto found = font->advances.find(code);
    return found == font->advances.end() ? 0 : found->second;
}

} // namespace ql::qt
