// NSMutableData(PDFAppendString): all PDF syntax is appended through these: text in the NEXTSTEP
// encoding (a character it lacks becomes '?'). The string_view forms take UTF-8 text, not raw
// bytes.
#pragma once

#include "platform/foundation/Format.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <string_view>

namespace ql::pdf {

void appendString(NSMutableData& data, const NSString& string);
void appendString(NSMutableData& data, std::string_view text);
void appendChar(NSMutableData& data, char character);

template <class... Arguments>
void appendFormat(NSMutableData& data, std::string_view format, const Arguments&... arguments)
{
    appendString(data, formatText(format, arguments...));
}

} // namespace ql::pdf
