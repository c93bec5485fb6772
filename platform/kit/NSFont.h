// NSFont: a font of the window system, by PostScript name and point size, shared per name and
// size. Its description is the key form "<name> <size with three decimals> pt. [] (-1)" that
// the engine's fonts also use. Setting it selects it in the current context.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class NSFont : public NSObject {
    QL_OBJECT(NSFont, NSObject)
    template <class T, class... Arguments>
    friend Ref<T> make(Arguments&&... arguments);

public:
    ~NSFont() override;

    // The shared font; nil for an empty name or one the window server cannot draw. Fonts live
    // for the process; single-threaded by design.
    static Ref<NSFont> fontWithNameSize(const NSString& name, float size);

    const Ref<NSString>& fontName() const { return _fontName; }
    float pointSize() const { return _pointSize; }

    void set() const;

    Ref<NSString> description() const override;
    // Fonts are shared values: a copy is the font itself.
    Ref<NSObject> copyWithZone() const override;

protected:
    NSFont(Ref<NSString> fontName, float pointSize);

private:
    Ref<NSString> _fontName;
    float _pointSize;
};
