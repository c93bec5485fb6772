// DPSEncodingVector: the glyph name drawn for each of the 256 byte codes of single-byte text.
// Fonts are re-encoded with it, so that the bytes the text layout produced show the glyphs it
// measured. Made from a table of glyph names to codes, such as the engine's "NSEncoding.plist".
#pragma once

#include <array>
#include <string>
#include <string_view>

class NSDictionary;

class DPSEncodingVector {
public:
    // Every code shows ".notdef".
    DPSEncodingVector();

    // From glyph name to code (a number or its decimal text). Entries whose code is not 0-255 or
    // whose name is not a plain PostScript name are left out; when two names share a code the
    // one first in sorted order wins, so the result does not depend on the table's order.
    static DPSEncodingVector vectorWithGlyphCodes(const NSDictionary& glyphCodes);

    const std::string& glyphNameForCode(unsigned char code) const { return _names[code]; }
    // NO (and nothing changes) for a name that is not a plain PostScript name.
    bool setGlyphNameForCode(std::string_view name, unsigned char code);

    friend bool operator==(const DPSEncodingVector&, const DPSEncodingVector&) = default;

private:
    std::array<std::string, 256> _names;
};
