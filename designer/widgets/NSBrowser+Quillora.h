// NSBrowser(Quillora): the browser's selection as a key path ("customer.address"), and a reload
// that keeps the user's place.
#pragma once

#include "platform/foundation/NSString.h"

class NSBrowser;

namespace ql {

// The titles of the rows selected in the columns before the column, joined by ".".
Ref<NSString> keyPathToColumn(const NSBrowser& browser, int column);
// The path to the last column and its selection; the empty string when nothing is selected.
Ref<NSString> keyPath(const NSBrowser& browser);
// Fills the browser again and selects the rows of the old path by their titles, as far as they
// are still there; each column that stays scrolls back to the rows it showed.
void reloadPreservingPathAndVisibleRect(NSBrowser& browser);
// The same by position: the rows selected at the same indexes, as far as the columns still have
// them (for lists whose titles may repeat).
void reloadPreservingSelectedIndexesAndVisibleRect(NSBrowser& browser);

} // namespace ql
