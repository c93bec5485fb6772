// QLArchiving: the archive protocol. An engine class that archives derives from QLArchiving
// beside NSObject (or its platform superclass) and overrides what it stores:
//
//   class QL_EXPORT QLColor : public NSObject, public QLArchiving { ... };
//
// The platform's value classes (strings, numbers, collections, formatters) know nothing of
// archives: the archive layer registers a writer and, where a record is read into an instance,
// a reader for their classes (registerArchiveValueClasses), looked up with inheritance. Records
// that must read as another object register the class method "newWithArchiver:" instead.
// QLArchiver reaches both through ql::writeToArchiver, ql::initWithArchiver and
// ql::awakeFromArchive.
#pragma once

#include "platform/foundation/Class.h"
#include "platform/foundation/Export.h"
#include "platform/foundation/NSObject.h"

#include <functional>

class QLArchiver;

class QL_EXPORT QLArchiving {
public:
    virtual ~QLArchiving();

    // Writes the object's keys into the archiver's current record. Only classes registered as
    // archivable (QLArchiver::registerArchivableClass) and their subclasses are written; the
    // default raises "Class %s doesn't know how to archive itself".
    virtual void writeToArchiver(QLArchiver& archiver);
    // Reads the object's keys; the default raises "Class %@ doesn't know how to unarchive itself".
    virtual void initWithArchiver(QLArchiver& archiver);
    // Sent to every object read, once the whole graph exists.
    virtual void awakeFromArchive();

protected:
    QLArchiving() = default;
    QLArchiving(const QLArchiving&) = default;
    QLArchiving& operator=(const QLArchiving&) = default;
};

namespace ql {

using ArchiveFunction = std::function<void(NSObject& object, QLArchiver& archiver)>;

// The writer and reader of a class that does not derive from QLArchiving.
void registerArchiveWriter(const Class* record, ArchiveFunction writer);
void registerArchiveReader(const Class* record, ArchiveFunction reader);
template <class T>
void registerArchiveWriter(void (*write)(T& object, QLArchiver& archiver))
{
    registerArchiveWriter(T::staticClass(),
                          [write](NSObject& object, QLArchiver& archiver) { write(static_cast<T&>(object), archiver); });
}
template <class T>
void registerArchiveReader(void (*read)(T& object, QLArchiver& archiver))
{
    registerArchiveReader(T::staticClass(),
                          [read](NSObject& object, QLArchiver& archiver) { read(static_cast<T&>(object), archiver); });
}

// The protocol for any object: QLArchiving's members, else the entry of the object's class or
// nearest superclass, else QLArchiving's defaults.
void writeToArchiver(NSObject& object, QLArchiver& archiver);
void initWithArchiver(NSObject& object, QLArchiver& archiver);
void awakeFromArchive(NSObject& object);
// The defaults' exceptions, for objects that cannot be written or read.
[[noreturn]] void raiseCannotArchive(const NSObject& object);
[[noreturn]] void raiseCannotUnarchive(const NSObject& object);

} // namespace ql
