/*
 * Looks for a string on one side of the selection first and on the other side only if wrapping is
 * allowed, so a match overlapping the selection is not found.
 */
#include "designer/widgets/NSString+NSStringTextFinding.h"

#include <algorithm>

namespace ql {

NSRange findString(const NSString& text, const NSString& string, NSRange selectedRange, unsigned options, bool wrap)
{
    NSUInteger length = text.length();
    // Clamping both ends to the length keeps a selection that reaches past the text from producing
    // a range out of bounds.
    NSUInteger start = std::min(selectedRange.location, length);
    NSUInteger end = std::min(NSMaxRange(selectedRange), length);
    NSRange before = NSMakeRange(0, start);
    NSRange after = NSMakeRange(end, length - end);
    bool forward = (options & NSBackwardsSearch) == 0;
    NSRange found = text.rangeOfString(string, options, forward ? after : before);
    if (found.length == 0 && wrap)
        found = text.rangeOfString(string, options, forward ? before : after);
    return found;
}

} // namespace ql
