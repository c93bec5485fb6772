// QLAttributedData: a text converted for layout: one byte per character in the encoding of each
// run's font (NEXTSTEP, or Symbol's own), with the attribute runs kept beside the bytes. Built
// once per layout from an attributed string whose runs carry a font under "NSFont"; the layout
// puts ligature bytes in place of letter pairs.
#pragma once

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"

#include <vector>

class QLAttributedData : public NSObject {
    QL_OBJECT(QLAttributedData, NSObject)
protected:
    // Raises "No font information in string" for a run without a font. A character the run's
    // font cannot encode becomes "?", and the text is logged once with the characters replaced.
    explicit QLAttributedData(const NSAttributedString& string);
    QLAttributedData(const QLAttributedData&) = default;

public:
    ~QLAttributedData() override;

    // Converts another string in place of this one, as the constructor does, keeping the
    // storage: a layout converts one text after another. Raises as the constructor does, which
    // leaves this object unfit for use until it converts a string again.
    void setAttributedString(const NSAttributedString& string);

    NSUInteger length() const { return _characters->length(); }
    const unsigned char* encodedBytes() const { return _characters->bytes(); }
    Ref<NSData> subdataWithRange(NSRange range) const { return _characters->subdataWithRange(range); }
    NSUInteger numAttributes() const { return _runs.size(); }
    // A copy of the run's attributes with the engine font under "NSFont".
    Ref<NSDictionary> attributesAtAttributeIndex(NSUInteger index) const;

    // What layout reads of a run, taken from its attributes when the text is converted.
    struct RunStyle {
        Ref<QLFont> font;
        // The engine versions of "NSParagraphStyle" and "NSColor"; nil when the run has none.
        Ref<QLParagraphStyle> paragraphStyle;
        Ref<QLColor> color;
        // The low byte of "NSUnderline" (a number or a text).
        int underlineStyle = 0;
    };
    const RunStyle& styleAtAttributeIndex(NSUInteger index) const { return _runs[index].style; }

    // The run holding the byte, and its byte range when asked. Raises NSRangeException beyond
    // the end.
    NSUInteger attributeIndexForCharacterIndexRange(NSUInteger index, NSRange* range) const;
    Ref<NSDictionary> attributesAtCharacterIndexRange(NSUInteger index, NSRange* range) const;
    // No lookup by attribute name: always nil.
    Ref<NSObject> attributeAtCharacterIndexLongestRange(const NSString& name, NSUInteger index, NSRange* range) const;

    // Replaces bytes inside one run, which grows or shrinks by the difference; a range reaching
    // past that run raises "Attempt to replace characters with different attributes".
    void replaceCharactersInRangeWithCharactersLength(NSRange range, const unsigned char* characters,
                                                      NSUInteger length);

    // The string without its attachment characters (U+FFFC, U+FFFD); the string itself when it
    // has none.
    static Ref<NSAttributedString> attributedStringByDeletingAttachments(const NSAttributedString& string);

private:
    // Converts the string into the empty text.
    void convert(const NSAttributedString& string);
    // The general steps of that, for any string.
    void convertRuns(const NSAttributedString& string);
    // The same for a string of one run of ASCII characters that the run's font encodes, nearly
    // every text of a report, without the general steps; NO, with nothing added, for any other.
    bool convertASCIIRun(const NSAttributedString& string);

    Ref<NSMutableData> _characters;
    struct Run {
        // In bytes.
        NSUInteger length = 0;
        RunStyle style;
        // The string's own attributes; the copy with the engine font is made when first asked
        // for, which layout never does.
        Ref<NSDictionary> attributes;
        mutable Ref<NSDictionary> engineAttributes;
    };
    std::vector<Run> _runs;
    // The last lookup: the byte asked for, its run and that run's first byte.
    mutable NSUInteger _lastCharIndex = 0;
    mutable NSUInteger _lastAttrIndex = 0;
    mutable NSUInteger _lastStartingPosition = 0;
};
