/*
 * Supplies the default behaviour of a drawing tool and the lookups that tools share. Activation
 * stores the view that the mouse methods work on; mouseDown then adds a new shape to the
 * super-selected one, mouseDragged stretches it from _downPoint, and mouseUp lets go of it and
 * returns to the selection tool. Subclasses change what is created by overriding shapeClass, which
 * also decides the bundle, and through its name the interface files of the inspectors. Those files
 * are loaded at most once per tool and fill the outlets registered in setUpClass.
 */
#include "designer/tools/Tool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/tools/QLToolManager.h"

#include "engine/foundation/NSBundle+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLShape.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/kit/NSControl.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

Tool::Tool() = default;

Tool::~Tool() = default;

// Pointers to virtual members call the override of the actual object, so a subclass need not
// register an overridden method again. The two properties let an interface file connect its views
// to the tool.
void Tool::setUpClass(Class& record)
{
    record.addMethod("activateToolForView:", &Tool::activateToolForView);
    record.addMethod("deactivateTool", &Tool::deactivateTool);
    record.addMethod("reactivateTool", &Tool::reactivateTool);
    record.addMethod("mouseDown:", &Tool::mouseDown);
    record.addMethod("mouseDragged:", &Tool::mouseDragged);
    record.addMethod("mouseUp:", &Tool::mouseUp);
    record.addMethod("drawInView:", &Tool::drawInView);
    record.addMethod("cursor", &Tool::cursor);
    record.addMethod("inspectorWindowTitle", &Tool::inspectorWindowTitle);
    record.addMethod("inspectorForInspectorView:", &Tool::inspectorForInspectorView);
    record.addMethod("view", &Tool::view);
    record.addMethod("toolInspector", &Tool::toolInspector);
    record.addMethod("shapeInspector", &Tool::shapeInspector);
    record.addMethod("resetInspector:", &Tool::resetInspector);
    record.addMethod("control:textShouldEndEditing:", &Tool::controlTextShouldEndEditing);
    record.addProperty("_toolInspector", &Tool::toolInspectorOutlet, &Tool::setToolInspector);
    record.addProperty("_shapeInspector", &Tool::shapeInspectorOutlet, &Tool::setShapeInspector);
}

// For QLShape the name looked up is QLShapeTool, and a class of that name counts only if it
// derives from Tool. The fallback is not checked, so the caller must pass a Tool subclass, or null
// to get null when there is no match.
Ref<Tool> Tool::toolForClass(const Class& shapeClass, Class* fallback)
{
    Class* toolClass = Class::classNamed(shapeClass.name() + "Tool");
    if (!toolClass || !toolClass->isSubclassOfClass(staticClass()))
        toolClass = fallback;
    return toolClass ? static_ref_cast<Tool>(ql::sharedInstanceOfClass(toolClass)) : nullptr;
}

void Tool::activateToolForView(DrawView* view)
{
    _view = view;
    _active = true;
    // Makes the window rebuild the view's cursor rectangles, as the new tool may have another
    // cursor.
    if (NSWindow* window = view ? view->window() : nullptr)
        window->invalidateCursorRectsForView(view);
}

void Tool::deactivateTool()
{
    _view = nullptr;
    _active = false;
}

void Tool::reactivateTool()
{
}

void Tool::mouseDown(NSEvent*)
{
    if (!_view)
        return;
    Ref<NSArray> selected = NSArray::arrayWithArray(*_view->selectedShapes());
    // The range expression is evaluated before the loop variable comes into scope, so *selected
    // still means the array.
    for (QLShape& selected : QLShape::shapesIn(*selected))
        selected.setNeedsDisplay(true);
    _downPoint = _view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    Class* kind = shapeClass();
    Ref<NSObject> made = kind ? kind->createInstance() : nullptr;
    // Gives null when the class is not a kind of QLShape, and the gesture then creates nothing.
    _shape = ref_cast<QLShape>(made);
    QLShape* parent = _view->superSelectedShape();
    if (!_shape || !parent)
        return;
    _shape->translateToPoint(_downPoint);
    {
        // The braces end the group right after the shape is added, so the selection below is not
        // part of it.
        QLUndoGroup group("Add Shape");
        parent->addChild(_shape);
    }
    _view->selectShape(_shape.get());
}

void Tool::mouseDragged(NSEvent*)
{
    if (!_view || !_shape)
        return;
    NSPoint point = _view->currentEventLocationInSuperSelectedShapeSnappedToGrid();
    // The minimum and the absolute differences keep the size from going negative: from (100, 50)
    // to (40, 80) the bounds are origin (40, 50), size 60 by 30.
    _shape->setBoundsInParentCoords(NSMakeRect(std::min(point.x, _downPoint.x), std::min(point.y, _downPoint.y),
                                               std::fabs(point.x - _downPoint.x),
                                               std::fabs(point.y - _downPoint.y)));
}

// The tool's reference is dropped here; the shape lives on as a child of its parent. Each press
// creates one shape, then the selection tool takes over.
void Tool::mouseUp(NSEvent*)
{
    _shape = nullptr;
    QLToolManager::sharedManager()->setCurrentToolToSelectTool();
}

void Tool::drawInView(DrawView*)
{
}

Ref<NSCursor> Tool::cursor() const
{
    return NSCursor::arrowCursor();
}

Class* Tool::shapeClass() const
{
    return Class::classNamed("QLShape");
}

Ref<NSObject> Tool::inspectorForInspectorView(NSObject*)
{
    return toolInspector();
}

Ref<NSString> Tool::inspectorWindowTitle() const
{
    std::string name = classObject()->name();
    // substr throws when its start lies beyond the end, so the start is limited to the length of
    // the name.
    return NSString::stringWithUTF8String(formatText("Attributes Inspector(%s)", name.substr(std::min<std::size_t>(2, name.size()))));
}

// Only a bundle that was found is cached. The main bundle is returned without being stored, so a
// later call searches again. Entries of allTools that are not bundles are passed over.
Ref<NSBundle> Tool::bundle()
{
    if (_bundle)
        return _bundle;
    Class* kind = shapeClass();
    if (kind) {
        for (const Ref<NSObject>& object : *QLToolManager::sharedManager()->allTools()) {
            auto bundle = ref_cast<NSBundle>(object);
            Ref<NSString> name = bundle ? ql::name(*bundle) : nullptr;
            if (name && kind->name() == name->UTF8String()) {
                _bundle = bundle;
                return _bundle;
            }
        }
    }
    return NSBundle::mainBundle();
}

// The outlet is a reference to one of the two inspector members. Loading the file with this tool
// as owner can set that member through its registered property, which is why the outlet is read
// again after the load.
Ref<NSObject> Tool::loadInspector(const std::string& fileName, Ref<NSObject>& outlet, bool& loaded)
{
    if (loaded)
        return outlet;
    // Set before the attempt, so a missing file is looked for only once.
    loaded = true;
    if (!NSInterfaceFileExists(fileName))
        return nullptr;
    NSLoadInterfaceFile(*NSString::stringWithUTF8String(fileName), this);
    if (auto* window = dynamic_cast<NSWindow*>(outlet.get()))
        outlet = window->contentView();
    return outlet;
}

Ref<NSObject> Tool::toolInspector()
{
    Ref<NSString> name = ql::name(*bundle());
    return loadInspector(std::string(name ? name->UTF8String() : "") + "Tool", _toolInspector, _toolInspectorLoaded);
}

Ref<NSObject> Tool::shapeInspector()
{
    Ref<NSString> name = ql::name(*bundle());
    return loadInspector(name ? name->UTF8String() : "", _shapeInspector, _shapeInspectorLoaded);
}

void Tool::resetInspector(NSObject*)
{
}

// Sends the control's own action to its own target and then lets editing end, whatever the control
// is.
bool Tool::controlTextShouldEndEditing(NSObject* control, NSObject*)
{
    if (auto* sender = dynamic_cast<NSControl*>(control))
        sender->sendActionTo(sender->action(), sender->target());
    return true;
}
