// QLSlidingMatrix(GroupInspector): the key lists of the grouping and sort inspectors. A list
// takes key chains dropped on it as substitution tags and hands them to the inspector its
// inspector view shows; what the lists share: their look, their rows (title, image, tag) and
// the key chosen in the attributes browser of the data-bearing tools' master inspector.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSString.h"

class NSDraggingInfo;
class NSPasteboard;
class NSScrollView;
class NSView;
class QLSlidingMatrix;

namespace ql {

void registerSlidingMatrixGroupInspectorMethods();

// The sliding matrix's drop: the tag string and the point in the matrix go to acceptKey:atPoint:
// of the inspector shown by the inspector view around the matrix. YES when one took it.
bool acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo(QLSlidingMatrix& matrix, NSPasteboard* pasteboard,
                                                             NSObject* draggingInfo);

// A list in a scroll view, as the inspectors' panels hold it: light grey, rows of the list's
// width and 17 high one point apart, rows showing the image of the name left of their titles.
Ref<QLSlidingMatrix> addKeyList(NSView& view, NSRect frame, NSObject& delegate, const char* imageName);
// One row per title, each with the image of the name and tag 0; the list is at least as high as
// its scroll view. The row that was selected stays selected (the last row when fewer remain;
// the first when none was).
void fillKeyList(QLSlidingMatrix& list, const NSArray& titles, const char* imageName);
void setRowImageAndTag(QLSlidingMatrix& list, int row, const char* imageName, int tag);

// The key path selected in the attributes browser of the table tool's master inspector; nil
// when there is none or nothing is selected.
Ref<NSString> attributesBrowserKeyPath();

} // namespace ql
