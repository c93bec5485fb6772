#include "designer/inspectors/InspectorClasses.h"

#include "designer/inspectors/AutosizingInspector.h"
#include "designer/inspectors/LocationSizeInspector.h"
#include "designer/inspectors/QLInspectorManager.h"
#include "designer/inspectors/RollScaleSkewInspector.h"
#include "designer/inspectors/ShapeInspector.h"
#include "designer/inspectors/SurfaceInspector.h"
#include "designer/inspectors/UndoInspector.h"

#include "platform/kit/NSInterfaceFile.h"

// One line per class, sorted by name; then the interface files.
void registerInspectorClasses()
{
    Class::registerClass(AutosizingInspector::staticClass());
    Class::registerClass(LocationSizeInspector::staticClass());
    Class::registerClass(QLInspectorManager::staticClass());
    Class::registerClass(RollScaleSkewInspector::staticClass());
    Class::registerClass(ShapeInspector::staticClass());
    Class::registerClass(SurfaceInspector::staticClass());
    Class::registerClass(UndoInspector::staticClass());
    NSRegisterInterfaceFile("AutosizingInspector", AutosizingInspector::buildInterface);
    NSRegisterInterfaceFile("LocationSizeInspector", LocationSizeInspector::buildInterface);
    NSRegisterInterfaceFile("QLInspector", QLInspectorManager::buildInterface);
    NSRegisterInterfaceFile("RollScaleSkewInspector", RollScaleSkewInspector::buildInterface);
    NSRegisterInterfaceFile("ShapeInspector", ShapeInspector::buildInterface);
    NSRegisterInterfaceFile("SurfaceInspector", SurfaceInspector::buildInterface);
    NSRegisterInterfaceFile("UndoInspector", UndoInspector::buildInterface);
}
