// NSAttributedString(Quillora): the whole range and the empty range at the end.
#include "platform/foundation/NSAttributedString.h"

NSRange NSAttributedString::maxRange() const
{
    return NSMakeRange(0, length());
}

NSRange NSAttributedString::endRange() const
{
    return NSMakeRange(length(), 0);
}
