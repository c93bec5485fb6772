// Fonts and strings for the text tests: the hand-written fixture fonts (tests/fixtures/text/Fonts)
// are searched before the framework's fonts.
#pragma once

#include "tests/support/TestSupport.h"

#include "engine/text/QLAFM.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSString.h"

#include <initializer_list>
#include <string>
#include <utility>

inline void useFixtureFonts()
{
    static const bool added = [] {
        QLAFM::addFontSearchFolder(*NSString::stringWithUTF8String(fixturePath("text/Fonts")));
        return true;
    }();
    (void)added;
}

inline Ref<QLFont> fixtureFont(const char* name, float size)
{
    useFixtureFonts();
    Ref<QLFont> font = QLFont::fontWithNameSize(*NSString::stringWithUTF8String(name), size);
    EXPECT_TRUE(font) << name;
    return font;
}

// Text in one font with more attributes (name, value).
inline Ref<NSDictionary> textAttributes(const Ref<QLFont>& font,
                                        std::initializer_list<std::pair<const char*, Ref<NSObject>>> more = {})
{
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(font, "NSFont");
    for (const auto& [name, value] : more)
        attributes->setObjectForKey(value, name);
    return attributes;
}

// Runs of UTF-8 text with their attributes, one after another.
inline Ref<NSAttributedString> attributedText(std::initializer_list<std::pair<std::string, Ref<NSDictionary>>> runs)
{
    Ref<NSMutableAttributedString> text = make<NSMutableAttributedString>();
    for (const auto& [characters, attributes] : runs)
        text->appendAttributedString(
            *NSAttributedString::attributedStringWithString(*NSString::stringWithUTF8String(characters), attributes));
    return text;
}
