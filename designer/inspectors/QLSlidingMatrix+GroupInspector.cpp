/*
 * Builds and refills one-column key lists and lets them accept dropped keys for an inspector.
 * addKeyList makes an empty list in a scroll view and registers it for dragging; fillKeyList then
 * gives it its rows and can be called again whenever the keys change. A drop climbs from the
 * matrix to the nearest inspector view and is passed by selector to the inspector selected there,
 * so the lists need not know the inspector's class. The drop methods join the matrix class at run
 * time, through the register function.
 */
#include "designer/inspectors/QLSlidingMatrix+GroupInspector.h"

#include "designer/editor/DesignerImages.h"
#include "designer/editor/DrawView.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/NSView+QLViewDrag.h"
#include "designer/widgets/QLInspectorView.h"
#include "designer/widgets/QLSlidingMatrix.h"

#include "engine/foundation/NSObject+Quillora.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSScrollView.h"

#include <algorithm>

namespace ql {

namespace {

constexpr float s_rowHeight = 17;

// Gives the image's first representation, or null when the image is unknown or has none.
Ref<NSImageRep> imageRepNamed(const char* name)
{
    Ref<NSImage> image = designerImageNamed(name);
    if (!image || image->representations().empty())
        return nullptr;
    return image->representations().front();
}

// The platform matrix's types and the substitution tag.
Ref<NSArray> matrixDragTypes(QLSlidingMatrix& matrix)
{
    // Works on a mutable copy, so the array returned by acceptorDragTypes stays as it was.
    Ref<NSMutableArray> types = NSMutableArray::arrayWithArray(*acceptorDragTypes(matrix));
    types->addObject(NSString::stringWithUTF8String(QuilloraSubstitutionTagPboardType));
    return types;
}

// The search starts above the view and stops at the first match, so with nested inspector views
// the innermost one wins.
QLInspectorView* enclosingInspectorView(NSView& view)
{
    for (NSView* above = view.superview(); above; above = above->superview()) {
        if (auto* inspectorView = dynamic_cast<QLInspectorView*>(above))
            return inspectorView;
    }
    return nullptr;
}

} // namespace

// Turns free functions into methods, the matrix arriving as their first argument. Neither can be
// reached by its selector until this has run.
void registerSlidingMatrixGroupInspectorMethods()
{
    Class* matrix = QLSlidingMatrix::staticClass();
    matrix->addMethod("supportedDragTypes", &matrixDragTypes);
    matrix->addMethod("acceptQuilloraSubstitutionTagPasteboard:fromDraggingInfo:",
                      &acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo);
}

bool acceptQuilloraSubstitutionTagPasteboardFromDraggingInfo(QLSlidingMatrix& matrix, NSPasteboard* pasteboard,
                                                             NSObject* draggingInfo)
{
    auto* info = dynamic_cast<NSDraggingInfo*>(draggingInfo);
    Ref<NSString> tag = pasteboard ? pasteboard->stringForType(QuilloraSubstitutionTagPboardType) : nullptr;
    QLInspectorView* inspectorView = enclosingInspectorView(matrix);
    // Refuses before anything is sent when the drag carries no tag or the matrix sits outside an
    // inspector view.
    if (!info || !tag || !inspectorView)
        return false;
    Ref<NSObject> inspector = inspectorView->selectedInspector();
    static const SEL acceptKey("acceptKey:atPoint:");
    if (!inspector || !inspector->respondsToSelector(acceptKey))
        return false;
    // The drag reports its location in window coordinates; a null source view converts from those
    // into the matrix's own.
    NSPoint point = matrix.convertPointFromView(info->draggingLocation(), nullptr);
    inspector->performSelector(acceptKey, {Value::ofObject(tag), Value::ofPoint(point)});
    // True means the key was delivered. The inspector's own answer is not looked at.
    return true;
}

Ref<QLSlidingMatrix> addKeyList(NSView& view, NSRect frame, NSObject& delegate, const char* imageName)
{
    Ref<NSScrollView> scroll = make<NSScrollView>(frame);
    scroll->setHasVerticalScroller(true);
    scroll->setBorderType(NSBezelBorder);
    // Asked for after the scroller and border are set, since both take room from the frame.
    NSSize content = scroll->contentSize();
    Ref<QLSlidingMatrix> list = QLSlidingMatrix::slidingMatrixWithFrame(NSMakeRect(0, 0, content.width, content.height), 0);
    Ref<NSButtonCell> prototype = ref_cast<NSButtonCell>(QLSlidingMatrix::switchPrototype());
    prototype->setImage(imageRepNamed(imageName));
    prototype->setImagePosition(NSImageLeft);
    list->setPrototype(prototype);
    list->setCellSize(NSMakeSize(content.width, s_rowHeight));
    list->setIntercellSpacing(NSMakeSize(0, 1));
    list->setBackgroundColor(NSColor::lightGrayColor());
    list->setDrawsBackground(true);
    list->setDelegate(&delegate);
    // No action is set here; a caller that wants clicks reported sets one on the returned list.
    list->setTarget(&delegate);
    scroll->setDocumentView(list);
    view.addSubview(scroll);
    registerSupportedTypes(*list);
    return list;
}

void fillKeyList(QLSlidingMatrix& list, const NSArray& titles, const char* imageName)
{
    // Read before the rows are renewed. No selection is -1, which becomes row 0.
    int selected = std::max(list.selectedRow(), 0);
    int count = static_cast<int>(titles.count());
    list.renewRowsColumns(count, 1);
    // Three rows, for example, come to 3 × 17 + 2 × 1 = 53 points.
    list.sizeToCells();
    NSScrollView* scroll = list.enclosingScrollView();
    // Stretches a short list over the visible area, so a drop below the last row still lands on
    // the matrix.
    if (scroll && NSHeight(list.frame()) < scroll->contentSize().height)
        list.setFrameSize(NSMakeSize(NSWidth(list.frame()), scroll->contentSize().height));
    for (int row = 0; row < count; ++row) {
        NSCell* cell = list.cellAtRowColumn(row, 0);
        // The cast is unchecked: titles must hold strings and nothing else.
        cell->setStringValue(static_cast<const NSString&>(*titles.objectAtIndex(static_cast<NSUInteger>(row))));
        // Tags go back to 0 on each fill, so a caller that marks rows must do so afterwards.
        setRowImageAndTag(list, row, imageName, 0);
    }
    // With row 4 selected and three titles left, min(4, 2) selects row 2. An empty list is left
    // without this step, as count - 1 would be -1.
    if (count > 0)
        list.selectCellAtRowColumn(std::min(selected, count - 1), 0);
    list.setNeedsDisplay(true);
}

// A row without a cell is ignored.
void setRowImageAndTag(QLSlidingMatrix& list, int row, const char* imageName, int tag)
{
    NSCell* cell = list.cellAtRowColumn(row, 0);
    if (!cell)
        return;
    cell->setImage(imageRepNamed(imageName));
    cell->setTag(tag);
}

Ref<NSString> attributesBrowserKeyPath()
{
    static const char* const outlet = "_attributesBrowser";
    Class* toolClass = Class::classNamed("QLTableTool");
    // The property is checked first because asking for the value of an unknown key raises an
    // exception.
    if (!toolClass || !toolClass->propertyForKey(outlet))
        return nullptr;
    Ref<NSObject> answer = sharedInstanceOfClass(toolClass)->valueForKey(*NSString::stringWithUTF8String(outlet));
    // The outlet may still be empty or hold something else; both end as a null path.
    auto* browser = dynamic_cast<NSBrowser*>(answer.get());
    Ref<NSString> path = browser ? keyPath(*browser) : nullptr;
    // An empty path is turned into null, so callers have one case to test.
    return path && path->length() > 0 ? path : nullptr;
}

} // namespace ql
