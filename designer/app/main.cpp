// quillora-designer: the designer's process entry: registers the classes, connects to the
// display through the Qt window server, makes the designer's application class the process's,
// and runs the application (the files named on the command line are opened).
#include "designer/app/DesignerClasses.h"
#include "designer/app/DesignerFontResources.h"
#include "designer/app/QuilloraNSApplicationPose.h"

#include "engine/EngineClasses.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/qt/QtWindowServer.h"

int main(int argc, char* argv[])
{
    ql::registerEngineClasses();
    registerDesignerClasses();
    WindowServer::installServer(makeQtWindowServer(argc, argv, make<DesignerFontResources>()));
    QuilloraNSApplicationPose::load();
    return NSApplicationMain(argc, const_cast<const char**>(argv));
}
