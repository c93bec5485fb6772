// compare: between two values of the data a report is made from: numbers by value, strings
// literally, dates by time; two objects of one class that answers compare: by name, by it.
// Values of other or different kinds, and nil, compare as equal.
#pragma once

#include "platform/foundation/NSString.h"

NSComparisonResult QLCompareValues(const NSObject* a, const NSObject* b);
