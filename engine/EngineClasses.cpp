#include "engine/EngineClasses.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/FoundationClasses.h"

// One line per class, sorted by name: archivable classes through the archiver, the others by name only.
void registerEngineClasses()
{
    registerFoundationClasses();
    Class::registerClass(NSPiggyBackString::staticClass());
}
