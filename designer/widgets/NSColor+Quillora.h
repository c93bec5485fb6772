// NSColor(Quillora), NSFont(Quillora), NSMatrix(Quillora): a colour as one integer and as
// text that reads back, a string's size in a font, and cells found by title.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

class NSCell;
class NSColor;
class NSFont;
class NSMatrix;

namespace ql {

// 0xRRGGBBAA in device RGB, each component the integer part of component x 255.
unsigned colorIntValue(const NSColor& color);
// The space's name, then the components and alpha (" %f %f" white, " %f %f %f %f" RGB,
// " %f %f %f %f %f" CMYK); read back into a colour of that space, nil for other text.
Ref<NSString> colorString2(const NSColor& color);
Ref<NSColor> colorFromColorString2(const NSString& text);

NSSize sizeOfString(const NSFont& font, const NSString& string);

// The first cell whose title (string value) is equal; nil, or NSNotFound as row, when none.
NSCell* cellWithTitle(const NSMatrix& matrix, const NSString& title);
NSInteger rowOfCellWithTitle(const NSMatrix& matrix, const NSString& title);

} // namespace ql
