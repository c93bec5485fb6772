/*
 * Turns a graph of objects into nested property-list dictionaries and back, giving each written
 * object a number and storing later mentions of it as that number. Writing runs from the file
 * calls through dataForObject and dictionaryForObject to writeObjectWithName, which makes a child
 * record current while the object writes its fields. Reading mirrors this through
 * readObjectFromDictionary and readRecord, then wakes the objects. The typed calls act on the
 * current record, and while there is one the file calls mean side files in the package. Classes
 * must be registered before their objects can be written or read.
 */
#include "engine/archive/QLArchiver.h"

#include "engine/archive/QLArchiving.h"
#include "engine/foundation/NSDictionary+Quillora.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSPropertyList.h"
#include "platform/foundation/NSSet.h"
#include "platform/foundation/PlainPath.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The classes an archive may build, by every name a record may carry for them. Filled once at
// start-up; single-threaded by design.
struct ArchivableRegistry {
    // Several names may lead to one class: its own and its aliases.
    std::unordered_map<std::string, Class*> byName;
    // Filled by registerArchivableClass only. An alias adds nothing here, so it serves reading but
    // does not make a class writable.
    std::unordered_set<const Class*> classes;
};

ArchivableRegistry& archivableRegistry()
{
    // Built on first use, so registration does not depend on the order in which static objects are
    // constructed.
    static ArchivableRegistry registry;
    return registry;
}

Class* archivableClassNamed(const std::string& name)
{
    auto found = archivableRegistry().byName.find(name);
    return found == archivableRegistry().byName.end() ? nullptr : found->second;
}

// The class whose name a record of the object carries.
const Class* nearestArchivableClass(const Class* record)
{
    // An unregistered subclass is recorded under its nearest registered ancestor, and so reads
    // back as that ancestor.
    for (; record; record = record->superclass())
        if (archivableRegistry().classes.count(record))
            return record;
    return nullptr;
}

// One nested record per level; the property-list reader refuses deeper texts anyway, and a
// graph written deeper could not be read back.
constexpr unsigned maximumRecordDepth = 512;
// Archive texts are small (images live in side files); a larger file is refused unread.
constexpr std::uintmax_t maximumArchiveSize = 256 * 1024 * 1024;

// Process-wide, single-threaded by design.
unsigned long long packageReadCount = 0;

// A class that answers this builds its own object from the current record; readRecord creates the
// others itself.
const char* const newWithArchiverSelector = "newWithArchiver:";
const char* const alternateClassSelector = "alternateClassForClassName:";

// Runs a function when the scope ends, by return or by exception, unless dismissed.
template <class Function>
class ScopeExit {
public:
    explicit ScopeExit(Function function)
        : _function(std::move(function))
    {
    }
    // Also runs while an exception unwinds, so the function must not throw.
    ~ScopeExit()
    {
        if (_active)
            _function();
    }
    // A copy would run the function a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    void dismiss() { _active = false; }

private:
    // The functions given here capture local variables by reference, so a guard must be declared
    // after the variables it uses.
    Function _function;
    bool _active = true;
};

// The name "Indexes" with index 3 gives the key "Indexes3".
std::string indexedName(std::string_view name, int index)
{
    return std::string(name) + formatText("%d", index);
}

Ref<NSString> idText(int identifier)
{
    return NSString::stringWithFormat("%d", identifier);
}

// Records parsed from text are mutable already; a caller's immutable dictionary is copied.
Ref<NSMutableDictionary> mutableRecord(const NSDictionary& record)
{
    // The caller's own dictionary becomes the current record here, not a copy. Reading only looks
    // values up in it.
    if (auto mutableDictionary = ref_cast<NSMutableDictionary>(const_cast<NSDictionary*>(&record)))
        return mutableDictionary;
    return NSMutableDictionary::dictionaryWithDictionary(record);
}

// Values that hold other objects and compare them by value.
bool isCollection(const NSObject& object)
{
    return dynamic_cast<const NSArray*>(&object) || dynamic_cast<const NSDictionary*>(&object)
        || dynamic_cast<const NSSet*>(&object) || dynamic_cast<const NSAttributedString*>(&object);
}

// Judges by class, for readRecord, which must mark a record as a collection before its object
// exists. Keep its types in step with isCollection.
bool isCollectionClass(const Class& recordClass)
{
    return recordClass.isSubclassOfClass(NSArray::staticClass()) || recordClass.isSubclassOfClass(NSDictionary::staticClass())
        || recordClass.isSubclassOfClass(NSSet::staticClass()) || recordClass.isSubclassOfClass(NSAttributedString::staticClass());
}

// Callers carry on as if the step had succeeded when this is not called, so it must not return.
[[noreturn]] void raiseWriteFailure(const NSString& path, const std::string& problem)
{
    NSException::raiseFormat(NSGenericException, "Archive couldn't be written: %@: %s", path, problem);
}

// The data of an archive or side file; nil when it is not a readable file (a symbolic link does
// not count as a side file: it could lead out of the package).
Ref<NSData> readArchiveFile(const NSString& path, bool followLinks)
{
    std::error_code error;
    std::string utf8Path = path.UTF8String();
    // symlink_status reports a link as a link, which then fails the regular-file test. status
    // reports what the link points to.
    fs::file_status status = followLinks ? fs::status(utf8Path, error) : fs::symlink_status(utf8Path, error);
    if (error || !fs::is_regular_file(status))
        return nullptr;
    std::uintmax_t size = fs::file_size(utf8Path, error);
    if (error)
        return nullptr;
    // A file of exactly 268435456 bytes still passes. Too large a file raises, while an absent one
    // gives nil and lets the caller try another name.
    if (size > maximumArchiveSize)
        NSException::raiseFormat(NSGenericException, "Archive %@ is larger than the %u bytes allowed", path,
                                 maximumArchiveSize);
    return NSData::dataWithContentsOfFile(utf8Path);
}

// The package's own archive file; a symbolic link that leads out of the package does not count.
Ref<NSData> readPackageArchive(const NSString& package, const NSString& name)
{
    // A name that does not resolve inside the package gives nil, just as an absent file does.
    std::optional<std::string> path = ql::pathForNameInFolder(name, package.UTF8String());
    return path ? readArchiveFile(*NSString::stringWithUTF8String(*path), false) : nullptr;
}

// A name beside the package that nothing uses, where the old package waits until the new one is
// in place.
fs::path unusedSiblingPath(const fs::path& package)
{
    std::error_code error;
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = package;
        // For "a.tpl" the names tried are "a.tpl~previous", "a.tpl~previous1", "a.tpl~previous2"
        // and so on.
        candidate += attempt == 0 ? std::string("~previous") : formatText("~previous%d", attempt);
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

// Puts the complete new package in place of the old one, which is removed only once the new one
// is there; on failure the old package is back where it was.
void replacePackage(const fs::path& temporary, const fs::path& package, const NSString& path)
{
    std::error_code error;
    // A dangling link at the path counts as existing, because symlink_status does not follow it.
    if (!fs::exists(fs::symlink_status(package, error))) {
        fs::rename(temporary, package, error);
        if (error)
            raiseWriteFailure(path, error.message());
        return;
    }
    // A rename cannot replace a folder that has contents, so the old package has to move aside
    // first.
    fs::path previous = unusedSiblingPath(package);
    fs::rename(package, previous, error);
    if (error)
        raiseWriteFailure(path, error.message());
    fs::rename(temporary, package, error);
    if (error) {
        // A second error variable keeps the reason of the failed rename for the message, whatever
        // comes of moving the old package back.
        std::error_code restoreError;
        fs::rename(previous, package, restoreError);
        raiseWriteFailure(path, error.message());
    }
    // The new package is in place by now, so failing to delete the old one is logged and does not
    // fail the write.
    fs::remove_all(previous, error);
    if (error)
        NSLog("Archive %@: the previous package is left at %s: %s", path, previous.string(), error.message());
}

} // namespace

namespace {
// The innermost archiver reading an archive; single-threaded by design.
QLArchiver* g_currentReader = nullptr;
} // namespace

QLArchiver::QLArchiver() = default;

QLArchiver::~QLArchiver() = default;

Ref<QLArchiver> QLArchiver::archiver()
{
    // Without a registered delegate class the archiver has no delegate, and record names are
    // resolved by the registry alone.
    auto archiver = make<QLArchiver>();
    // The text layer's delegate is found by name, so the archive does not depend on text headers.
    if (Class* delegateClass = Class::classNamed("QLKitUnarchiverDelegate"))
        archiver->setDelegate(delegateClass->createInstance());
    return archiver;
}

void QLArchiver::registerArchivableClass(Class* record)
{
    // The class also goes into the general class registry, which Class::classNamed searches.
    Class::registerClass(record);
    archivableRegistry().byName[record->name()] = record;
    archivableRegistry().classes.insert(record);
}

void QLArchiver::registerArchivableClassAlias(const std::string& alias, Class* record)
{
    // A later registration of the same name replaces the earlier one.
    archivableRegistry().byName[alias] = record;
}

bool QLArchiver::isArchivableClass(const Class* record)
{
    // Uses the same test as writeObjectWithName, so a caller can leave out beforehand an object
    // whose writing would raise.
    return nearestArchivableClass(record) != nullptr;
}

unsigned long long QLArchiver::packagesRead()
{
    return packageReadCount;
}

// ---------------------------------------------------------------------------------------------
// Whole archives

void QLArchiver::writeObjectToFilePackage(NSObject* object, const NSString& path)
{
    // The flag stays set after the call, so this archiver goes on treating paths as packages.
    _isFilePackage = true;
    writeObjectToFile(object, path);
}

Ref<NSObject> QLArchiver::readObjectFromFilePackage(const NSString& path)
{
    _isFilePackage = true;
    return readObjectFromFile(path);
}

void QLArchiver::writeObjectToFile(NSObject* object, const NSString& path)
{
    // A current record means that an object is calling while it is being written. The path is then
    // a side-file name, and the nested dataForObject continues the object numbers of the main
    // archive.
    if (_currentDict) {
        Ref<NSString> sidePath = pathForSideFile(path);
        if (!dataForObject(object)->writeToFile(*sidePath, true))
            raiseWriteFailure(*sidePath, "the file could not be written");
        return;
    }
    if (_isFilePackage) {
        writePackage(object, path);
        return;
    }
    if (!dataForObject(object)->writeToFile(path, true))
        raiseWriteFailure(path, "the file could not be written");
}

void QLArchiver::writePackage(NSObject* object, const NSString& path)
{
    fs::path package = fs::path(path.UTF8String()).lexically_normal();
    // A path ending in a slash has an empty last part. Without this step "a.tpl/" plus "~" would
    // name a folder inside the package instead of "a.tpl~" beside it.
    if (!package.has_filename())
        package = package.parent_path();
    fs::path temporary = package;
    temporary += "~";
    Ref<NSString> previousFilename = _filename;
    // Side files are placed by _filename, so it points to the temporary package while the object
    // writes itself.
    _filename = NSString::stringWithUTF8String(temporary.string());
    ScopeExit restoreFilename([&] { _filename = previousFilename; });
    std::error_code error;
    fs::remove_all(temporary, error);
    // create_directory returns false without an error when the folder already exists, hence the
    // two messages.
    if (error || !fs::create_directory(temporary, error))
        raiseWriteFailure(path, error ? error.message() : "the temporary package already exists");
    // Set up only once the folder has been created. Any later exception removes the half-written
    // package and leaves the old one alone.
    ScopeExit removeTemporary([&] {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
    });
    // Building the text also writes the side files, so it must come after the folder is made and
    // _filename is set.
    Ref<NSData> data = dataForObject(object);
    // Package "a.tpl" gets "Archive.tpl" and a package without an extension gets "Archive".
    // readObjectFromFile looks for the same names.
    std::string archiveName = "Archive" + package.extension().string();
    if (!data->writeToFile((temporary / archiveName).string(), false))
        raiseWriteFailure(path, "the archive text could not be written");
    // Replacing the package would drop its CVS folder, so that is carried over first.
    fs::path versionControl = package / "CVS";
    if (fs::is_directory(fs::symlink_status(versionControl, error))) {
        fs::copy(versionControl, temporary / "CVS", fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 error);
        if (error)
            raiseWriteFailure(path, "the CVS folder could not be copied: " + error.message());
    }
    replacePackage(temporary, package, path);
    // The temporary folder has been renamed to the package path, so there is nothing left to
    // remove.
    removeTemporary.dismiss();
}

Ref<NSObject> QLArchiver::readObjectFromFile(const NSString& path)
{
    if (_currentDict) {
        Ref<NSString> sidePath = pathForSideFile(path);
        // A side file may not be a link, while the path of a plain archive, chosen by the caller,
        // may be one.
        Ref<NSData> data = readArchiveFile(*sidePath, false);
        if (!data)
            NSException::raiseFormat(NSGenericException, "Archive isn't readable: %@", sidePath);
        return readObjectFromData(*data);
    }
    Ref<NSData> data;
    if (_isFilePackage) {
        // Counted before reading, so failed attempts count too. Side files and plain archives do
        // not.
        ++packageReadCount;
        Ref<NSString> extension = path.pathExtension();
        if (extension->length())
            data = readPackageArchive(path, *NSString::stringWithFormat("Archive.%@", extension));
        // The plain name is the fallback when the one with the extension is absent.
        if (!data)
            data = readPackageArchive(path, *NSString::stringWithUTF8String("Archive"));
    } else {
        data = readArchiveFile(path, true);
    }
    // Set before the objects are read, since their side files and the messages of sourceName
    // depend on it.
    _filename = NSString::stringWithString(path);
    if (!data)
        NSException::raiseFormat(NSGenericException, "Archive isn't readable: %@", path);
    return readObjectFromData(*data);
}

Ref<NSData> QLArchiver::dataForObject(NSObject* object)
{
    return ql::data(*dictionaryForObject(object));
}

Ref<NSObject> QLArchiver::readObjectFromData(const NSData& data)
{
    Ref<NSDictionary> dictionary = parseArchiveData(data);
    // Text that cannot be parsed is logged and gives nil, while readObjectFromFile raises for a
    // file it cannot read.
    return dictionary ? readObjectFromDictionary(*dictionary) : nullptr;
}

Ref<NSString> QLArchiver::sourceName() const
{
    return _filename ? _filename : NSString::stringWithUTF8String("(data)");
}

Ref<NSDictionary> QLArchiver::parseArchiveData(const NSData& data) const
{
    Ref<NSString> source = sourceName();
    Ref<NSString> text = NSString::stringWithBytes(data.view(), NSNEXTSTEPStringEncoding);
    if (!text) {
        NSLog("Archive %@ is not text", source);
        return nullptr;
    }
    Ref<NSObject> propertyList;
    // A syntax error ends here as a log line and nil, so callers of this method must test the
    // result.
    try {
        propertyList = ql::propertyListFromString(*text);
    } catch (const NSException& exception) {
        NSLog("Archive %@ is not a property list: %s", source, exception.reason());
        return nullptr;
    }
    auto dictionary = ref_cast<NSDictionary>(propertyList);
    if (!dictionary)
        NSLog("Archive %@ is not a property-list dictionary", source);
    return dictionary;
}

Ref<NSDictionary> QLArchiver::dictionaryForObject(NSObject* object)
{
    // Must be taken before _currentDict is set below. A nested call, made for a side file, keeps
    // the outer call's object table, so an object already written appears there as its number
    // only.
    bool topLevel = !_currentDict;
    auto dictionary = NSMutableDictionary::dictionary();
    Ref<NSMutableDictionary> previous = _currentDict;
    _currentDict = dictionary;
    ScopeExit restore([&] {
        _currentDict = previous;
        if (topLevel) {
            // The table is keyed by address, so it is dropped together with the array that keeps
            // those objects alive.
            _writtenObjectsArray = nullptr;
            _writtenObjectIds.clear();
        }
    });
    if (topLevel) {
        _writtenObjectsArray = NSMutableArray::array();
        _writtenObjectIds.clear();
        // Numbers start again for each whole archive, so the root object gets 1.
        _lastObjectId = 0;
    }
    // A nil object writes no "Root", and reading such an archive gives nil.
    writeObjectWithName(object, "Root");
    // Side files carry the version too, so they read the same way on their own.
    dictionary->setObjectForKey(NSString::stringWithUTF8String("1"), "version");
    return dictionary;
}

Ref<NSObject> QLArchiver::readObjectFromDictionary(const NSDictionary& dictionary)
{
    // Nested reads for side files share the remembered objects of the outer read, so references by
    // number work across files. Only the outermost call clears them.
    bool topLevel = !_currentDict;
    Ref<NSMutableDictionary> previous = _currentDict;
    QLArchiver* previousReader = g_currentReader;
    _currentDict = mutableRecord(dictionary);
    ScopeExit restore([&] {
        _currentDict = previous;
        if (!topLevel)
            return;
        _readObjectsDict = nullptr;
        _readRegistry = nullptr;
        g_currentReader = previousReader;
    });
    // A side file's own version is not looked at here; the outer archive's stays in force.
    if (!topLevel)
        return readObjectWithName("Root");
    _readObjectsDict = NSMutableDictionary::dictionary();
    _readRegistry = NSMutableDictionary::dictionary();
    // The earlier reader is put back at the end, so one archiver may run inside the reading of
    // another.
    g_currentReader = this;
    Ref<NSString> version = stringNamed("version");
    // Must be known before the root is read, because readCharWithName depends on it. A missing
    // version counts as 0.
    _version = version ? version->intValue() : 0;
    Ref<NSObject> root = readObjectWithName("Root");
    // Runs before the guard clears the state, so currentReader and the object table are still
    // there while objects wake.
    awakeReadObjects();
    return root;
}

void QLArchiver::awakeReadObjects()
{
    // The objects are copied out first, so a change to the table during waking does not disturb
    // the loop.
    std::vector<Ref<NSObject>> objects;
    // An object remembered under two numbers is woken once.
    std::unordered_set<const NSObject*> seen;
    for (const NSDictionary::Entry& entry : *_readObjectsDict)
        if (seen.insert(entry.second.get()).second)
            objects.push_back(entry.second);
    for (const Ref<NSObject>& object : objects)
        ql::awakeFromArchive(*object);
}

// ---------------------------------------------------------------------------------------------
// Records

void QLArchiver::enterRecord()
{
    // With 512 records open the next one is refused. Callers set up their guard after this call,
    // so a refusal leaves the count as it was.
    if (_recordDepth >= maximumRecordDepth)
        NSException::raiseFormat(NSGenericException, "Archive %@ nests objects deeper than %u levels", sourceName(),
                                 maximumRecordDepth);
    ++_recordDepth;
}

NSMutableDictionary& QLArchiver::recordBeingWritten() const
{
    // A current record exists while reading too. The array is there only while writing, so both
    // are tested.
    if (!_currentDict || !_writtenObjectsArray)
        NSException::raise(NSInternalInconsistencyException, "QLArchiver: no object is being written");
    return *_currentDict;
}

void QLArchiver::writeObjectWithName(NSObject* object, std::string_view name)
{
    if (!object)
        return;
    NSMutableDictionary& record = recordBeingWritten();
    // Looked up by address, not by value: two equal strings that are separate objects get a record
    // each.
    auto written = _writtenObjectIds.find(object);
    if (written != _writtenObjectIds.end()) {
        record.setObjectForKey(idText(written->second), name);
        return;
    }
    const Class* archivedClass = nearestArchivableClass(object->classObject());
    if (!archivedClass) {
        ql::raiseCannotArchive(*object);
    }
    // Numbers follow the order of writing, with an object numbered before those inside it.
    int identifier = ++_lastObjectId;
    auto child = NSMutableDictionary::dictionary();
    child->setObjectForKey(archivedClass->className(), "Class");
    child->setObjectForKey(idText(identifier), "Id");
    record.setObjectForKey(child, name);
    // Entered before the object writes its fields, so a reference back to it becomes a number
    // instead of endless recursion.
    _writtenObjectIds.emplace(object, identifier);
    // Keeps the object alive until the archive is done. A temporary freed earlier could have its
    // address reused by another object, which would then be taken for it.
    _writtenObjectsArray->addObject(Ref<NSObject>(object));
    enterRecord();
    Ref<NSMutableDictionary> previous = _currentDict;
    _currentDict = child;
    ScopeExit restore([&] {
        _currentDict = previous;
        --_recordDepth;
    });
    ql::writeToArchiver(*object, *this);
}

Ref<NSObject> QLArchiver::readObjectWithName(std::string_view name)
{
    Ref<NSObject> value = valueNamed(name);
    // A string is the number of an object and a dictionary is a record. Anything else, or a
    // missing key, gives nil.
    if (auto* identifier = dynamic_cast<NSString*>(value.get()))
        return objectWithId(*identifier);
    auto* record = dynamic_cast<NSDictionary*>(value.get());
    return record ? readRecord(*record) : nullptr;
}

Ref<NSObject> QLArchiver::objectWithId(const NSString& identifier) const
{
    // A number not yet remembered gives nil, so an object must be remembered before anything
    // refers to it.
    Ref<NSObject> object = _readObjectsDict ? _readObjectsDict->objectForKey(&identifier) : nullptr;
    if (!object)
        return object;
    // An open record is one whose object is still being read, which means that the reference comes
    // from inside it.
    bool open = std::any_of(_openRecords.begin(), _openRecords.end(), [&](const OpenRecord& record) {
        return record.identifier && record.identifier->isEqualToString(&identifier);
    });
    // Finished objects may be shared freely.
    if (!open)
        return object;
    // Such a collection compares and frees without end; no template needs one.
    if (isCollection(*object))
        NSException::raiseFormat(NSGenericException, "Archive %@ holds a collection that contains itself (Id %@)",
                                 sourceName(), Ref<NSString>(const_cast<NSString*>(&identifier)));
    // A collection holds its items strongly, so one holding an enclosing object would keep it alive for ever.
    if (_openRecords.back().collection)
        NSException::raiseFormat(NSGenericException, "Archive %@ holds a collection that contains an object enclosing it (Id %@)",
                                 sourceName(), Ref<NSString>(const_cast<NSString*>(&identifier)));
    // What remains is a plain object referring to one that encloses it, as a child does to its
    // parent.
    return object;
}

Class* QLArchiver::classForRecordName(const NSString& name) const
{
    // The delegate is asked first, but its answer counts only if it names a registered class.
    if (_delegate && _delegate->respondsToSelector(SEL(alternateClassSelector))) {
        Value answer = _delegate->performSelector(SEL(alternateClassSelector), NSString::stringWithString(name));
        auto* alternate = answer.kind() == Value::Kind::Object ? dynamic_cast<NSString*>(answer.objectValue().get()) : nullptr;
        if (alternate)
            if (Class* record = archivableClassNamed(alternate->UTF8String()))
                return record;
    }
    std::string className = name.UTF8String();
    if (Class* record = archivableClassNamed(className))
        return record;
    // A name without its prefix is accepted: "Rect" finds QLRect if that class is registered.
    if (Class* record = archivableClassNamed("QL" + className))
        return record;
    if (className == "Template")
        return archivableClassNamed("QLTable");
    if (className == "TemplateBand")
        return archivableClassNamed("QLTableRow");
    constexpr std::string_view simplePrefix = "QLSimple";
    // "QLSimpleRect" is looked up as "QLRect".
    if (className.starts_with(simplePrefix))
        return archivableClassNamed("QL" + className.substr(simplePrefix.size()));
    return nullptr;
}

Ref<NSObject> QLArchiver::readRecord(const NSDictionary& record)
{
    auto* className = dynamic_cast<NSString*>(record.objectForKey("Class").get());
    Class* recordClass = className ? classForRecordName(*className) : nullptr;
    // One record of an unknown class stops the whole read instead of leaving a hole in the graph.
    if (!recordClass) {
        NSLog("Archive %@: no class can read a record of class %@", sourceName(), className);
        NSException::raise(NSGenericException, "This archive contains an object which doesn't exist in this application.");
    }
    enterRecord();
    Ref<NSMutableDictionary> previous = _currentDict;
    _currentDict = mutableRecord(record);
    // The Id comes from the current record, so this must follow the change of _currentDict above.
    _openRecords.push_back({stringNamed("Id"), isCollectionClass(*recordClass)});
    ScopeExit restore([&] {
        _currentDict = previous;
        _openRecords.pop_back();
        --_recordDepth;
    });
    SEL newWithArchiver(newWithArchiverSelector);
    // On this path the class has to call rememberObject itself, or references to the object will
    // read as nil.
    if (recordClass->respondsToSelector(newWithArchiver)) {
        Value arguments[] = {Value::ofObject(Ref<NSObject>(this))};
        Value answer = recordClass->performClassSelector(newWithArchiver, arguments);
        return answer.kind() == Value::Kind::Object ? answer.objectValue() : nullptr;
    }
    Ref<NSObject> object = recordClass->createInstance();
    if (!object)
        NSException::raiseFormat(NSGenericException, "Class %@ doesn't know how to unarchive itself", className);
    // Remembered before its fields are read, so objects inside can refer back to it.
    rememberObject(object.get());
    ql::initWithArchiver(*object, *this);
    return object;
}

// ---------------------------------------------------------------------------------------------
// Typed values

Ref<NSObject> QLArchiver::valueNamed(std::string_view name) const
{
    return _currentDict ? _currentDict->objectForKey(name) : nullptr;
}

Ref<NSString> QLArchiver::stringNamed(std::string_view name) const
{
    // A value that is not a string gives nil, so the typed readers below treat it like a missing
    // key.
    return ref_cast<NSString>(valueNamed(name));
}

void QLArchiver::writeStringWithName(NSObject* string, std::string_view name)
{
    if (!string)
        return;
    recordBeingWritten().setObjectForKey(string->copy(), name);
}

Ref<NSObject> QLArchiver::readStringWithName(std::string_view name)
{
    // Returned without a cast; readNSStringWithName is the form that accepts strings only.
    return valueNamed(name);
}

Ref<NSString> QLArchiver::readNSStringWithName(std::string_view name)
{
    return stringNamed(name);
}

void QLArchiver::writeBOOLWithName(bool value, std::string_view name)
{
    recordBeingWritten().setObjectForKey(NSString::stringWithUTF8String(value ? "YES" : "NO"), name);
}

bool QLArchiver::readBOOLWithName(std::string_view name)
{
    Ref<NSString> text = stringNamed(name);
    // "YES" is what is written here; "1" and the single character with code 1 count as well.
    // Anything else, or a missing key, is false.
    return text && (text->isEqualToString("YES") || text->isEqualToString("1") || text->isEqualToString("\x01"));
}

void QLArchiver::writeIntWithName(int value, std::string_view name)
{
    recordBeingWritten().setObjectForKey(NSNumber::numberWithInt(value)->stringValue(), name);
}

int QLArchiver::readIntWithName(std::string_view name)
{
    Ref<NSString> text = stringNamed(name);
    return text ? text->intValue() : 0;
}

void QLArchiver::writeFloatWithName(float value, std::string_view name)
{
    recordBeingWritten().setObjectForKey(NSNumber::numberWithFloat(value)->stringValue(), name);
}

float QLArchiver::readFloatWithName(std::string_view name)
{
    Ref<NSString> text = stringNamed(name);
    return text ? text->floatValue() : 0;
}

void QLArchiver::writeDoubleWithName(double value, std::string_view name)
{
    recordBeingWritten().setObjectForKey(NSNumber::numberWithDouble(value)->stringValue(), name);
}

double QLArchiver::readDoubleWithName(std::string_view name)
{
    Ref<NSString> text = stringNamed(name);
    return text ? text->doubleValue() : 0;
}

void QLArchiver::writeRectWithName(NSRect value, std::string_view name)
{
    // A rectangle at 10, 20 sized 100.5 by 30 becomes "10 20 100.5 30". %g keeps six significant
    // digits, so 1234567 is stored as 1.23457e+06.
    recordBeingWritten().setObjectForKey(NSString::stringWithFormat("%g %g %g %g", value.origin.x, value.origin.y,
                                                                    value.size.width, value.size.height),
                                         name);
}

NSRect QLArchiver::readRectWithName(std::string_view name)
{
    Ref<NSString> text = stringNamed(name);
    if (!text)
        return NSZeroRect;
    Ref<NSArray> parts = text->componentsSeparatedByString(*NSString::stringWithUTF8String(" "));
    // Exactly one space must part the numbers: a doubled one yields an empty fifth part, and the
    // whole rectangle reads as zero.
    if (parts->count() != 4)
        return NSZeroRect;
    float values[4];
    for (NSUInteger index = 0; index < 4; ++index)
        values[index] = static_cast<const NSString&>(*parts->objectAtIndex(index)).floatValue();
    return NSMakeRect(values[0], values[1], values[2], values[3]);
}

int QLArchiver::readCharWithName(std::string_view name)
{
    // Archives of version 0 hold the character itself, later ones its number: "A" there and "65"
    // here both give 65. In version 0 a digit such as "1" therefore reads as 49.
    if (_version != 0)
        return readIntWithName(name);
    Ref<NSString> text = stringNamed(name);
    return text && text->length() ? text->characterAtIndex(0) : 0;
}

void QLArchiver::writeIntArrayWithName(const int* values, int count, std::string_view name)
{
    // Each element has its own key and the count is not stored, so the reader must know it.
    for (int index = 0; index < count; ++index)
        writeIntWithName(values[index], indexedName(name, index));
}

void QLArchiver::readIntArrayWithName(int* values, int count, std::string_view name)
{
    // Elements that are missing read as 0, so the whole array is filled.
    for (int index = 0; index < count; ++index)
        values[index] = readIntWithName(indexedName(name, index));
}

void QLArchiver::writeFloatArrayWithName(const float* values, int count, std::string_view name)
{
    for (int index = 0; index < count; ++index)
        writeFloatWithName(values[index], indexedName(name, index));
}

void QLArchiver::readFloatArrayWithName(float* values, int count, std::string_view name)
{
    for (int index = 0; index < count; ++index)
        values[index] = readFloatWithName(indexedName(name, index));
}

void QLArchiver::writeUnsignedCharArrayWithName(const unsigned char* values, int count, std::string_view name)
{
    for (int index = 0; index < count; ++index)
        writeIntWithName(values[index], indexedName(name, index));
}

void QLArchiver::readUnsignedCharArrayWithName(unsigned char* values, int count, std::string_view name)
{
    // Read as characters, so the archive's version matters here, unlike in the int array. Numbers
    // above 255 wrap: 300 becomes 44.
    for (int index = 0; index < count; ++index)
        values[index] = static_cast<unsigned char>(readCharWithName(indexedName(name, index)));
}

void QLArchiver::setVersion(int version)
{
    // "Vers" belongs to the current record. It is separate from the archive's "version", which
    // sets _version.
    writeIntWithName(version, "Vers");
}

int QLArchiver::version()
{
    return readIntWithName("Vers");
}

QLArchiver* QLArchiver::currentReader()
{
    // Nil unless an archive is being read.
    return g_currentReader;
}

void QLArchiver::rememberObject(NSObject* object)
{
    if (!object || !_readObjectsDict)
        return;
    // The Id is that of the current record, so the call must come while the object's own record is
    // current. An object whose record has no Id is not remembered, and so not woken by
    // awakeReadObjects.
    if (Ref<NSString> identifier = stringNamed("Id"))
        _readObjectsDict->setObjectForKey(Ref<NSObject>(object), identifier);
}

void QLArchiver::noteCopiedObjects(NSUInteger count)
{
    // The count adds up over all calls on this archiver, and reaching the limit exactly is still
    // allowed.
    _copiedObjects += count;
    if (_copiedObjects > maximumCopiedObjects)
        NSException::raiseFormat(NSGenericException, "Archive %@ lists its objects again so often that reading makes "
                                                     "more than %lu copies",
                                 sourceName(), static_cast<unsigned long>(maximumCopiedObjects));
}

bool QLArchiver::hasValueNamed(std::string_view name)
{
    return valueNamed(name) != nullptr;
}

void QLArchiver::setDelegate(Ref<NSObject> delegate)
{
    _delegate = std::move(delegate);
}

// ---------------------------------------------------------------------------------------------
// Side files

Ref<NSString> QLArchiver::pathForSideFile(const NSString& name) const
{
    // An archive read from memory has no folder in which to look for side files.
    if (!_filename)
        NSException::raiseFormat(NSGenericException, "Archive has no package for the side file \"%@\"", name);
    std::optional<std::string> path = ql::pathForNameInFolder(name, _filename->UTF8String());
    if (!path)
        NSException::raiseFormat(NSGenericException,
                                 "Archive %@ names the side file \"%@\", which is not a plain file name inside the package",
                                 _filename, name);
    return NSString::stringWithUTF8String(*path);
}
