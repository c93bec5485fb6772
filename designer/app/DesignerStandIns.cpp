#include "designer/app/DesignerStandIns.h"

#include "designer/app/Preferences.h"

QLToolManagerStandIn::QLToolManagerStandIn() = default;

QLToolManagerStandIn::~QLToolManagerStandIn() = default;

void QLToolManagerStandIn::setUpClass(Class& record)
{
    record.addMethod("orderFrontToolPanel", &QLToolManagerStandIn::orderFrontToolPanel);
}

QLInspectorManagerStandIn::QLInspectorManagerStandIn()
{
    NSObject::sharedInstance<Preferences>();
}

QLInspectorManagerStandIn::~QLInspectorManagerStandIn() = default;

void QLInspectorManagerStandIn::setUpClass(Class& record)
{
    record.addMethod("orderFrontInspectorPanel", &QLInspectorManagerStandIn::orderFrontInspectorPanel);
}
