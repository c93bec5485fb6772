/*
 * Creates the shared Preferences in its constructor, so whoever first makes this object, such as
 * applicationDidFinishLaunching, also sets off the bundle loading.
 */
#include "designer/app/DesignerStandIns.h"

#include "designer/app/Preferences.h"

QLInspectorManagerStandIn::QLInspectorManagerStandIn()
{
    NSObject::sharedInstance<Preferences>();
}

QLInspectorManagerStandIn::~QLInspectorManagerStandIn() = default;

void QLInspectorManagerStandIn::setUpClass(Class& record)
{
    record.addMethod("orderFrontInspectorPanel", &QLInspectorManagerStandIn::orderFrontInspectorPanel);
}
