/*
 * Gives shapes their default answers to the editing view and the tools, and lets callers put those
 * questions by selector. Registration enters the defaults in QLShape's method table, where a
 * subclass can override each by registering its own. It has to run before the first question,
 * because an object that lacks a method is answered NO.
 */
#include "designer/tools/QLShape+Tools.h"

#include "designer/editor/DrawView.h"
#include "designer/tools/Tool.h"

#include "engine/model/QLShape.h"

#include "platform/kit/NSEvent.h"

namespace {

bool no(QLShape&)
{
    return false;
}

bool superSelectable(QLShape& shape)
{
    // The class is compared exactly, so a subclass does not pass as a plain shape. It qualifies
    // through acceptsEvents, asked by selector, so a class that registers its own acceptsEvents
    // need not register this one.
    return shape.classObject() == QLShape::staticClass() || ql::acceptsEvents(shape);
}

void ignoreEvent(QLShape&, NSEvent*)
{
}

void ignoreView(QLShape&, DrawView*)
{
}

void ignore(QLShape&)
{
}

void ignoreFont(QLShape&, NSObject*)
{
}

Ref<Tool> tool(QLShape& shape)
{
    return Tool::toolForClass(*shape.classObject());
}

bool answer(NSObject& object, SEL selector)
{
    // Asking first keeps an object without the method from being sent the selector; it simply
    // yields false.
    return object.respondsToSelector(selector) && object.performSelector(selector).boolValue();
}

} // namespace

void ql::registerShapeToolMethods()
{
    Class* shape = QLShape::staticClass();
    shape->addMethod("acceptsEvents", &no);
    shape->addMethod("acceptsFirstEvent", &no);
    // The leading :: picks the default defined above; inside a ql function the bare name would
    // find ql::superSelectable, which sends this very selector.
    shape->addMethod("superSelectable", &::superSelectable);
    shape->addMethod("childrenSuperSelectImmediately", &no);
    shape->addMethod("mouseDown:", &ignoreEvent);
    shape->addMethod("mouseDragged:", &ignoreEvent);
    shape->addMethod("mouseUp:", &ignoreEvent);
    shape->addMethod("didBecomeSuperSelectedShapeInView:", &ignoreView);
    shape->addMethod("willLoseSuperSelectionInView:", &ignoreView);
    shape->addMethod("tool", &tool);
    shape->addMethod("flushChanges", &ignore);
    shape->addMethod("setFont:", &ignoreFont);
}

bool ql::acceptsEvents(NSObject& shape)
{
    return answer(shape, SEL("acceptsEvents"));
}

bool ql::acceptsFirstEvent(NSObject& shape)
{
    return answer(shape, SEL("acceptsFirstEvent"));
}

bool ql::superSelectable(NSObject& shape)
{
    return answer(shape, SEL("superSelectable"));
}

bool ql::childrenSuperSelectImmediately(NSObject& shape)
{
    return answer(shape, SEL("childrenSuperSelectImmediately"));
}

int ql::opposingHandleIndexForHandleAtIndex(QLShape& shape, int index)
{
    SEL selector("opposingHandleIndexForHandleAtIndex:");
    if (shape.respondsToSelector(selector))
        return shape.performSelector(selector, {Value::ofInt(index)}).intValue();
    return QLShape::opposingHandleIndexForHandleAtIndex(index);
}
