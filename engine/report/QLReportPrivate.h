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
// The class of the Enterprise-Objects layer of that name. A program that has not registered the
// layer gets the engine's module of it, loaded from beside the engine library the first time it
// is needed (for the purpose named in an error when it cannot be loaded); nil for a name the
// layer lacks.
Class* enterpriseObjectsClassNamed(const char* name, const char* purpose);

} // namespace ql
