// GroupInspector: edits the grouping keys of the table the main editing view has selected or
// super-selected: their order (rows slid in the list), the one level whose groups start a new
// page (the mark left of a key), and whether each level shows its header, details and summary
// rows. New keys come from the attributes browser of the master inspector and go in front.
#pragma once

#include "designer/widgets/QLSlidingMatrix.h"

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSView.h"

class QLTable;

class GroupInspector : public NSObject {
    QL_OBJECT(GroupInspector, NSObject)
public:
    ~GroupInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // The panel view, loaded from its interface file on first use.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    // The key chosen in the attributes browser becomes the outermost grouping.
    void addPath();
    // A key chain dropped on the list: the browser's key is the one added.
    void acceptKeyAtPoint(NSObject* key, NSPoint point);
    void slidingMatrixDidSlideFromRowToRow(NSObject* matrix, int from, int to);

    void addGrouping(NSObject* sender);
    void removeGrouping(NSObject* sender);
    // The page-break mark of the selected row: set there (and nowhere else), or cleared.
    void changeOrder(NSObject* sender);
    void takeShowHeaderFromControl(NSObject* sender);
    void takeShowDetailsFromControl(NSObject* sender);
    void takeShowSummaryFromControl(NSObject* sender);

    // addGrouping: with the key path given: a key path through a to-many relationship at any
    // step is refused with the alert "Invalid Grouping".
    void addGroupingKeyPath(const NSString* keyPath);

    QLSlidingMatrix& groupMatrix() const { return *_groupMatrix; }
    NSButton& showHeaderSwitch() const { return *_showHeaderSwitch; }
    NSButton& showDetailsSwitch() const { return *_showDetailsSwitch; }
    NSButton& showSummarySwitch() const { return *_showSummarySwitch; }

protected:
    GroupInspector();
    GroupInspector(const GroupInspector&) = default;

private:
    void loadInterface();
    void takeShowPart(int part, NSObject* sender);

    Ref<NSView> _groupInspectorView;
    Ref<QLSlidingMatrix> _groupMatrix;
    Ref<NSButton> _showHeaderSwitch;
    Ref<NSButton> _showDetailsSwitch;
    Ref<NSButton> _showSummarySwitch;
};
