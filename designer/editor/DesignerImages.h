// The designer's small pictures, drawn in code: "DefaultImage", the placeholder of an image
// shape whose data give no picture, and "PointOfRotation", the marker of a selected shape's
// point of rotation. Made on first use and kept for the process.
#pragma once

#include "platform/foundation/Ref.h"

class NSBitmapImageRep;

namespace ql {

// 32 by 32: a light grey card with a dark frame and a cross.
Ref<NSBitmapImageRep> defaultImageRep();
// 10 by 10: a red ring with a dot, transparent around it.
Ref<NSBitmapImageRep> pointOfRotationImageRep();

} // namespace ql
