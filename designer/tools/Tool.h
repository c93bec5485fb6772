// Tool: the base class of every tool of the palette. One shared instance per tool class; the
// tool manager activates the current one for the main DrawView, which forwards its mouse events
// to it. By itself a tool creates a shape of its shapeClass by click and drag: the shape is added
// at the mouse-down under "Add Shape" and spans the rectangle between the mouse-down and the
// mouse, in whichever direction it is dragged.
#pragma once

#include "engine/model/QLShape.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <string>

class DrawView;
class NSCursor;
class NSEvent;
class NSString;

class Tool : public NSObject {
    QL_OBJECT(Tool, NSObject)
public:
    ~Tool() override;
    static void setUpClass(Class& record);

    // The shared instance of the class named by the shape class's name followed by "Tool";
    // the shared instance of the fallback class when there is none.
    static Ref<Tool> toolForClass(const Class& shapeClass, Class* fallback = staticClass());

    virtual void activateToolForView(DrawView* view);
    virtual void deactivateTool();
    // The user picked the current tool again.
    virtual void reactivateTool();
    virtual void mouseDown(NSEvent* event);
    virtual void mouseDragged(NSEvent* event);
    virtual void mouseUp(NSEvent* event);
    // Feedback over the page, after the shapes.
    virtual void drawInView(DrawView* view);
    // The cursor over the editing view while the tool is current: the arrow.
    virtual Ref<NSCursor> cursor() const;
    // The class of the shapes the tool creates and whose bundle it uses.
    virtual Class* shapeClass() const;
    DrawView* view() const { return _view; }
    bool isActive() const { return _active; }
    // "Attributes Inspector(%@)" with the class name less its two-letter prefix.
    virtual Ref<NSString> inspectorWindowTitle() const;
    // The view the attributes inspector's first page shows for the tool: its tool inspector;
    // nil (the page shows that no inspector is available) for a tool without one.
    virtual Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    // The first of the tool manager's bundles named like shapeClass; else the main bundle.
    Ref<NSBundle> bundle();
    // The shape being created by the current drag; nil between drags.
    QLShape* shape() const { return _shape.get(); }

    // The inspector views, loaded on first use from the interface files named by the bundle's
    // name followed by "Tool", and by the bundle's name alone, with the tool as owner; nil
    // without a file. A window the file connects gives its content view.
    Ref<NSObject> toolInspector();
    virtual Ref<NSObject> shapeInspector();
    const Ref<NSObject>& toolInspectorOutlet() const { return _toolInspector; }
    void setToolInspector(Ref<NSObject> inspector) { _toolInspector = std::move(inspector); }
    const Ref<NSObject>& shapeInspectorOutlet() const { return _shapeInspector; }
    void setShapeInspector(Ref<NSObject> inspector) { _shapeInspector = std::move(inspector); }
    // Brings the inspector's controls up to date with the selection; nothing here.
    virtual void resetInspector(NSObject* inspectorView);
    // The inspector's text fields end editing by sending their action: a typed value counts.
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);

protected:
    Tool();
    Tool(const Tool&) = default;

    Ref<QLShape> _shape;
    DrawView* _view = nullptr; // not retained: the view deactivates the tool before it goes
    NSPoint _downPoint;
    Ref<NSBundle> _bundle;
    bool _active = false;

private:
    Ref<NSObject> loadInspector(const std::string& fileName, Ref<NSObject>& outlet, bool& loaded);

    Ref<NSObject> _toolInspector;
    Ref<NSObject> _shapeInspector;
    bool _toolInspectorLoaded = false;
    bool _shapeInspectorLoaded = false;
};
