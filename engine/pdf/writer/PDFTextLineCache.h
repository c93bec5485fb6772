// PDFTextLineCache: the text objects of one-line texts that a file's writer has written, found
// again by the text's string and frame: the cells of a report column repeat few values, and each
// repeat lays out to the same line and the same operators.
#pragma once

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSGeometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class QLText;

namespace ql::pdf {

class PDFTextLineCache {
public:
    // A text object of one line of one run, in the parts that do not depend on the height of the
    // text's frame: the font and colour it selects, the left of its first fragment with the space
    // after it, and the operators from the Td after the baseline's height to "ET". The baseline
    // lies belowTop under the frame's top edge.
    struct Line {
        Ref<QLFont> font;
        Ref<QLColor> colour;
        float belowTop = 0;
        std::string_view left;
        std::string_view tail;
    };

    // What a text's layout and operators depend on: the characters, the attributes of its one
    // run, the frame's left edge and size, and the vertical alignment.
    class Key {
    public:
        // The key of a text laid out from its first character with a short string of one run;
        // NO for any other text, which is laid out every time.
        bool setText(const QLText& text);
        // The text's string, whether or not the key holds.
        const Ref<NSAttributedString>& string() const { return _string; }
        NSRect frame() const { return _frame; }

    private:
        friend class PDFTextLineCache;
        Ref<NSAttributedString> _string;
        const NSDictionary* _attributes = nullptr;
        NSRect _frame;
        int _verticalAlignment = 0;
        std::uint64_t _hash = 0;
    };

    PDFTextLineCache();
    ~PDFTextLineCache();
    PDFTextLineCache(const PDFTextLineCache&) = delete;
    PDFTextLineCache& operator=(const PDFTextLineCache&) = delete;

    // The line written before for the key; NO when there is none. Its parts stay valid until the
    // next remember.
    bool lineForKey(const Key& key, Line& line) const;
    // Keeps the line written for the key's text when a line was written for the same key before
    // and the line is short enough.
    void remember(const Key& key, const Line& line);

private:
    struct Entry;
    // Direct-mapped: a new line takes the place of the one whose key hashed alike.
    static constexpr std::size_t entryCount = 4096;

    // The hashes of keys seen once, by the same places: a line is kept the second time it is
    // written, so that the values a column never repeats (numbers, amounts) take no place.
    static constexpr std::size_t sightingCount = 16384;

    std::unique_ptr<std::array<Entry, entryCount>> _entries;
    std::unique_ptr<std::array<std::uint64_t, sightingCount>> _sightings;
};

} // namespace ql::pdf
