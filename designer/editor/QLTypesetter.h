// QLTypesetter: the designer's typesetter of text views: it lays a text out with the engine's own
// line breaker and fonts, so that an edited text breaks its lines and places its glyphs where the
// report prints them. The designer installs it as the kit's default at start.
#pragma once

#include "platform/kit/NSTypesetter.h"

class QLTextLayout;

class QLTypesetter : public NSTypesetter {
    QL_OBJECT(QLTypesetter, NSTypesetter)
public:
    ~QLTypesetter() override;

    // Lines of the width (the text shape's layout width), as many as the text needs. A text the
    // engine cannot lay out (a character no font of it has) falls back to the kit's lines.
    std::vector<NSLineFragment> layoutText(const NSAttributedString& text, float width) override;

protected:
    QLTypesetter();
    QLTypesetter(const QLTypesetter&) = delete;

private:
    // Its own layout: the shared one belongs to the texts being drawn.
    Ref<QLTextLayout> _layout;
};
