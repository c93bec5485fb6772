/*
 * Writes a path as PDF construction operators and names the operator that paints it. Construction
 * walks the element types beside one flat list of points. The painting operator is asked for
 * separately and goes after the path; the fill forms depend on the winding rule and may be nil,
 * which the caller must handle.
 */
#include "engine/pdf/writer/QLPath+PDFEncoding.h"

#include "engine/pdf/writer/NSMutableData+PDFAppendString.h"
#include "engine/pdf/writer/PDFFunctions.h"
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

namespace ql::pdf {

void writePathPDF(const QLPath& path, PDFFile&, NSMutableData& stream)
{
    // One pass over elements and points together: looking each element's points up by index
    // would make long pencil paths quadratic.
    int pointIndex = 0;
    // A move or line uses one point, a curve three and a close none: move, line, curve, close
    // reads points 0, 1 and 2 to 4.
    for (int index = 0; index < path.elementCount(); ++index) {
        switch (path.elementTypes()[index]) {
        case QLMoveToElement:
            ql::pdf::appendFormat(stream, "%s m ", coordinates(path.pointAtIndex(pointIndex++)));
            break;
        case QLLineToElement:
            ql::pdf::appendFormat(stream, "%s l ", coordinates(path.pointAtIndex(pointIndex++)));
            break;
        case QLCurveToElement:
            // The index moves on after the call, since C++ leaves the order of evaluating
            // arguments open and increments inside it could mix up the points.
            ql::pdf::appendFormat(stream, "%s %s %s c ", coordinates(path.pointAtIndex(pointIndex)),
                                coordinates(path.pointAtIndex(pointIndex + 1)), coordinates(path.pointAtIndex(pointIndex + 2)));
            pointIndex += 3;
            break;
        case QLClosePathElement:
            ql::pdf::appendString(stream, "h ");
            break;
        default:
            NSException::raise(NSGenericException, "Unknown path element type");
        }
    }
}

Ref<NSString> PDFFillOperator(const QLPath& path)
{
    if (path.windingRule() == QLNonZeroWindingRule)
        return "f"_ns;
    if (path.windingRule() == QLEvenOddWindingRule)
        return "f*"_ns;
    return nullptr;
}

Ref<NSString> PDFStrokeOperator(const QLPath&)
{
    return "S"_ns;
}

Ref<NSString> PDFFillAndStrokeOperator(const QLPath& path)
{
    if (path.windingRule() == QLNonZeroWindingRule)
        return "B"_ns;
    if (path.windingRule() == QLEvenOddWindingRule)
        return "B*"_ns;
    return nullptr;
}

} // namespace ql::pdf
