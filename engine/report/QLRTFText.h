// RTF values in report texts: the platform's RTF reader gives font names, sizes, styles and
// colours; these become the engine's fonts (the base-35 families) and colours.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"

namespace ql {

// The text of RTF data with engine fonts under "NSFont" and colours under "NSColor"; nil when
// the data is not RTF or no font for it can be found.
QL_EXPORT Ref<NSAttributedString> attributedStringWithRTFData(const NSData& data);

} // namespace ql
