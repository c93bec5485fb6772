// SortInspector: edits the sort orderings of the table, label sheet or graph the main editing
// view has selected or super-selected: their order (rows slid in the list) and each one's
// direction (the mark left of its key). New keys come from the attributes browser of the master
// inspector, ascending, at the end.
#pragma once

#include "designer/widgets/QLSlidingMatrix.h"

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSView.h"

class SortInspector : public NSObject {
    QL_OBJECT(SortInspector, NSObject)
public:
    ~SortInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // The panel view, loaded from its interface file on first use.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    // The key chosen in the attributes browser becomes a new ascending ordering.
    void addPath();
    // A key chain dropped on the list: the browser's key is the one added.
    void acceptKeyAtPoint(NSObject* key, NSPoint point);
    void slidingMatrixDidSlideFromRowToRow(NSObject* matrix, int from, int to);

    void addSortOrdering(NSObject* sender);
    // Every ordering whose key is the selected row's, in one undo step.
    void removeSortOrdering(NSObject* sender);
    // The direction of the selected row: ascending and descending swap.
    void changeOrder(NSObject* sender);

    // addSortOrdering: with the key path given.
    void addSortOrderingKeyPath(const NSString* keyPath);

    QLSlidingMatrix& sortMatrix() const { return *_sortMatrix; }

protected:
    SortInspector();
    SortInspector(const SortInspector&) = default;

private:
    void loadInterface();

    Ref<NSView> _sortInspectorView;
    Ref<QLSlidingMatrix> _sortMatrix;
};
