// NSObject(QLGroupFlattening): finding where a key chain first reaches a to-many relationship,
// so grouping can flatten objects over it.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

namespace ql {

// The part of the chain, from its start, whose value for the object is an array
// ("movies" of "movies.title"; "studio.movies" of "studio.movies.title"); nil when no part is.
// Never raises: a failing lookup answers nil.
Ref<NSString> firstToManyKeyForKeyChain(const NSObject& object, const NSString& chain);

} // namespace ql
