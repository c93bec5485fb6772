/*
 * Both ranges come from the current length: five characters give {0, 5} and {5, 0}.
 */
#include "engine/foundation/NSAttributedString+Quillora.h"

NSRange ql::maxRange(const NSAttributedString& string)
{
    return NSMakeRange(0, string.length());
}

NSRange ql::endRange(const NSAttributedString& string)
{
    return NSMakeRange(string.length(), 0);
}
