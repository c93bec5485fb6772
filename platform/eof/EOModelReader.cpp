/*
 * Turns the property lists of a model folder into an EOModel, stopping at the first broken rule
 * with an exception that names the file. The path overload of readModel checks the folder and
 * supplies file texts from disk; the other takes its texts from the caller, and both end in
 * Reader::read. Reader parses the index, then one file per listed entity, each wrapped in a
 * ModelFile that does the typed lookups. Within an entity, attributes must be read first, because
 * relationships, primary key and class properties find names in the maps that readAttributes
 * clears and fills.
 */
#include "platform/eof/EOModelReader.h"

#include "platform/eof/EOAttribute.h"
#include "platform/eof/EOEntity.h"
#include "platform/eof/EOJoin.h"
#include "platform/eof/EORelationship.h"
#include "platform/foundation/PlainPath.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Models are small; a bigger file is a mistake, not a model.
constexpr off_t maximumFileSize = 8 * 1024 * 1024;
constexpr const char* indexFileName = "index.eomodeld";
// Used when neither the entity's file nor its index entry gives a className.
constexpr const char* defaultClassName = "EOGenericRecord";

// Accepts ASCII letters, digits, "_" and "$" only, so a name that passes holds no "/" or "." and
// can serve as a file name: "Order_2" passes, "2Order" and "a/b" do not.
bool isIdentifier(std::u16string_view name)
{
    // Must come before the look at name[0], which an empty view does not have.
    if (name.empty())
        return false;
    auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$'; };
    if (!isLetter(name[0]))
        return false;
    for (char16_t c : name)
        if (!isLetter(c) && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

// Builds one step of the key path shown in error messages: "entities" and 2 give "entities[2]".
std::string indexed(const std::string& key, std::size_t index)
{
    return key + "[" + std::to_string(index) + "]";
}

// One property-list file of the model, with the messages that name it and a key in it.
class ModelFile {
public:
    // Either leaves _top holding a dictionary or raises, so the other methods need no check for a
    // failed parse.
    ModelFile(std::string path, const std::optional<std::string>& text)
        : _path(std::move(path))
    {
        if (!text)
            NSException::raiseFormat(NSGenericException, "%s: the file does not exist", _path);
        Ref<NSObject> top;
        // The parser sees only text, so its exception is raised again with the path in front;
        // otherwise the reader of the message could not tell which file is malformed.
        try {
            top = ql::propertyListFromString(*NSString::stringWithUTF8String(*text));
        } catch (const NSException& exception) {
            NSException::raiseFormat(NSGenericException, "%s: %s", _path, exception.reason());
        }
        _top = ref_cast<NSDictionary>(top);
        if (!_top)
            NSException::raiseFormat(NSGenericException, "%s: the file does not hold a dictionary", _path);
    }

    const NSDictionary& top() const { return *_top; }

    // Being noreturn, it lets callers use a value right after the check that rejects a bad one,
    // and lets readFlag end without a return.
    [[noreturn]] void fail(const std::string& key, const std::string& problem) const
    {
        NSException::raiseFormat(NSGenericException, "%s: key \"%s\": %s", _path, key, problem);
    }

    // Returns nil only for an absent key. A value of another type fails instead of passing for
    // absent, and an empty string is returned as it stands, for the caller to judge.
    Ref<NSString> optionalString(const NSDictionary& dictionary, const char* key, const std::string& keyPath) const
    {
        Ref<NSObject> value = dictionary.objectForKey(std::string_view(key));
        if (!value)
            return nullptr;
        auto string = ref_cast<NSString>(value);
        if (!string)
            fail(keyPath, "must be a string");
        // Text later passed on as a C string, such as a path for open, would silently end at the
        // NUL.
        if (string->characters().find(u'\0') != std::u16string_view::npos)
            fail(keyPath, "must not hold a NUL character");
        return string;
    }

    // For required keys: absent and empty are both reported as "missing", so the result is never
    // nil and has at least one character.
    Ref<NSString> string(const NSDictionary& dictionary, const char* key, const std::string& keyPath) const
    {
        Ref<NSString> string = optionalString(dictionary, key, keyPath);
        if (!string || string->length() == 0)
            fail(keyPath, "missing");
        return string;
    }

    // Adds the isIdentifier rule to string(), for names that become file names or keys.
    Ref<NSString> identifier(const NSDictionary& dictionary, const char* key, const std::string& keyPath) const
    {
        Ref<NSString> name = string(dictionary, key, keyPath);
        if (!isIdentifier(name->characters()))
            fail(keyPath, formatText("\"%@\" is not a name (a letter, \"_\" or \"$\", then also digits)", name));
        return name;
    }

    // The general form of optionalString: nil when absent, failure on a wrong type. The kind is
    // worded to follow "must be", as in "a list".
    template <class T>
    Ref<T> optionalValue(const NSDictionary& dictionary, const char* key, const std::string& keyPath,
                         const char* kind) const
    {
        Ref<NSObject> value = dictionary.objectForKey(std::string_view(key));
        if (!value)
            return nullptr;
        auto typed = ref_cast<T>(value);
        if (!typed)
            fail(keyPath, formatText("must be %s", kind));
        return typed;
    }

    // An empty list counts as missing, so entities, attributes, primary keys and joins each have
    // at least one element. Lists that may be empty or absent go through optionalValue instead.
    Ref<NSArray> array(const NSDictionary& dictionary, const char* key, const std::string& keyPath) const
    {
        Ref<NSArray> array = optionalValue<NSArray>(dictionary, key, keyPath, "a list");
        if (!array || array->count() == 0)
            fail(keyPath, "missing");
        return array;
    }

    // The reference is borrowed from the array and lasts only as long as the array keeps the
    // element. The index must be below count(), which the callers' loops ensure.
    const NSDictionary& element(const NSArray& array, std::size_t index, const std::string& keyPath) const
    {
        auto* dictionary = dynamic_cast<const NSDictionary*>(array.objectAtIndex(index).get());
        if (!dictionary)
            fail(keyPath, "must be a dictionary");
        return *dictionary;
    }

    // Checks only the type, not the spelling: callers look the name up among the entity's
    // properties, and an unknown one fails there.
    const NSString& stringElement(const NSArray& array, std::size_t index, const std::string& keyPath) const
    {
        auto* string = dynamic_cast<const NSString*>(array.objectAtIndex(index).get());
        if (!string)
            fail(keyPath, "must be a name");
        return *string;
    }

private:
    std::string _path;
    Ref<NSDictionary> _top;
};

// Reads one model. The file source is held by reference and must outlive the reader, and the two
// name containers are reused from entity to entity, so entities have to be read one after another.
class Reader {
public:
    Reader(std::string folder, const ql::EOModelReader::FileSource& files)
        : _folder(std::move(folder))
        , _files(files)
    {
    }

    // Checks the index's own keys before the entity files are opened, then reads the entities in
    // index order, which is also their order in the model.
    Ref<EOModel> read()
    {
        ModelFile index(filePath(indexFileName), _files(indexFileName));
        const NSDictionary& top = index.top();
        Ref<NSString> name = index.optionalString(top, "name", "name");
        // The name falls back to the folder's: "/data/Sales.eomodeld" gives "Sales".
        if (!name || name->length() == 0)
            name = NSString::stringWithUTF8String(_folder)->lastPathComponent()->stringByDeletingPathExtension();
        Ref<NSString> adaptorName = index.optionalString(top, "adaptorName", "adaptorName");
        // An absent adaptorName is accepted; a given one must match exactly, including case.
        if (adaptorName && !adaptorName->isEqualToString("SQLite"))
            index.fail("adaptorName", formatText("\"%@\" is not an adaptor this program has (only SQLite)", adaptorName));
        Ref<NSDictionary> connection = readConnectionDictionary(index);
        Ref<NSArray> list = index.array(top, "entities", "entities");
        NSArray::Storage entities;
        std::set<std::u16string> names;
        for (std::size_t i = 0; i < list->count(); ++i) {
            std::string key = indexed("entities", i);
            const NSDictionary& summary = index.element(*list, i, key);
            Ref<NSString> entityName = index.identifier(summary, "name", key + ".name");
            // insert reports false for a name already in the set. Two equal names would read the
            // same file twice and make lookup by name ambiguous.
            if (!names.insert(std::u16string(entityName->characters())).second)
                index.fail(key + ".name", formatText("a second entity named %@", entityName));
            Ref<NSString> className = index.optionalString(summary, "className", key + ".className");
            entities.push_back(readEntity(*entityName, className));
        }
        return make<EOModel>(name, NSString::stringWithUTF8String(_folder), make<NSArray>(std::move(entities)), connection);
    }

private:
    std::string filePath(const std::string& fileName) const { return _folder + "/" + fileName; }

    // An absent dictionary becomes an empty one, so the model is always given a dictionary. Only
    // the database file entry is checked here; other entries pass through unchanged.
    Ref<NSDictionary> readConnectionDictionary(const ModelFile& index) const
    {
        auto connection = index.optionalValue<NSDictionary>(index.top(), "connectionDictionary", "connectionDictionary",
                                                            "a dictionary");
        if (!connection)
            return make<NSDictionary>();
        std::string key = std::string("connectionDictionary.") + EODatabaseFileKey;
        Ref<NSString> file = index.optionalString(*connection, EODatabaseFileKey, key);
        // A name with directory parts could lead out of the model folder, so just a single path
        // component is accepted.
        if (file && !ql::isPlainPathComponent(*file))
            index.fail(key, formatText("\"%@\" is not a plain file name inside the model folder", file));
        return connection;
    }

    // The className passed in comes from the index and may be nil; it is a fallback for the entity
    // file's own.
    Ref<EOEntity> readEntity(const NSString& name, Ref<NSString> className)
    {
        // The name has already passed isIdentifier, so the joined path stays in the folder:
        // "Order" gives "Order.plist".
        std::string fileName = name.UTF8String() + ".plist";
        ModelFile file(filePath(fileName), _files(fileName));
        const NSDictionary& top = file.top();
        Ref<NSString> ownName = file.string(top, "name", "name");
        // The index name chose the file and the file's name goes into the entity, so the two must
        // agree or the entity would be known by a name the index does not list.
        if (!ownName->isEqualToString(&name))
            file.fail("name", formatText("\"%@\" differs from the name in %s, \"%@\"", ownName, indexFileName, name));
        EOEntity::Description description;
        description.name = ownName;
        description.className = file.optionalString(top, "className", "className");
        // The entity file's className wins, then the one in the index, then the default.
        if (!description.className)
            description.className = className ? className : NSString::stringWithUTF8String(defaultClassName);
        description.externalName = file.string(top, "externalName", "externalName");
        // The order of these four calls matters: the first resets and fills _properties, the
        // second checks join sources against it and adds relationships, and the last two resolve
        // their names in it.
        description.attributes = readAttributes(file);
        description.relationships = readRelationships(file);
        description.primaryKeyAttributes = readPrimaryKey(file);
        description.classProperties = readClassProperties(file, *description.attributes, *description.relationships);
        return make<EOEntity>(std::move(description));
    }

    // Starts a new entity: besides building the list, it records each attribute by name for the
    // later steps.
    Ref<NSArray> readAttributes(const ModelFile& file)
    {
        Ref<NSArray> list = file.array(file.top(), "attributes", "attributes");
        NSArray::Storage attributes;
        // Without clearing, names of the previous entity would count as duplicates here and would
        // satisfy this entity's joins and keys.
        _propertyNames.clear();
        _properties.clear();
        for (std::size_t i = 0; i < list->count(); ++i) {
            std::string key = indexed("attributes", i);
            const NSDictionary& entry = file.element(*list, i, key);
            Ref<NSString> name = propertyName(file, entry, key);
            Ref<NSString> column = file.string(entry, "columnName", key + ".columnName");
            Ref<NSString> valueClass = file.optionalString(entry, "valueClassName", key + ".valueClassName");
            if (valueClass && !isValueClassName(*valueClass))
                file.fail(key + ".valueClassName",
                          formatText("\"%@\" is not one of NSString, NSNumber, NSDate and NSData", valueClass));
            Ref<NSString> externalType = file.optionalString(entry, "externalType", key + ".externalType");
            attributes.push_back(make<EOAttribute>(name, column, valueClass, externalType));
            // propertyName has just ruled out a duplicate, so emplace cannot meet an existing key
            // and drop the attribute.
            _properties.emplace(std::u16string(name->characters()), attributes.back());
        }
        return make<NSArray>(std::move(attributes));
    }

    // Checks only this entity's side of a relationship. The destination entity and its attributes
    // are checked for spelling alone, since the destination may not be read yet or may belong to
    // another model.
    Ref<NSArray> readRelationships(const ModelFile& file)
    {
        auto list = file.optionalValue<NSArray>(file.top(), "relationships", "relationships", "a list");
        NSArray::Storage relationships;
        // The key is optional; with a nil list the loop does not run and the entity gets an empty
        // array.
        for (std::size_t i = 0; list && i < list->count(); ++i) {
            std::string key = indexed("relationships", i);
            const NSDictionary& entry = file.element(*list, i, key);
            Ref<NSString> name = propertyName(file, entry, key);
            Ref<NSString> destination = file.identifier(entry, "destination", key + ".destination");
            bool isToMany = readFlag(file, entry, "isToMany", key + ".isToMany");
            Ref<NSArray> joinList = file.array(entry, "joins", key + ".joins");
            NSArray::Storage joins;
            for (std::size_t j = 0; j < joinList->count(); ++j) {
                // Nested paths are joined with a dot, giving for example
                // "relationships[0].joins[1]".
                std::string joinKey = key + "." + indexed("joins", j);
                const NSDictionary& join = file.element(*joinList, j, joinKey);
                Ref<NSString> source = file.identifier(join, "sourceAttribute", joinKey + ".sourceAttribute");
                // Relationships read earlier are in the same map, but attributeNamed rejects them,
                // so a join starts from an attribute.
                if (!attributeNamed(*source))
                    file.fail(joinKey + ".sourceAttribute", formatText("the entity has no attribute named %@", source));
                Ref<NSString> target = file.identifier(join, "destinationAttribute", joinKey + ".destinationAttribute");
                joins.push_back(make<EOJoin>(source, target));
            }
            relationships.push_back(make<EORelationship>(name, destination, isToMany, make<NSArray>(std::move(joins))));
            _properties.emplace(std::u16string(name->characters()), relationships.back());
        }
        return make<NSArray>(std::move(relationships));
    }

    // Keeps the order of the file and stores the very EOAttribute objects made by readAttributes,
    // not new ones.
    Ref<NSArray> readPrimaryKey(const ModelFile& file) const
    {
        Ref<NSArray> names = file.array(file.top(), "primaryKeyAttributes", "primaryKeyAttributes");
        NSArray::Storage key;
        for (std::size_t i = 0; i < names->count(); ++i) {
            std::string keyPath = indexed("primaryKeyAttributes", i);
            const NSString& name = file.stringElement(*names, i, keyPath);
            Ref<NSObject> attribute = attributeNamed(name);
            if (!attribute)
                file.fail(keyPath, formatText("the entity has no attribute named %@", &name));
            key.push_back(attribute);
        }
        return make<NSArray>(std::move(key));
    }

    // Without the key, the result is all attributes followed by all relationships. An empty list
    // is different: it is accepted and gives an entity with no class properties.
    Ref<NSArray> readClassProperties(const ModelFile& file, const NSArray& attributes, const NSArray& relationships) const
    {
        auto names = file.optionalValue<NSArray>(file.top(), "classProperties", "classProperties", "a list");
        if (!names)
            return attributes.arrayByAddingObjectsFromArray(relationships);
        NSArray::Storage properties;
        for (std::size_t i = 0; i < names->count(); ++i) {
            std::string keyPath = indexed("classProperties", i);
            const NSString& name = file.stringElement(*names, i, keyPath);
            Ref<NSObject> property = propertyNamed(name);
            if (!property)
                file.fail(keyPath, formatText("the entity has no attribute or relationship named %@", &name));
            properties.push_back(property);
        }
        return make<NSArray>(std::move(properties));
    }

    // Attribute and relationship names share one name space: a record answers both by key.
    Ref<NSString> propertyName(const ModelFile& file, const NSDictionary& entry, const std::string& key)
    {
        // The name is recorded as it is checked, so this must be called once per entry; a second
        // call for the same entry would report a duplicate.
        Ref<NSString> name = file.identifier(entry, "name", key + ".name");
        if (!_propertyNames.insert(std::u16string(name->characters())).second)
            file.fail(key + ".name", formatText("a second attribute or relationship named %@", name));
        return name;
    }

    // Old-style property lists have no boolean type, so the flag is a string. Absent means false,
    // case is ignored ("yes" is true), and other text fails instead of quietly meaning false.
    static bool readFlag(const ModelFile& file, const NSDictionary& entry, const char* key, const std::string& keyPath)
    {
        Ref<NSString> flag = file.optionalString(entry, key, keyPath);
        if (!flag)
            return false;
        for (const char* yes : {"Y", "YES"})
            if (flag->caseInsensitiveCompare(*NSString::stringWithUTF8String(yes)) == NSOrderedSame)
                return true;
        for (const char* no : {"N", "NO"})
            if (flag->caseInsensitiveCompare(*NSString::stringWithUTF8String(no)) == NSOrderedSame)
                return false;
        file.fail(keyPath, formatText("\"%@\" is not Y or N", flag));
    }

    static bool isValueClassName(const NSString& name)
    {
        for (const char* known : {"NSString", "NSNumber", "NSDate", "NSData"})
            if (name.isEqualToString(known))
                return true;
        return false;
    }

    // Entities of tens of thousands of attributes are read in linear time: names are looked up.
    Ref<NSObject> propertyNamed(const NSString& name) const
    {
        auto found = _properties.find(std::u16string(name.characters()));
        return found == _properties.end() ? nullptr : found->second;
    }

    // Gives nil both for an unknown name and for a relationship's name, because dynamic_cast of a
    // null pointer is null too.
    Ref<NSObject> attributeNamed(const NSString& name) const
    {
        Ref<NSObject> property = propertyNamed(name);
        return dynamic_cast<EOAttribute*>(property.get()) ? property : nullptr;
    }

    std::string _folder;
    const ql::EOModelReader::FileSource& _files;
    std::set<std::u16string> _propertyNames;
    std::unordered_map<std::u16string, Ref<NSObject>> _properties; // the entity's attributes and relationships read so far
};

// A file of a model folder on disk: a regular file of reasonable size, or nothing.
std::optional<std::string> readModelFile(const std::string& path)
{
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; the regular-file
    // test below then rejects it. O_CLOEXEC keeps the descriptor out of programs started by exec.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        // Only a file that does not exist counts as absent. Other errors, such as denied
        // permission, raise here so that they are not reported as a missing file.
        if (errno == ENOENT)
            return std::nullopt;
        NSException::raiseFormat(NSGenericException, "%s: the file cannot be opened", path);
    }
    // Closes the descriptor on every way out, including the exceptions raised below.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer {descriptor};
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        NSException::raiseFormat(NSGenericException, "%s: not a regular file", path);
    // Tested before the buffer is allocated; a file of exactly 8388608 bytes still passes.
    if (status.st_size > maximumFileSize)
        NSException::raiseFormat(NSGenericException, "%s: the file is larger than %lld bytes", path,
                                 static_cast<long long>(maximumFileSize));
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    // read may return fewer bytes than asked for, so it is repeated from where it stopped; a call
    // interrupted by a signal is simply tried again.
    while (done < bytes.size()) {
        ssize_t count = ::read(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            NSException::raiseFormat(NSGenericException, "%s: the file cannot be read", path);
        // The file ended before the size fstat gave, as when it is shortened during reading.
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    // Cuts off the zero bytes left at the end after such an early end.
    bytes.resize(done);
    return bytes;
}

} // namespace

namespace ql {

Ref<EOModel> EOModelReader::readModel(const std::string& path)
{
    Ref<NSString> folder = NSString::stringWithUTF8String(path)->stringByStandardizingPath();
    // A path to the index file stands for its folder: "/m/Sales.eomodeld/index.eomodeld" becomes
    // "/m/Sales.eomodeld".
    if (folder->lastPathComponent()->isEqualToString(indexFileName))
        folder = folder->stringByDeletingLastPathComponent();
    std::string folderPath = folder->UTF8String();
    struct stat status {};
    // Checking the folder first gives a message about the folder itself instead of one about a
    // missing index file.
    if (::stat(folderPath.c_str(), &status) != 0)
        NSException::raiseFormat(NSGenericException, "%s: no model folder there", folderPath);
    if (!S_ISDIR(status.st_mode))
        NSException::raiseFormat(NSGenericException, "%s: not a model folder", folderPath);
    // Capturing folderPath by reference is sound because the source is used only during this call.
    return readModel(folderPath, [&folderPath](const std::string& fileName) { return readModelFile(folderPath + "/" + fileName); });
}

// Does not look at the disk itself: the folder serves for messages, the default name and the
// model's path.
Ref<EOModel> EOModelReader::readModel(const std::string& folder, const FileSource& files)
{
    return Reader(folder, files).read();
}

} // namespace ql
