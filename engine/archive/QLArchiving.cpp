/*
 * Routes each archive call in two steps: a cast to QLArchiving picks the virtual member, and
 * otherwise a per-class table supplies a registered function. Writers and readers have separate
 * tables, so a class can have an entry in one and not in the other. Registration has to come
 * before the first lookup that relies on it, because a missing entry ends in an exception.
 */
#include "engine/archive/QLArchiving.h"

#include "engine/foundation/QLClassTable.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSString.h"

namespace {

// Filled once at registration; single-threaded by design.
QLClassTable<ql::ArchiveFunction>& writers()
{
    // Built on the first call, so a registration made during static initialisation still finds a
    // constructed table.
    static QLClassTable<ql::ArchiveFunction> table;
    return table;
}

QLClassTable<ql::ArchiveFunction>& readers()
{
    static QLClassTable<ql::ArchiveFunction> table;
    return table;
}

const NSObject& objectOf(const QLArchiving& archiving)
{
    // A cross-cast between two unrelated bases; the reference form throws std::bad_cast when the
    // object is not also an NSObject.
    return dynamic_cast<const NSObject&>(archiving);
}

} // namespace

QLArchiving::~QLArchiving() = default;

void QLArchiving::writeToArchiver(QLArchiver&)
{
    ql::raiseCannotArchive(objectOf(*this));
}

void QLArchiving::initWithArchiver(QLArchiver&)
{
    ql::raiseCannotUnarchive(objectOf(*this));
}

void QLArchiving::awakeFromArchive()
{
}

void ql::registerArchiveWriter(const Class* record, ArchiveFunction writer)
{
    writers().setEntryForClass(record, std::move(writer));
}

void ql::registerArchiveReader(const Class* record, ArchiveFunction reader)
{
    readers().setEntryForClass(record, std::move(reader));
}

void ql::writeToArchiver(NSObject& object, QLArchiver& archiver)
{
    // The cast comes first, so a table entry for a class that derives from QLArchiving is never
    // used.
    if (auto* archiving = dynamic_cast<QLArchiving*>(&object)) {
        archiving->writeToArchiver(archiver);
        return;
    }
    const ArchiveFunction* writer = writers().entryForClass(object.classObject());
    if (!writer)
        raiseCannotArchive(object);
    (*writer)(object, archiver);
}

void ql::initWithArchiver(NSObject& object, QLArchiver& archiver)
{
    if (auto* archiving = dynamic_cast<QLArchiving*>(&object)) {
        archiving->initWithArchiver(archiver);
        return;
    }
    const ArchiveFunction* reader = readers().entryForClass(object.classObject());
    if (!reader)
        raiseCannotUnarchive(object);
    (*reader)(object, archiver);
}

void ql::awakeFromArchive(NSObject& object)
{
    // There is no table for this step: objects outside QLArchiving are passed over without an
    // exception.
    if (auto* archiving = dynamic_cast<QLArchiving*>(&object))
        archiving->awakeFromArchive();
}

void ql::raiseCannotArchive(const NSObject& object)
{
    NSException::raiseFormat(NSInternalInconsistencyException, "Class %s doesn't know how to archive itself",
                             object.classObject()->name());
}

void ql::raiseCannotUnarchive(const NSObject& object)
{
    NSException::raiseFormat(NSGenericException, "Class %@ doesn't know how to unarchive itself", object.className());
}
