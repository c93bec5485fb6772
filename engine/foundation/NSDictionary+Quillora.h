// NSDictionary(Quillora): dictionaries from string pairs, and the archive text as data.
#pragma once

#include "platform/foundation/NSDictionary.h"

class NSData;

namespace ql {

// Consecutive elements as key and value; an unpaired last element is ignored.
Ref<NSDictionary> dictionaryFromStringArray(const NSArray& strings);
// The property-list text in the NEXTSTEP encoding: the archive text.
Ref<NSData> data(const NSDictionary& dictionary);
// nil for nil data, a text that does not parse or a top that is not a dictionary; never raises.
Ref<NSDictionary> dictionaryWithData(const NSData* data);
Ref<NSObject> anyObject(const NSDictionary& dictionary);

} // namespace ql
