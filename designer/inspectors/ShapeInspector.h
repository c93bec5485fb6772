// ShapeInspector: the attributes page of the inspector panel, itself an inspector view of five
// pages: the current tool's own inspector and the fill and stroke, location and size, rotation,
// scale and skew, and autosizing inspectors that every shape has. A row of five cells chooses
// the page; the first shows the tool's icon and the shown shape's class.
#pragma once

#include "designer/widgets/QLInspectorView.h"

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSMatrix.h"

class ShapeInspector : public NSObject {
    QL_OBJECT(ShapeInspector, NSObject)
public:
    ~ShapeInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // The tool whose inspector the first page shows (the tool manager sends it on every change).
    void setFirstInspector(NSObject* tool);
    // The view of the five pages; nil until the page was first shown.
    QLInspectorView* inspectorView() const { return _inspectorView.get(); }
    NSMatrix* selectingMatrix() const { return _selectingMatrix.get(); }

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    // The shown page's title, else "Attributes Inspector".
    Ref<NSString> inspectorWindowTitle();

protected:
    ShapeInspector();
    ShapeInspector(const ShapeInspector&) = default;

private:
    Ref<NSView> _inspector;
    Ref<QLInspectorView> _inspectorView;
    Ref<NSMatrix> _selectingMatrix;
};
