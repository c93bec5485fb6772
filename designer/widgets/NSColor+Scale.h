// NSColor(Scale): lighter and darker shades of a colour for shading controls.
#pragma once

#include "platform/foundation/NSObject.h"

class NSColor;

namespace ql {

// The colour in calibrated RGB with red, green and blue multiplied by the factor and capped at
// 1, opaque.
Ref<NSColor> rgbColorScaledByFloatValue(const NSColor& color, float factor);

} // namespace ql
