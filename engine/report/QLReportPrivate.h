// Declarations shared by the report-filling files of engine/report.
#pragma once

#include "engine/model/QLShape.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSString.h"

namespace ql {

// How a date shows without a formatter: "Dec 17, 2026".
Ref<NSString> defaultDateString(const NSDate& date);
// Gives a filled copy its URL even when the template shape is locked against edits.
void setFilledUrl(QLShape& copy, Ref<NSString> url);

} // namespace ql
