// NSString(Quillora), NSString(NSPiggyBackStringSupport), NSString(NonAutoreleasedStrings):
// splitting, searching from an index, temporary file names and substrings.
#include "engine/foundation/NSString+Quillora.h"

#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSProcessInfo.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Blank, comma, tab, blank, newline, blank, carriage return.
constexpr std::u16string_view defaultDelimiters = u" ,\t \n \r";

} // namespace

namespace ql {

// Empty pieces are dropped, so "a, b" cut at the default delimiters gives "a" and "b" although the
// comma and the blank stand side by side.
Ref<NSArray> subStringsDelimitedBy(const NSString& string, const NSString* delimiters)
{
    return subStringsDelimitedByAllowEmptyStrings(string, delimiters, false);
}

// One pass over the text, where start marks the first character of the current piece. "a,,b" cut
// at "," gives "a", "", "b" with allowEmpty and "a", "b" without.
Ref<NSArray> subStringsDelimitedByAllowEmptyStrings(const NSString& string, const NSString* delimiters, bool allowEmpty)
{
    std::u16string_view text = string.characters();
    if (text.empty())
        return nullptr;
    // Only nil selects the defaults. With an empty delimiter string the text is cut at NUL
    // characters and at its end alone.
    std::u16string_view cutters = delimiters ? delimiters->characters() : defaultDelimiters;
    // The end of the text and a NUL character always end a piece.
    auto isDelimiter = [&](char16_t c) { return c == 0 || cutters.find(c) != std::u16string_view::npos; };
    auto pieces = NSMutableArray::array();
    std::size_t start = 0;
    // The loop goes one step past the last character and sees a NUL there, which closes the last
    // piece without extra code after the loop.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        char16_t c = i < text.size() ? text[i] : 0;
        if (!isDelimiter(c))
            continue;
        // An empty piece also arises at the very end: "a," with allowEmpty gives "a" and "".
        // Without allowEmpty, a text of nothing but delimiters gives an empty array, not nil.
        if (i > start)
            pieces->addObject(NSString::stringWithCharacters(text.substr(start, i - start)));
        else if (allowEmpty)
            pieces->addObject(NSString::string());
        start = i + 1;
    }
    return pieces;
}

NSRange rangeOfStringStartFromIndex(const NSString& string, const NSString& target, NSUInteger index)
{
    // Checked before the subtraction below, which is unsigned and would wrap around. An index
    // equal to the length is allowed and searches an empty range.
    if (index > string.length())
        NSException::raiseFormat(NSRangeException, "*** -[NSString rangeOfString:startFromIndex:]: index %u beyond length %u",
                                 index, string.length());
    return string.rangeOfString(target, 0, NSMakeRange(index, string.length() - index));
}

Ref<NSString> tempFileNameWithExtension(const NSString& extension)
{
    const char* temp = std::getenv("TEMP");
    // An empty TEMP counts as unset; otherwise the name would begin with "/" and land in the root
    // folder.
    Ref<NSString> directory = NSString::stringWithUTF8String(temp && *temp ? temp : "/tmp");
    // The file is created here, exclusively and private to the user, so that nobody can plant a
    // file or a link under the name between now and its use.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Each attempt asks for another unique string. The extension comes without its dot, since
        // the format adds one.
        Ref<NSString> name = NSString::stringWithFormat("%@/%@.%@", directory, NSProcessInfo::processInfo()->globallyUniqueString(),
                                              extension);
        // O_EXCL makes open fail when the name exists, even as a link, and O_CLOEXEC keeps the
        // descriptor out of programs started meanwhile.
        int descriptor = open(name->UTF8String().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            // Only the name is handed back. The empty file stays on disk to hold it, so the caller
            // opens it again by name.
            close(descriptor);
            return name;
        }
        // Only a name already taken is worth another try; an error such as a missing folder would
        // come back each time.
        if (errno != EEXIST)
            NSException::raiseFormat(NSGenericException, "Cannot create a temporary file in %@", directory);
    }
    // Reached when all 100 names were taken.
    NSException::raiseFormat(NSGenericException, "Cannot create a temporary file in %@", directory);
}

Ref<NSString> newSubstringWithRangeNoCopy(const NSString& string, NSRange range)
{
    // Location and length are tested separately because their sum could wrap around. With 5
    // characters and location 3, a length above 2 raises, however large it is.
    if (range.location > string.length() || range.length > string.length() - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[NSString newSubstringWithRangeNoCopy:]: range {%u, %u} out of bounds; length %u",
                                 range.location, range.length, string.length());
    // The const_cast serves only to hold a reference to the base, which the substring reads and
    // doesn't change. Later changes to the base show through.
    return make<NSPiggyBackString>(Ref<NSString>(const_cast<NSString*>(&string)), range);
}

Ref<NSString> newSubstringFromIndexNoCopy(const NSString& string, NSUInteger index)
{
    // An index past the end is passed on with length 0, so the subtraction can't wrap and the
    // range check raises on the location. An index equal to the length gives an empty string.
    return newSubstringWithRangeNoCopy(string, NSMakeRange(index, index <= string.length() ? string.length() - index : 0));
}

Ref<NSString> newSubstringToIndexNoCopy(const NSString& string, NSUInteger index)
{
    // Index 2 of "abcde" makes the range {0, 3}, which is "abc". The last valid index is length -
    // 1; the length itself raises.
    return newSubstringWithRangeNoCopy(string, NSMakeRange(0, index + 1));
}

Ref<NSString> newSubstringWithRange(const NSString& string, NSRange range)
{
    return string.substringWithRange(range);
}

// Index 2 of "abcde" gives "ab" here.
Ref<NSString> newSubstringToIndex(const NSString& string, NSUInteger index)
{
    return string.substringToIndex(index);
}

Ref<NSString> newSubstringFromIndex(const NSString& string, NSUInteger index)
{
    return string.substringFromIndex(index);
}

} // namespace ql
