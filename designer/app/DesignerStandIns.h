// The stand-in for the inspector manager, registered under its name ("QLInspectorManager")
// until the inspectors exist: it makes Preferences (which loads the user's bundles) and shows
// no panel.
#pragma once

#include "platform/foundation/NSObject.h"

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
