// NSBrowser(Quillora): the browser's selection as a key path ("customer.address").
#pragma once

#include "platform/foundation/NSString.h"

class NSBrowser;

namespace ql {

// The titles of the rows selected in the columns before the column, joined by ".".
Ref<NSString> keyPathToColumn(const NSBrowser& browser, int column);
// The path to the last column and its selection; the empty string when nothing is selected.
Ref<NSString> keyPath(const NSBrowser& browser);

} // namespace ql
