// quillora-designer: the designer's process entry: registers the classes, connects to the
// display through the Qt window server, makes the designer's application class the process's,
// and runs the application (the files named on the command line are opened).
#include "designer/app/DesignerClasses.h"
#include "designer/app/DesignerFontResources.h"
#include "designer/app/QuilloraNSApplicationPose.h"

#include "engine/EngineClasses.h"

#include "platform/foundation/HugePageMemory.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/qt/QtWindowServer.h"

int main(int argc, char* argv[])
{
    // Start-up makes some megabytes of objects (Qt's among them): in huge pages, a page fault per
    // 2 MiB instead of per 4 KiB.
    ql::useHugePagesForHeap(std::size_t(16) << 20);
    ql::registerEngineClasses();
    registerDesignerClasses();
    WindowServer::installServer(makeQtWindowServer(argc, argv, make<DesignerFontResources>()));
    QuilloraNSApplicationPose::load();
    return NSApplicationMain(argc, const_cast<const char**>(argv));
}
