// The screenshot suites' one start of the designer on the X display: classes, the Qt window
// server and the application, made once for the whole program.
#pragma once

#include "designer/app/DesignerClasses.h"
#include "designer/app/DesignerFontResources.h"
#include "designer/app/QuilloraNSApplicationPose.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/qt/QtWindowServer.h"

inline void startDesignerOnDisplay()
{
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "quillora-designer";
        static char* argv[] = {name, nullptr};
        registerDesignerClasses();
        WindowServer::installServer(makeQtWindowServer(argc, argv, make<DesignerFontResources>()));
        QuilloraNSApplicationPose::load();
        NSApplication::sharedApplication();
        return true;
    }();
    (void)started;
}
