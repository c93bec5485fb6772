// NSSavePanel(Cat): open and save panels that start at the current document, else at the file
// chosen last in a panel of that type ("Last%@Filename" in the defaults), else in the
// application's library folder (~/Library/<folder>, made on demand).
#pragma once

#include "platform/foundation/NSString.h"

class NSSavePanel;

namespace ql {

// Runs the panel (an open panel for the types, a save panel for its required type); on OK
// the chosen file is remembered. Answers the panel's button.
int runModalFromCurrentFilenameOrLastSavedFilenameOrLibraryDirectory(NSSavePanel& panel, const NSString& folder);
// "Last<type>Filename".
Ref<NSString> lastFilenameKey(const NSSavePanel& panel);

} // namespace ql
