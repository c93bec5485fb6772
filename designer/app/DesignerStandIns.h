// Stand-ins for the tool manager and the inspector manager, registered under their names
// ("QLToolManager", "QLInspectorManager") until the tools and inspectors exist: the tool
// manager stand-in loads no tools; the inspector manager stand-in makes Preferences (which
// loads the user's bundles) and shows no panel.
#pragma once

#include "platform/foundation/NSObject.h"

class QLToolManagerStandIn : public NSObject {
    QL_OBJECT(QLToolManagerStandIn, NSObject)
protected:
    QLToolManagerStandIn();
    QLToolManagerStandIn(const QLToolManagerStandIn&) = default;

public:
    ~QLToolManagerStandIn() override;
    static void setUpClass(Class& record);

    void orderFrontToolPanel() {}
};

class QLInspectorManagerStandIn : public NSObject {
    QL_OBJECT(QLInspectorManagerStandIn, NSObject)
protected:
    QLInspectorManagerStandIn();
    QLInspectorManagerStandIn(const QLInspectorManagerStandIn&) = default;

public:
    ~QLInspectorManagerStandIn() override;
    static void setUpClass(Class& record);

    void orderFrontInspectorPanel() {}
};
