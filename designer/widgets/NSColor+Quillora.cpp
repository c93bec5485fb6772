/*
 * Packs colours into integers, writes them as text and parses that text, and adds small lookups
 * for fonts and matrices. colorString2 and colorFromColorString2 share one format, a space name
 * and numbers parted by single blanks, so a change to one needs the same change in the other. The
 * parser picks the colour's constructor by both the name and the count of numbers.
 */
#include "designer/widgets/NSColor+Quillora.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ql {

namespace {

// Clamping first keeps an out-of-range component from spilling into the neighbouring byte. The
// fraction is cut, not rounded: 0.5 x 255 = 127.5 gives 127.
unsigned byteOf(float component)
{
    return static_cast<unsigned>(std::trunc(std::clamp(component, 0.0f, 1.0f) * 255));
}

bool isSpace(const NSString& space, const char* name)
{
    return space.isEqualToString(name);
}

} // namespace

unsigned colorIntValue(const NSColor& color)
{
    Ref<NSColor> rgb = color.colorUsingColorSpaceName(*NSString::stringWithUTF8String(NSDeviceRGBColorSpace));
    // A colour without a device RGB form answers 0, the same value as fully transparent black.
    if (!rgb)
        return 0;
    // Red 1, green 0.5, blue 0 and alpha 1 give 0xFF7F00FF. The bytes are unsigned, so shifting
    // red by 24 can't overflow a signed int.
    return byteOf(rgb->redComponent()) << 24 | byteOf(rgb->greenComponent()) << 16 | byteOf(rgb->blueComponent()) << 8
        | byteOf(rgb->alphaComponent());
}

Ref<NSString> colorString2(const NSColor& color)
{
    const NSString& space = *color.colorSpaceName();
    // The name goes first because the parser reads part 0 as the space. An opaque mid grey ends in
    // " 0.500000 1.000000", so the components keep six decimals.
    std::string text = space.UTF8String();
    if (isSpace(space, NSCalibratedWhiteColorSpace) || isSpace(space, NSDeviceWhiteColorSpace))
        text += formatText(" %f %f", color.whiteComponent(), color.alphaComponent());
    else if (isSpace(space, NSCalibratedRGBColorSpace) || isSpace(space, NSDeviceRGBColorSpace))
        text += formatText(" %f %f %f %f", color.redComponent(), color.greenComponent(), color.blueComponent(),
                           color.alphaComponent());
    else
        text += formatText(" %f %f %f %f %f", color.cyanComponent(), color.magentaComponent(), color.yellowComponent(),
                           color.blackComponent(), color.alphaComponent());
    return NSString::stringWithUTF8String(text);
}

Ref<NSColor> colorFromColorString2(const NSString& text)
{
    Ref<NSArray> parts = text.componentsSeparatedByString(*NSString::stringWithUTF8String(" "));
    // The shortest valid text has three parts: a white space's name, the white and the alpha.
    if (parts->count() < 3)
        return nullptr;
    auto space = ref_cast<NSString>(parts->objectAtIndex(0));
    std::vector<float> values;
    for (NSUInteger index = 1; index < parts->count(); ++index) {
        auto part = ref_cast<NSString>(parts->objectAtIndex(index));
        values.push_back(part ? part->floatValue() : 0);
    }
    // The count has to fit the space exactly: 2 numbers for white, 4 for RGB, 5 for CMYK. A
    // doubled blank makes an empty part, which counts as one more number and so leads to nil.
    if (isSpace(*space, NSCalibratedWhiteColorSpace) && values.size() == 2)
        return NSColor::colorWithCalibratedWhiteAlpha(values[0], values[1]);
    if (isSpace(*space, NSDeviceWhiteColorSpace) && values.size() == 2)
        return NSColor::colorWithDeviceWhiteAlpha(values[0], values[1]);
    if (isSpace(*space, NSCalibratedRGBColorSpace) && values.size() == 4)
        return NSColor::colorWithCalibratedRedGreenBlueAlpha(values[0], values[1], values[2], values[3]);
    if (isSpace(*space, NSDeviceRGBColorSpace) && values.size() == 4)
        return NSColor::colorWithDeviceRedGreenBlueAlpha(values[0], values[1], values[2], values[3]);
    if (isSpace(*space, NSDeviceCMYKColorSpace) && values.size() == 5)
        return NSColor::colorWithDeviceCyanMagentaYellowBlackAlpha(values[0], values[1], values[2], values[3], values[4]);
    return nullptr;
}

NSSize sizeOfString(const NSFont& font, const NSString& string)
{
    // The descender is negative below the baseline, so subtracting it adds its depth: 9 and -3
    // give a height of 12.
    return NSMakeSize(font.widthOfString(string), font.ascender() - font.descender());
}

NSCell* cellWithTitle(const NSMatrix& matrix, const NSString& title)
{
    for (const Ref<NSCell>& cell : matrix.cells()) {
        // The pointer returned is borrowed; the matrix's own list holds the cell.
        if (cell->title()->isEqualToString(&title))
            return cell.get();
    }
    return nullptr;
}

NSInteger rowOfCellWithTitle(const NSMatrix& matrix, const NSString& title)
{
    int row = 0, column = 0;
    NSCell* cell = cellWithTitle(matrix, title);
    // The column is asked for because the call fills both, and is then dropped.
    if (!cell || !matrix.getRowColumnOfCell(cell, row, column))
        return NSNotFound;
    return row;
}

} // namespace ql
