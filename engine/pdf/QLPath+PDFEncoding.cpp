/*
 * Writes a path as PDF path construction operators and names the operator that paints it, chosen
 * by the path's winding rule.
 */
#include "engine/graphics/QLPath.h"

#include "engine/pdf/PDFFunctions.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

#include <string>

namespace {

std::string coordinates(NSPoint point)
{
    return PDFNumberDescription(point.x) + " " + PDFNumberDescription(point.y);
}

} // namespace

void QLPath::writePDF(PDFFile&, NSMutableData& stream) const
{
    // One pass over elements and points together: looking each element's points up by index
    // would make long pencil paths quadratic.
    int pointIndex = 0;
    // pointIndex advances by the points each element uses: one for a move or line, three for a
    // curve, none for a close. Move, line, curve, close thus reads point 0, point 1, points 2 to
    // 4, and none.
    for (int index = 0; index < elementCount(); ++index) {
        switch (_elementTypes[index]) {
        case QLMoveToElement:
            stream.appendFormat("%s m ", coordinates(pointAtIndex(pointIndex++)));
            break;
        case QLLineToElement:
            stream.appendFormat("%s l ", coordinates(pointAtIndex(pointIndex++)));
            break;
        case QLCurveToElement:
            // The three points go out in stored order; c takes two control points, then the end
            // point.
            stream.appendFormat("%s %s %s c ", coordinates(pointAtIndex(pointIndex)),
                                coordinates(pointAtIndex(pointIndex + 1)), coordinates(pointAtIndex(pointIndex + 2)));
            pointIndex += 3;
            break;
        case QLClosePathElement:
            stream.appendString("h ");
            break;
        default:
            NSException::raise(NSGenericException, "Unknown path element type");
        }
    }
}

Ref<NSString> QLPath::PDFFillOperator() const
{
    // Plain f fills by the nonzero rule, f* by even-odd; another rule gives nil, so callers must
    // check.
    if (_windingRule == QLNonZeroWindingRule)
        return "f"_ns;
    if (_windingRule == QLEvenOddWindingRule)
        return "f*"_ns;
    return nullptr;
}

Ref<NSString> QLPath::PDFStrokeOperator() const
{
    return "S"_ns;
}

Ref<NSString> QLPath::PDFFillAndStrokeOperator() const
{
    if (_windingRule == QLNonZeroWindingRule)
        return "B"_ns;
    if (_windingRule == QLEvenOddWindingRule)
        return "B*"_ns;
    return nullptr;
}
