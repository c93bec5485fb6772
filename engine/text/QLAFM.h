// QLAFM: the metrics of one font, read from the Adobe Font Metrics file in its "<Name>.font"
// folder: header values, widths by byte code, kern pairs, ligature and serif data, and the
// font program in the form the PDF writer embeds. Shared per font name for the whole process.
//
// Text is one byte per character: NEXTSTEP-encoded for every font but "Symbol", which keeps its
// own encoding. Symbol and fonts whose metrics declare a font-specific encoding measure and kern
// by the codes of their metrics file. Fonts are looked up in the folders the host adds (addFontSearchFolder), in the
// order added, and then in the engine framework's "Fonts" folder; never in a user's home folder.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSStringEncoding.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QL_EXPORT QLAFM : public NSObject {
    QL_OBJECT(QLAFM, NSObject)
protected:
    QLAFM();
    QLAFM(const QLAFM&) = default;

public:
    ~QLAFM() override;

    // QLAFM(Lookup): engine/text/QLAFM+Lookup.cpp
    // Adds a folder of "<Name>.font" folders to the search path; the host's folders come before
    // the framework's, so a host can supply fonts the framework lacks.
    static void addFontSearchFolder(const NSString& path);
    // The folders searched, in order.
    static Ref<NSArray> fontSearchPath();
    // The first "<name>.font" folder on the search path that is readable; nil when there is none
    // or the name is not one plain path component.
    static Ref<NSString> findFontDirectoryForFontName(const NSString& name);
    // The shared metrics of the font, cached under its own "FontName" in the engine state (the
    // most recently used stay when unused); nil when the font is not found or its metrics file
    // is unusable.
    static Ref<QLAFM> fontWithName(const NSString& name);
    // The glyph-name table: PostScript glyph name to NEXTSTEP code, read once from the
    // framework's "NSEncoding.plist".
    static Ref<NSDictionary> NextStepEncodingDict();

    // Reads the metrics of a font folder; nil when the file is missing, of a version above 4.1,
    // without a plain "FontName" or with a bad "FontBBox". A kern table whose pair count is wrong
    // raises "Error parsing kern pairs in afm file".
    static Ref<QLAFM> afmWithFontDirectory(const NSString& directory);

    Ref<NSString> fontName() const;
    Ref<NSString> familyName() const;
    Ref<NSString> fontEncodingScheme() const;
    // Every header key of the file with the rest of its line.
    const Ref<NSMutableDictionary>& afmDictionary() const { return _afmDictionary; }
    // Glyph name to code: for a NEXTSTEP-encoded font the glyphs whose code differs from the
    // file's, for Symbol and font-specific fonts every glyph with a code from 0 to 255.
    const Ref<NSMutableDictionary>& encodingdict() const { return _encodingdict; }
    const Ref<NSString>& filePath() const { return _filePath; }

    // Header values as whole numbers (truncated), 0 when absent.
    int ascender() const;
    int descender() const;
    int underlinePosition() const;
    int underlineThickness() const;
    int capHeight() const;
    int xHeight() const;
    // Negative for fonts that slope to the right.
    int italicAngle() const;
    bool isFixedPitch() const;
    bool usesStandardEncoding() const;

    // Font units.
    NSRect fontBBox() const;
    void getMinYMaxY(int* minY, int* maxY) const;
    int height() const { return _maxy - _miny; }
    // Font units by byte code; glyphs the font lacks have the width of the space.
    const std::array<int, 256>& widths() const { return _widths; }
    // 1 for Type 1 outlines, 42 for TrueType outlines in a Type 42 wrapper.
    int fontType() const { return _fontType; }
    bool hasSerifs() const { return _serif; }
    int verticalStemWidth() const { return _vstemwidth; }
    bool hasLigatures() const { return _hasLigatures; }
    NSRange encodingRange() const { return NSMakeRange(0, 256); }
    // NSSymbolStringEncoding for the font named "Symbol", else NSNEXTSTEPStringEncoding.
    NSStringEncoding stringEncoding() const;

    // The kern value of two byte codes in font units; 0 without one.
    int kernPair(unsigned first, unsigned second) const
    {
        if (_kernValues.empty() || first >= 256 || second >= 256)
            return 0;
        // Most pairs have no kern value: their bit answers. Else the bits set before the pair's
        // count its place among the values.
        unsigned word = first << 2 | second >> 6;
        std::uint64_t bit = std::uint64_t {1} << (second & 63);
        std::uint64_t bits = _kernedPairs[word];
        if (!(bits & bit))
            return 0;
        return _kernValues[_kernRanks[word] + bitCount(bits & (bit - 1))];
    }
    // The width of the string in the font's encoding at that size, kerned; characters the
    // encoding lacks add nothing and break the kerning pair.
    float widthOfStringSize(const NSString& string, float size) const;

    // QLAFM(FontFile): engine/text/QLAFM+FontFile.cpp
    // The outline file: the font folder joined with "FontName".
    Ref<NSString> fontFilePath() const;
    // The outline as the PDF writer embeds it, with the lengths of its clear-text, binary and
    // trailing parts (Type 1), or of the whole TrueType data (Type 42).
    Ref<NSData> fontFileWithLength1Length2Length3(int* length1, int* length2, int* length3) const;

private:
    // QLAFM(Reader): engine/text/QLAFM+Reader.cpp
    class Reader;
    friend class Reader;
    // Fills the metrics from the text of the file at the path; false when the file is unusable.
    static bool readMetricsFile(QLAFM& afm, std::string_view text, std::string path);

    // The bits set, counted inline: without a popcnt instruction in the baseline, the
    // standard count becomes a library call.
    static unsigned bitCount(std::uint64_t bits)
    {
        bits -= (bits >> 1) & 0x5555555555555555ULL;
        bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
        bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<unsigned>((bits * 0x0101010101010101ULL) >> 56);
    }
    // A kern pair of two byte codes as the reader finds it: first · 256 + second.
    struct KernPair {
        std::uint16_t codes;
        int value;
    };
    // The kern table of the file's pairs; of pairs of the same codes the last one counts.
    void setKernPairs(std::vector<KernPair> pairs);
    int intHeaderValue(std::string_view key) const;
    // Every text's layout and PDF output asks for these: read from the header once it is
    // complete, looked up in it before.
    void cacheHeaderValues();
    // QLAFM(FontFile)
    // The font type that the outline file declares ("/FontType 1 def"); 1 when it declares none.
    void readFontFile();
    Ref<NSData> type1FontFile(const std::string& text, int* length1, int* length2, int* length3) const;
    Ref<NSData> type42FontFile(const std::string& text, int* length1) const;

    Ref<NSMutableDictionary> _afmDictionary;
    Ref<NSMutableDictionary> _encodingdict;
    // The kern values in the order of their pairs' codes, one small block.
    std::vector<int> _kernValues;
    // One bit per pair of byte codes (first · 256 + second) that has a kern value.
    std::array<std::uint64_t, 1024> _kernedPairs {};
    // Per word of _kernedPairs, the bits set in the words before it.
    std::array<std::uint16_t, 1024> _kernRanks {};
    Ref<NSString> _filePath;
    int _fontType = 1;
    int _minx = 0;
    int _miny = 0;
    int _maxx = 0;
    int _maxy = 0;
    std::array<int, 256> _widths {};
    int _vstemwidth = 100;
    bool _hasLigatures = false;
    bool _serif = false;
    bool _headerCached = false;
    Ref<NSString> _fontName;
    NSStringEncoding _stringEncoding = NSNEXTSTEPStringEncoding;
    int _underlinePosition = 0;
    int _underlineThickness = 0;
};
