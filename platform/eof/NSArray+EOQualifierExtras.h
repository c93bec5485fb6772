// NSArray(EOQualifierExtras): filtering arrays with a qualifier. Registered on NSArray by name
// ("filteredArrayUsingQualifier:") by registerEOFClasses(), for callers that reach it by name.
#pragma once

#include "platform/eof/EOQualifier.h"
#include "platform/foundation/NSArray.h"

namespace ql {

// A new array of the elements that satisfy the qualifier, in their order.
Ref<NSArray> filteredArrayUsingQualifier(const NSArray& array, const EOQualifier& qualifier);
// Adds "filteredArrayUsingQualifier:" to NSArray's methods.
void registerArrayQualifierExtras();

} // namespace ql
