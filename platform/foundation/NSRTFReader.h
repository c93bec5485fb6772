// NSRTFReader: reads the part of RTF that data values hold: text, paragraphs, tabs, bold,
// italic, font size and the font and colour tables. Every other control word and every
// ignorable destination is skipped. The attributes are the platform's descriptions of fonts and
// colours, which the engine turns into its own:
//
//   NSRTFFontNameAttribute    NSString: the font table's name for the run's font ("Helvetica")
//   NSRTFFontSizeAttribute    NSNumber: points
//   NSRTFBoldAttribute        NSNumber YES: only on bold runs
//   NSRTFItalicAttribute      NSNumber YES: only on italic runs
//   NSRTFColorAttribute       NSArray of three NSNumbers, red, green and blue from 0 to 1: only
//                             on runs with a colour from the colour table
//
// Text bytes are read as Windows-1252 (the "\ansi" character set); "\'hh" and "\uN" escapes are
// text too.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"

inline constexpr const char* NSRTFFontNameAttribute = "NSRTFFontName";
inline constexpr const char* NSRTFFontSizeAttribute = "NSRTFFontSize";
inline constexpr const char* NSRTFBoldAttribute = "NSRTFBold";
inline constexpr const char* NSRTFItalicAttribute = "NSRTFItalic";
inline constexpr const char* NSRTFColorAttribute = "NSRTFColor";

class QL_EXPORT NSRTFReader final {
public:
    // Groups may nest this deep; deeper data is refused.
    static constexpr int maximumGroupDepth = 100;

    // The text of RTF data; nil when the data does not begin with "{\rtf" or nests too deep.
    // Data that ends before its groups close gives the text read so far.
    static Ref<NSAttributedString> attributedStringWithRTF(const NSData& data);
};
