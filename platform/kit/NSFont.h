// NSFont: a font of the window system, by PostScript name and point size, shared per name and
// size. Its description is the key form "<name> <size with three decimals> pt. [] (-1)" that
// the engine's fonts also use. Setting it selects it in the current context.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>

class NSFont : public NSObject {
    QL_OBJECT(NSFont, NSObject)
public:
    ~NSFont() override;

    // The shared font; nil for an empty name or one the window server cannot draw. Fonts live
    // for the process; single-threaded by design.
    static Ref<NSFont> fontWithNameSize(const NSString& name, float size);

    // The user's font and the system's: Helvetica at the size (12 for 0).
    static Ref<NSFont> userFontOfSize(float size);
    static Ref<NSFont> systemFontOfSize(float size);
    static Ref<NSFont> boldSystemFontOfSize(float size);

    const Ref<NSString>& fontName() const { return _fontName; }
    float pointSize() const { return _pointSize; }
    // Metrics from the window server's font resources; without them a plain estimate (half a
    // point size per character, ascender 0.75, descender -0.25 of the size).
    float widthOfString(const NSString& string) const;
    float widthOfBytes(std::string_view bytes) const;
    // The encoding the font's codes follow: Symbol for the Symbol font, else NEXTSTEP.
    NSStringEncoding mostCompatibleStringEncoding() const;
    // The string as codes of the font (characters it lacks become "?").
    std::string bytesOfString(const NSString& string) const;
    float ascender() const;
    // Negative: below the baseline.
    float descender() const;
    // The extent of the font's glyphs at its size.
    NSRect boundingRectForFont() const;

    void set() const;

    Ref<NSString> description() const override;
    // Fonts are shared values: a copy is the font itself.
    Ref<NSObject> copyWithZone() const override;

protected:
    NSFont(Ref<NSString> fontName, float pointSize);
    NSFont(const NSFont&) = default;

private:
    Ref<NSString> _fontName;
    // The name as the drawing operators take it, converted once: text selects its font often.
    std::string _fontNameUTF8;
    float _pointSize;
};
