// SelectTool: the tool that is current most of the time. A click selects (Shift toggles), a
// drag moves the selection (rotates it while Alternate or Meta is held), a
// handle resizes, the point-of-rotation box moves that point, a drag from empty space selects
// by rubber band at the mouse-up, a double click descends into a container, and a shape that
// takes events itself gets the mouse while it is super-selected. Each gesture that changes
// shapes is one undo step, titled at the mouse-down.
#pragma once

#include "designer/tools/Tool.h"

class NSMutableArray;

class NSImageRep;

class SelectTool : public Tool {
    QL_OBJECT(SelectTool, Tool)
public:
    enum DragMode : int { None = 0, Move = 1, Resize = 2, RubberBand = 3, ForwardEvents = 4, MoveRotationPoint = 5 };

    ~SelectTool() override;
    static void setUpClass(Class& record);

    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void drawInView(DrawView* view) override;
    void reactivateTool() override;
    void deactivateTool() override;
    Ref<NSString> inspectorWindowTitle() const override;
    // The icon of the selected shapes' tool when they are of one class, else the selection
    // tool's own; the attributes inspector shows it on its first page's cell.
    Ref<NSImageRep> attributeInspectorImage();
    // The shape inspector of the selected shapes' tool when they are of one class; nil else.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView) override;
    void resetInspector(NSObject* inspectorView) override;

    // The children of the super-selected shape that the rectangle (in its coordinates) meets;
    // a rectangle that leaves the super-selected shape climbs to its parent first.
    Ref<NSMutableArray> shapesHitByRect(NSRect rect);
    // Moves, or with the rotation modifier rotates, every selected shape by the step a to b.
    void moveShapesFromPointToPoint(NSPoint from, NSPoint to);
    // One level up: the selection's parent, or the super-selected shape itself.
    void popSelection();

    DragMode dragMode() const { return _dragMode; }
    const Ref<NSMutableArray>& whileSelectingSelectedShapes() const { return _whileSelectingSelectedShapes; }
    NSRect selectionRect() const { return _selectionRect; }

    // The modifiers that rotate instead of moving: Alternate or Meta (window managers take
    // Alt+drag on this platform), or those named by the default "RotateModifier" ("Control",
    // "Shift", "Alternate", "Command" joined by "+").
    static unsigned rotationModifierMask();

protected:
    SelectTool();
    SelectTool(const SelectTool&) = default;

private:
    // The tool of the selected (else the super-selected) shapes when they are of one class.
    Ref<Tool> toolOfSelectedShapes() const;

    bool rotating(const NSEvent* event) const;
    void mouseDownOnShape(NSEvent& event, QLShape& shape);
    void descendInto(NSEvent& event, QLShape& container);
    bool hitPointOfRotation();
    bool hitHandle();
    NSPoint dragLocation();
    void trackRubberBand(NSPoint location, NSEvent& event);
    void endRubberBand(NSPoint location, NSEvent& event);
    void closeUndoGroup();

    NSPoint _lastPoint;
    DragMode _dragMode = None;
    int _selectedHandleIndex;
    QLShape* _selectedShape = nullptr; // not retained: a shape of the page, cleared at mouse-up
    NSRect _selectionRect;
    Ref<NSMutableArray> _whileSelectingSelectedShapes;
    bool _firstMouseDraggedEvent = false;
    bool _undoGroupOpen = false;
};
