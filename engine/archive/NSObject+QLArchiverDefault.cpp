// NSObject(QLArchiverDefault): the archive protocol's defaults.
#include "platform/foundation/NSObject.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSException.h"

// Raises with the object's class name, so an object with no writing of its own stops the archive
// instead of leaving an empty record.
void NSObject::writeToArchiver(QLArchiver&)
{
    NSException::raiseFormat(NSInternalInconsistencyException, "Class %s doesn't know how to archive itself",
                             classObject()->name());
}

void NSObject::initWithArchiver(QLArchiver&)
{
    NSException::raiseFormat(NSGenericException, "Class %@ doesn't know how to unarchive itself", className());
}

// Does nothing by default. QLArchiver wakes objects after the whole graph is read.
void NSObject::awakeFromArchive()
{
}
