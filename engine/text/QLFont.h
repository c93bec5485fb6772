// QLFont: a font at a point size: its metrics (QLAFM) and the widths of its 256 byte codes
// scaled to that size. Fonts are shared per name and size under the key "%@ %.3f pt. [] (-1)",
// which is also the form of the window system's font description; the engine state keeps the most
// recently used alive when unused (QLEngineState).
#pragma once

#include "engine/archive/QLArchiving.h"
#include "engine/text/QLAFM.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <array>

class QLArchiver;

class QL_EXPORT QLFont : public NSObject, public QLArchiving {
    QL_OBJECT(QLFont, NSObject)
protected:
    QLFont(Ref<QLAFM> afm, float size);
    QLFont(const QLFont&) = default;

public:
    ~QLFont() override;
    // Registers "newWithArchiver:" (a font record reads as the shared font of its "Name" and
    // "Size") and "nonAppKitVersion".
    static void setUpClass(Class& record);

    // The shared font; nil when its metrics cannot be found or read.
    static Ref<QLFont> fontWithNameSize(const NSString& name, float size);
    static Ref<NSString> keyForFontNameSize(const NSString& name, float size);
    // The font a key names ("Helvetica 12.000 pt. [] (-1)", also within double quotes); nil when
    // the key has another form or the font cannot be found.
    static Ref<QLFont> fontWithKey(const NSString& key);

    // Metrics scaled to the point size.
    float height() const;
    float ascender() const;
    float descender() const;
    float underlinePosition() const;
    float underlineThickness() const;
    NSRect fontBBox() const;
    float kernPair(unsigned first, unsigned second) const;
    // Whole points enclosing the font's bounding box vertically.
    void getMinYMaxY(float* minY, float* maxY) const;
    float afmConversionFactor() const { return _pointsize / 1000; }
    float pointSize() const { return _pointsize; }
    // Points by byte code.
    const std::array<float, 256>& widths() const { return _widths; }
    const Ref<QLAFM>& AFMFile() const { return _afm; }

    const Ref<NSMutableDictionary>& afmDictionary() const { return _afm->afmDictionary(); }
    Ref<NSString> fontName() const { return _afm->fontName(); }
    Ref<NSString> familyName() const { return _afm->familyName(); }
    int fontType() const { return _afm->fontType(); }
    bool hasSerifs() const { return _afm->hasSerifs(); }
    bool hasLigatures() const { return _afm->hasLigatures(); }
    NSRange encodingRange() const { return _afm->encodingRange(); }
    NSStringEncoding stringEncoding() const { return _afm->stringEncoding(); }
    Ref<QLFont> nonAppKitVersion() const { return Ref<QLFont>(const_cast<QLFont*>(this)); }

    // The designer's font record: class "NSFont" with "Name" and "Size", which both the
    // designer and the engine read.
    void writeToArchiver(QLArchiver& archiver) override;

    // The font key.
    Ref<NSString> description() const override;
    // Fonts are shared values: a copy is the font itself.
    Ref<NSObject> copyWithZone() const override;

private:
    static Ref<QLFont> newWithArchiver(QLArchiver& archiver);

    Ref<QLAFM> _afm;
    float _pointsize;
    std::array<float, 256> _widths {};
};
