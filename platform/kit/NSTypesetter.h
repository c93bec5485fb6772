// NSTypesetter: breaks a text storage into lines for a layout manager. The kit's own breaks at
// spaces by the window server's font widths; a host installs another as the default (the
// designer's lays text out with the engine's line breaker, so that it breaks where print does).
#pragma once

#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"

#include <string>
#include <vector>

// Characters of one font and colour on one line.
struct NSGlyphRun {
    // The first character of the run in the storage.
    NSUInteger location = 0;
    // The caret positions from the line's left edge before each character of the run and after
    // its last: one more than the characters the run covers.
    std::vector<float> caretX;
    // What is drawn: the bytes in the font's encoding, from drawX.
    std::string bytes;
    float drawX = 0;
    Ref<NSFont> font;
    Ref<NSColor> color;
    bool underlined = false;

    NSUInteger length() const { return caretX.empty() ? 0 : caretX.size() - 1; }
};

struct NSLineFragment {
    // The characters of the line, the space, tab or newline that ended it included.
    NSRange characterRange{0, 0};
    // From the container's top edge downwards.
    float baseline = 0;
    float ascender = 0;
    // Negative: below the baseline.
    float descender = 0;
    std::vector<NSGlyphRun> runs;
};

class NSTypesetter : public NSObject {
    QL_OBJECT(NSTypesetter, NSObject)
public:
    ~NSTypesetter() override;

    // The lines of the text in the width (from the container's left edge less its padding). An
    // empty line is a line of its own, and a text ending in a newline ends with an empty line
    // (characters from the text's length, none) whose run has no characters: the caret stands on
    // it. An empty text has no line.
    virtual std::vector<NSLineFragment> layoutText(const NSAttributedString& text, float width);

    // The typesetter of new layout managers; the kit's own until a host installs another.
    static Ref<NSTypesetter> defaultTypesetter();
    static void setDefaultTypesetter(Ref<NSTypesetter> typesetter);

protected:
    NSTypesetter() = default;
    NSTypesetter(const NSTypesetter&) = delete;
};
