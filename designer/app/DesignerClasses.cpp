#include "designer/app/DesignerClasses.h"

#include "designer/app/DesignerInterfaceFiles.h"
#include "designer/app/DesignerStandIns.h"
#include "designer/app/DrawViewManager.h"
#include "designer/app/Preferences.h"
#include "designer/app/QLUndoManager.h"
#include "designer/app/QuilloraNSApplicationPose.h"
#include "designer/editor/DrawView.h"
#include "designer/widgets/NSPageLayoutDeluxe.h"
#include "designer/widgets/NSScrollViewDeluxe.h"
#include "designer/widgets/QLRuler.h"

#include "platform/kit/KitClasses.h"

// One line per class, sorted by name; then the stand-ins and the interface files.
void registerDesignerClasses()
{
    registerKitClasses();
    Class::registerClass(DrawView::staticClass());
    Class::registerClass(DrawViewManager::staticClass());
    Class::registerClass(NSPageLayoutDeluxe::staticClass());
    Class::registerClass(NSScrollViewDeluxe::staticClass());
    Class::registerClass(Preferences::staticClass());
    Class::registerClass(QLRuler::staticClass());
    Class::registerClass(QLUndoManager::staticClass());
    Class::registerClass(QuilloraNSApplicationPose::staticClass());
    Class::registerClassAlias("QLInspectorManager", QLInspectorManagerStandIn::staticClass());
    Class::registerClassAlias("QLToolManager", QLToolManagerStandIn::staticClass());
    registerDesignerInterfaceFiles();
}
