// NSPrintInfo(Cat) and the print-info pose: the four margins as one rectangle on the paper,
// and a name for every paper size ("Other" for sizes the system has no name for).
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

class NSPrintInfo;

namespace ql {

// (left, bottom, paper width - left - right, paper height - bottom - top).
NSRect marginRect(const NSPrintInfo& printInfo);
void setMarginRect(NSPrintInfo& printInfo, NSRect rect);
// The system's name for a paper of that size, else "Other".
Ref<NSString> unlocalizedPaperNameForSize(NSSize size);

} // namespace ql
