// QLArchiver: writes a graph of model objects as nested property-list records (one dictionary per
// object) and reads it back; the only persistent format of the system (".rpt" file packages).
//
// Every archivable engine class derives from QLArchiving (QLArchiving.h) and overrides its
// protocol; the platform's value classes are written through the functions the archive layer
// registers for them:
//
//   void QLRect::writeToArchiver(QLArchiver& archiver)
//   {
//       super::writeToArchiver(archiver);
//       archiver.writeFloatWithName(_radius, "Radius");
//   }
//   void QLRect::initWithArchiver(QLArchiver& archiver)
//   {
//       super::initWithArchiver(archiver);
//       _radius = archiver.readFloatWithName("Radius");
//   }
//
// A class whose reading must answer another object (a shared font, an immutable string)
// registers the class method "newWithArchiver:" in its setUpClass; it receives the archiver as
// its one object argument and answers the object.
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QL_EXPORT QLArchiver : public NSObject {
    QL_OBJECT(QLArchiver, NSObject)
protected:
    QLArchiver();
    QLArchiver(const QLArchiver&) = default;

public:
    ~QLArchiver() override;

    // A new archiver whose delegate maps the window system's class names to the engine's.
    static Ref<QLArchiver> archiver();

    // Only classes registered here (and their aliases) are built from an archive.
    static void registerArchivableClass(Class* record);
    // Another name under which records of the class may appear (names of older templates).
    static void registerArchivableClassAlias(const std::string& alias, Class* record);
    // The class or one of its superclasses is registered; a record carries the name of the
    // nearest registered one.
    static bool isArchivableClass(const Class* record);

    // Whole archives. The package calls raise "Archive isn't readable: %@" when nothing can be
    // read at the path; a text that does not parse reads as nil.
    void writeObjectToFilePackage(NSObject* object, const NSString& path);
    Ref<NSObject> readObjectFromFilePackage(const NSString& path);
    void writeObjectToFile(NSObject* object, const NSString& path);
    Ref<NSObject> readObjectFromFile(const NSString& path);
    Ref<NSData> dataForObject(NSObject* object);
    Ref<NSObject> readObjectFromData(const NSData& data);
    Ref<NSDictionary> dictionaryForObject(NSObject* object);
    Ref<NSObject> readObjectFromDictionary(const NSDictionary& dictionary);

    // Typed values in the current record.
    void writeObjectWithName(NSObject* object, std::string_view name);
    Ref<NSObject> readObjectWithName(std::string_view name);
    template <class T>
    Ref<T> readObjectWithName(std::string_view name)
    {
        return ref_cast<T>(readObjectWithName(name));
    }
    // The value itself: a string or any property-list value (data); nil writes nothing.
    void writeStringWithName(NSObject* string, std::string_view name);
    Ref<NSObject> readStringWithName(std::string_view name);
    // The stored value when it is a string, else nil.
    Ref<NSString> readNSStringWithName(std::string_view name);
    void writeBOOLWithName(bool value, std::string_view name);
    bool readBOOLWithName(std::string_view name);
    void writeIntWithName(int value, std::string_view name);
    int readIntWithName(std::string_view name);
    void writeFloatWithName(float value, std::string_view name);
    float readFloatWithName(std::string_view name);
    void writeDoubleWithName(double value, std::string_view name);
    double readDoubleWithName(std::string_view name);
    void writeRectWithName(NSRect value, std::string_view name);
    NSRect readRectWithName(std::string_view name);
    int readCharWithName(std::string_view name);
    void writeIntArrayWithName(const int* values, int count, std::string_view name);
    void readIntArrayWithName(int* values, int count, std::string_view name);
    void writeFloatArrayWithName(const float* values, int count, std::string_view name);
    void readFloatArrayWithName(float* values, int count, std::string_view name);
    void writeUnsignedCharArrayWithName(const unsigned char* values, int count, std::string_view name);
    void readUnsignedCharArrayWithName(unsigned char* values, int count, std::string_view name);
    // The current object's own format version ("Vers"); absent reads as 0.
    void setVersion(int version);
    int version();

    void rememberObject(NSObject* object);
    bool hasValueNamed(std::string_view name);
    const Ref<NSMutableDictionary>& readObjectsDict() const { return _readObjectsDict; }
    // What the records of the archive being read share beyond Ids (data sources by entity name):
    // made with the read and dropped when it ends, so nothing of one archive reaches another.
    // nil outside a read.
    const Ref<NSMutableDictionary>& readRegistry() const { return _readRegistry; }
    // The archiver whose top-level read is under way (the innermost one); nil outside reads.
    // Single-threaded by design.
    static QLArchiver* currentReader();
    // The delegate is asked first for the class of every record read: when it answers
    // "alternateClassForClassName:" (registered by selector: the record's class name as an
    // NSString in, the name of an archivable class as an NSString or nil out).
    NSObject* delegate() const { return _delegate.get(); }
    void setDelegate(Ref<NSObject> delegate);
    const Ref<NSString>& filename() const { return _filename; }
    bool isFilePackage() const { return _isFilePackage; }
    // The archive-wide version read from the top dictionary.
    int archiveVersion() const { return _version; }
    // The record being written or read; nil between operations.
    const Ref<NSMutableDictionary>& currentDict() const { return _currentDict; }
    // The path of a side file (or nested package) inside the package being written or read, with
    // symbolic links resolved. The name must be one plain path component and the file must stay
    // inside the package; any other name raises, naming the package, as does a side file
    // outside a package.
    Ref<NSString> pathForSideFile(const NSString& name) const;
    // Packages read by any archiver in this process: a measure of the work templates cause.
    static unsigned long long packagesRead();
    // Objects that reading makes beyond the archive's records (copies of what the archive lists
    // twice) are counted per read; past the limit reading raises, naming the archive.
    static constexpr NSUInteger maximumCopiedObjects = 20000;
    void noteCopiedObjects(NSUInteger count);

private:
    // Raises when no record is being written.
    NSMutableDictionary& recordBeingWritten() const;
    Ref<NSObject> valueNamed(std::string_view name) const;
    Ref<NSString> stringNamed(std::string_view name) const;
    Class* classForRecordName(const NSString& name) const;
    Ref<NSObject> readRecord(const NSDictionary& record);
    // The object read earlier under the Id; raises when it is a collection whose record is still
    // being read.
    Ref<NSObject> objectWithId(const NSString& identifier) const;
    // Counts one more level of nested records; raises beyond the limit.
    void enterRecord();
    void writePackage(NSObject* object, const NSString& path);
    // The file being read or written, for messages; "(data)" for an archive without one.
    Ref<NSString> sourceName() const;
    Ref<NSDictionary> parseArchiveData(const NSData& data) const;
    void awakeReadObjects();

    Ref<NSString> _filename;
    bool _isFilePackage = false;
    Ref<NSMutableDictionary> _currentDict;
    Ref<NSMutableDictionary> _readObjectsDict;
    Ref<NSMutableDictionary> _readRegistry;
    // While writing: the objects written so far, kept alive so that no address is reused during
    // the archive, and the Id of each, counted per archive.
    Ref<NSMutableArray> _writtenObjectsArray;
    std::unordered_map<const NSObject*, int> _writtenObjectIds;
    int _lastObjectId = 0;
    int _version = 0;
    unsigned _recordDepth = 0;
    NSUInteger _copiedObjects = 0;
    // The records being read, outermost first. A reference to one of them from inside it would
    // make a cycle of strong references: refused when the object referred to is a collection or
    // the reference stands directly in one.
    struct OpenRecord {
        Ref<NSString> identifier;
        bool collection;
    };
    std::vector<OpenRecord> _openRecords;
    // The archiver owns the delegate it was made with, so it is kept here.
    Ref<NSObject> _delegate;
};
