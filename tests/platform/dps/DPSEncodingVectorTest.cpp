#include "platform/dps/DPSEncodingVector.h"

#include "tests/support/TestSupport.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

TEST(DPSEncodingVectorTest, GlyphCodesFillTheVector)
{
    Ref<NSDictionary> table = NSDictionary::dictionaryWithKeysAndObjects({
        {"A"_ns, "65"_ns},
        {"AE"_ns, NSNumber::numberWithInt(225)},
        // Two names for one code: the first in sorted order keeps it.
        {"grave"_ns, "96"_ns},
        {"agrave"_ns, "96"_ns},
        // Left out: a code out of range, a name PostScript cannot hold, text that is no number.
        {"big"_ns, "256"_ns},
        {"bad/name"_ns, "66"_ns},
        {"word"_ns, "six"_ns},
    });
    DPSEncodingVector vector = DPSEncodingVector::vectorWithGlyphCodes(*table);
    EXPECT_EQ("A", vector.glyphNameForCode(65));
    EXPECT_EQ("AE", vector.glyphNameForCode(225));
    EXPECT_EQ("agrave", vector.glyphNameForCode(96));
    EXPECT_EQ(".notdef", vector.glyphNameForCode(66));
    EXPECT_EQ(".notdef", vector.glyphNameForCode(0));
}
