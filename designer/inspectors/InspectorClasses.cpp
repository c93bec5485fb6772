/*
 * Makes the inspectors known to the runtime by name, in one function that has to run before any
 * inspector is used. Classes come first, then the functions that build their interfaces, then
 * methods and properties added to classes defined elsewhere. Nothing is built here: an interface
 * is made later, when an inspector calls NSLoadInterfaceFile with the registered name and itself
 * as owner.
 */
#include "designer/inspectors/InspectorClasses.h"

#include "designer/inspectors/AutosizingInspector.h"
#include "designer/inspectors/DVInspector.h"
#include "designer/inspectors/DateFormatterInspector.h"
#include "designer/inspectors/FormatterInspector.h"
#include "designer/inspectors/GroupInspector.h"
#include "designer/inspectors/LocationSizeInspector.h"
#include "designer/inspectors/NSTextView+FormatterInspector.h"
#include "designer/inspectors/NumberFormatterInspector.h"
#include "designer/inspectors/QLInspectorManager.h"
#include "designer/inspectors/QLSlidingMatrix+GroupInspector.h"
#include "designer/inspectors/RollScaleSkewInspector.h"
#include "designer/inspectors/ShapeInspector.h"
#include "designer/inspectors/SortInspector.h"
#include "designer/inspectors/SurfaceInspector.h"
#include "designer/inspectors/UndoInspector.h"

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNumberFormatter.h"
#include "platform/kit/NSInterfaceFile.h"

// One line per class, sorted by name; then the interface files and the methods added to other
// classes.
void registerInspectorClasses()
{
    // A class left out here could not be found by name, and FormatterInspector gives its number
    // and date pages by class name only.
    Class::registerClass(AutosizingInspector::staticClass());
    Class::registerClass(DVInspector::staticClass());
    Class::registerClass(DateFormatterInspector::staticClass());
    Class::registerClass(FormatterInspector::staticClass());
    Class::registerClass(GroupInspector::staticClass());
    Class::registerClass(LocationSizeInspector::staticClass());
    Class::registerClass(NumberFormatterInspector::staticClass());
    Class::registerClass(QLInspectorManager::staticClass());
    Class::registerClass(RollScaleSkewInspector::staticClass());
    Class::registerClass(ShapeInspector::staticClass());
    Class::registerClass(SortInspector::staticClass());
    Class::registerClass(SurfaceInspector::staticClass());
    Class::registerClass(UndoInspector::staticClass());
    // The string must match the one the inspector passes to NSLoadInterfaceFile letter for letter.
    // GroupInspector, for one, loads "GroupInspector" and gets its buildInterface called with
    // itself as owner.
    NSRegisterInterfaceFile("AutosizingInspector", AutosizingInspector::buildInterface);
    NSRegisterInterfaceFile("DVInspector", DVInspector::buildInterface);
    NSRegisterInterfaceFile("DateFormatterInspector", DateFormatterInspector::buildInterface);
    NSRegisterInterfaceFile("FormatterInspector", FormatterInspector::buildInterface);
    NSRegisterInterfaceFile("GroupInspector", GroupInspector::buildInterface);
    NSRegisterInterfaceFile("LocationSizeInspector", LocationSizeInspector::buildInterface);
    NSRegisterInterfaceFile("NumberFormatterInspector", NumberFormatterInspector::buildInterface);
    // This name differs from the class name, so the interface has to be loaded as "QLInspector".
    NSRegisterInterfaceFile("QLInspector", QLInspectorManager::buildInterface);
    NSRegisterInterfaceFile("RollScaleSkewInspector", RollScaleSkewInspector::buildInterface);
    NSRegisterInterfaceFile("ShapeInspector", ShapeInspector::buildInterface);
    NSRegisterInterfaceFile("SortInspector", SortInspector::buildInterface);
    NSRegisterInterfaceFile("SurfaceInspector", SurfaceInspector::buildInterface);
    NSRegisterInterfaceFile("UndoInspector", UndoInspector::buildInterface);
    // FormatterInspector reaches its target by selectors such as "setFormatter:" and skips a
    // responder that lacks them, so missing methods would show up as an inspector that does
    // nothing.
    ql::registerFormatterInspectorMethods();
    ql::registerSlidingMatrixGroupInspectorMethods();
    // The formatter pages list their standard formatters by format.
    NSNumberFormatter::staticClass()->addProperty("format", &NSNumberFormatter::format);
    // DateFormatterInspector sets "dateFormat" as the displayed key of its list, so the property
    // name has to stay the same in both places.
    NSDateFormatter::staticClass()->addProperty("dateFormat", &NSDateFormatter::dateFormat);
}
