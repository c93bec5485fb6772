// NSString(Quillora), NSString(NSPiggyBackStringSupport), NSString(NonAutoreleasedStrings):
// splitting, searching from an index, temporary file names and substrings.
#include "platform/foundation/NSString.h"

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

Ref<NSArray> NSString::subStringsDelimitedBy(const NSString* delimiters) const
{
    return subStringsDelimitedByAllowEmptyStrings(delimiters, false);
}

Ref<NSArray> NSString::subStringsDelimitedByAllowEmptyStrings(const NSString* delimiters, bool allowEmpty) const
{
    std::u16string_view text = characters();
    if (text.empty())
        return nullptr;
    std::u16string_view cutters = delimiters ? delimiters->characters() : defaultDelimiters;
    // The end of the text and a NUL character always end a piece.
    auto isDelimiter = [&](char16_t c) { return c == 0 || cutters.find(c) != std::u16string_view::npos; };
    auto pieces = NSMutableArray::array();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        char16_t c = i < text.size() ? text[i] : 0;
        if (!isDelimiter(c))
            continue;
        if (i > start)
            pieces->addObject(stringWithCharacters(text.substr(start, i - start)));
        else if (allowEmpty)
            pieces->addObject(string());
        start = i + 1;
    }
    return pieces;
}

NSRange NSString::rangeOfStringStartFromIndex(const NSString& target, NSUInteger index) const
{
    if (index > length())
        NSException::raiseFormat(NSRangeException, "*** -[NSString rangeOfString:startFromIndex:]: index %u beyond length %u",
                                 index, length());
    return rangeOfString(target, 0, NSMakeRange(index, length() - index));
}

Ref<NSString> NSString::tempFileNameWithExtension(const NSString& extension)
{
    const char* temp = std::getenv("TEMP");
    Ref<NSString> directory = NSString::stringWithUTF8String(temp && *temp ? temp : "/tmp");
    // The file is created here, exclusively and private to the user, so that nobody can plant a
    // file or a link under the name between now and its use.
    for (int attempt = 0; attempt < 100; ++attempt) {
        Ref<NSString> name = stringWithFormat("%@/%@.%@", directory, NSProcessInfo::processInfo()->globallyUniqueString(),
                                              extension);
        int descriptor = open(name->UTF8String().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            close(descriptor);
            return name;
        }
        if (errno != EEXIST)
            NSException::raiseFormat(NSGenericException, "Cannot create a temporary file in %@", directory);
    }
    NSException::raiseFormat(NSGenericException, "Cannot create a temporary file in %@", directory);
}

Ref<NSString> NSString::newSubstringWithRangeNoCopy(NSRange range) const
{
    if (range.location > length() || range.length > length() - range.location)
        NSException::raiseFormat(NSRangeException, "*** -[NSString newSubstringWithRangeNoCopy:]: range {%u, %u} out of bounds; length %u",
                                 range.location, range.length, length());
    return make<NSPiggyBackString>(Ref<NSString>(const_cast<NSString*>(this)), range);
}

Ref<NSString> NSString::newSubstringFromIndexNoCopy(NSUInteger index) const
{
    return newSubstringWithRangeNoCopy(NSMakeRange(index, index <= length() ? length() - index : 0));
}

Ref<NSString> NSString::newSubstringToIndexNoCopy(NSUInteger index) const
{
    return newSubstringWithRangeNoCopy(NSMakeRange(0, index + 1));
}

Ref<NSString> NSString::newSubstringWithRange(NSRange range) const
{
    return substringWithRange(range);
}

Ref<NSString> NSString::newSubstringToIndex(NSUInteger index) const
{
    return substringToIndex(index);
}

Ref<NSString> NSString::newSubstringFromIndex(NSUInteger index) const
{
    return substringFromIndex(index);
}
