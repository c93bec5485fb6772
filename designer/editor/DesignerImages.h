// The designer's small pictures, drawn in code: "DefaultImage", the placeholder of an image
// shape whose data give no picture, and "PointOfRotation", the marker of a selected shape's
// point of rotation; and the named images of the tables' bars and the grouping and sort lists.
// Made on first use and kept for the process.
#pragma once

#include "platform/foundation/Ref.h"

class NSBitmapImageRep;
class NSImage;

namespace ql {

// 32 by 32: a light grey card with a dark frame and a cross.
Ref<NSBitmapImageRep> defaultImageRep();
// 10 by 10: a red ring with a dot, transparent around it.
Ref<NSBitmapImageRep> pointOfRotationImageRep();
// The image of the name (NSImage's imageNamed), making and naming one of the designer's own on
// first use: "Dimple" (8 by 8, the grip on a split shape's bar), "noBreak" and "break" (a
// grouping level without and with a page break), "Ascending" and "Descending" (sort directions).
// Nil for any other name the window server does not know.
Ref<NSImage> designerImageNamed(const char* name);

} // namespace ql
