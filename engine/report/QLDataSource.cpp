/*
 * Keeps a schema, attributes and relationships listed by entity name, and fetches the rows of a
 * table. An entity key path is resolved against the relationships into one entity name per step;
 * the steps and names are cached and dropped when the path or a relationship changes. A fetch asks
 * the shape's run for the objects under the shape's name, filters them by the shape's qualifier
 * and flattens them along the key path. Schema edits record their opposite for undo. A data source
 * read from an archive enters a registry under its entity name, where it can be looked up during
 * reading.
 */
#include "engine/report/QLDataSource.h"

#include "engine/archive/QLArchiver.h"
#include "engine/archive/QLArchiving.h"
#include "engine/foundation/DecoderModule.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLChangeRecording.h"
#include "engine/model/QLShape.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLRelationship.h"
#include "engine/report/QLReportPrivate.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"

#include <filesystem>
#include <string>
#include <unordered_set>

namespace {

// The entry of the archive's read registry under which data sources are kept by entity name.
constexpr std::string_view registryKey = "QLDataSource";

Ref<NSString> stringOf(std::u16string_view characters)
{
    return NSString::stringWithCharacters(std::u16string(characters));
}

// The cast is unchecked: attribute lists take in strings alone, from the typed edit methods or
// through the type filter of schemaDictionaryFrom.
NSComparisonResult compareAttributeNames(NSObject* a, NSObject* b)
{
    return static_cast<NSString*>(a)->compare(*static_cast<NSString*>(b));
}

NSComparisonResult compareRelationships(NSObject* a, NSObject* b)
{
    return static_cast<QLRelationship*>(a)->compare(*static_cast<QLRelationship*>(b));
}

// Name, destination and kind of a relationship as one text: equal texts are the same link.
std::u16string identityOf(const QLRelationship& relationship)
{
    // A to-many "movies" to "Movie" gives "*+movies", a null character, "+Movie" and another null.
    // The "+" or "-" keeps an empty name apart from a missing one, and the nulls keep the two
    // parts from running together.
    std::u16string identity(relationship.isToMany() ? u"*" : u"1");
    for (const Ref<NSString>& part : {relationship.name(), relationship.destinationEntityName()}) {
        identity += part ? u"+" : u"-";
        if (part)
            identity += part->characters();
        identity += u'\0';
    }
    return identity;
}

// The entity name to list of T of an archive, keeping only what has the expected types: the
// dictionaries come from outside input. Relationships recorded twice are kept once.
template <class T>
Ref<NSMutableDictionary> schemaDictionaryFrom(NSObject* archived)
{
    auto schema = NSMutableDictionary::dictionary();
    // Nil or an object of another type gives an empty dictionary, never nil, because the schema
    // members are dereferenced without a check.
    auto* dictionary = dynamic_cast<NSDictionary*>(archived);
    if (!dictionary)
        return schema;
    for (const NSDictionary::Entry& entry : *dictionary) {
        auto* entityName = dynamic_cast<NSString*>(entry.first.get());
        auto* list = dynamic_cast<NSArray*>(entry.second.get());
        if (!entityName || !list)
            continue;
        // The elements move to a new mutable list, since listOf casts to NSMutableArray whatever
        // kind of array the archive held.
        auto kept = NSMutableArray::arrayWithCapacity(list->count());
        std::unordered_set<std::u16string> seen;
        for (const Ref<NSObject>& element : *list) {
            auto* typed = dynamic_cast<T*>(element.get());
            if (!typed)
                continue;
            // Attribute names have no such test, so a repeated one stays repeated.
            if constexpr (std::is_same_v<T, QLRelationship>) {
                if (!seen.insert(identityOf(*typed)).second)
                    continue;
            }
            kept->addObject(element);
        }
        schema->setObjectForKey(kept, Ref<NSObject>(entityName));
    }
    return schema;
}

// A copy whose lists are copies too.
Ref<NSMutableDictionary> copyOfSchemaDictionary(const NSDictionary& dictionary)
{
    // With shared lists, an attribute added to the copy would also appear in the original.
    auto copy = NSMutableDictionary::dictionaryWithCapacity(dictionary.count());
    for (const NSDictionary::Entry& entry : dictionary)
        copy->setObjectForKey(entry.second->mutableCopy(), entry.first);
    return copy;
}

// Nil for an unknown entity. The cast relies on both schema dictionaries being filled with mutable
// arrays, as the code here does. The pointer is borrowed from the dictionary: edits through it
// change the schema itself, and it must not be kept beyond the entry's removal.
NSMutableArray* listOf(const NSDictionary& dictionary, const NSString& entityName)
{
    return static_cast<NSMutableArray*>(dictionary.objectForKey(&entityName).get());
}

} // namespace

// Asks the runtime first and loads the module when the class is not yet registered. The second
// lookup can still answer nil, so callers have to test the result.
Class* ql::enterpriseObjectsClassNamed(const char* name, const char* purpose)
{
    if (Class* found = NSClassFromString(name))
        return found;
    // The library is expected in the same directory as the decoder module.
    std::string module = (std::filesystem::path(ql::decoderModulePath()).parent_path() / "libQuilloraEOF.so").string();
    auto registerClasses = reinterpret_cast<void (*)()>(ql::decoderModuleEntry(module, "EOFRegisterClasses", purpose));
    registerClasses();
    return NSClassFromString(name);
}

QLDataSource::QLDataSource()
    : _attributesDictionary(NSMutableDictionary::dictionary())
    , _relationshipsDictionary(NSMutableDictionary::dictionary())
{
}

// The schema lists and the entity names are copied so that the two data sources can be edited
// apart. The cached keys are shared: they are replaced as a whole and not changed in place.
QLDataSource::QLDataSource(const QLDataSource& other)
    : NSObject(other)
    , _entityName(other._entityName)
    , _entityKeyPath(other._entityKeyPath)
    , _entityKeyPathKeys(other._entityKeyPathKeys)
    , _entityKeyPathEntityNames(other._entityKeyPathEntityNames
                                    ? NSMutableArray::arrayWithArray(*other._entityKeyPathEntityNames)
                                    : nullptr)
    , _attributesDictionary(copyOfSchemaDictionary(*other._attributesDictionary))
    , _relationshipsDictionary(copyOfSchemaDictionary(*other._relationshipsDictionary))
{
}

QLDataSource::~QLDataSource() = default;

// The edit methods pass these same selector strings to recordUndo, so a name changed here has to
// change there too.
void QLDataSource::setUpClass(Class& record)
{
    addNewWithArchiver(record);
    record.addMethod("entityName", &QLDataSource::entityName);
    record.addProperty("entityName", &QLDataSource::entityName);
    // The six schema edits replay by name when undone.
    record.addMethod("addEntityNamed:", &QLDataSource::addEntityNamed);
    record.addMethod("removeEntityNamed:", &QLDataSource::removeEntityNamed);
    record.addMethod("addAttributeNamed:toEntityNamed:", &QLDataSource::addAttributeNamedToEntityNamed);
    record.addMethod("removeAttributeNamed:fromEntityNamed:", &QLDataSource::removeAttributeNamedFromEntityNamed);
    record.addMethod("addRelationship:toEntityNamed:", &QLDataSource::addRelationshipToEntityNamed);
    record.addMethod("removeRelationship:fromEntityNamed:", &QLDataSource::removeRelationshipFromEntityNamed);
}

void QLDataSource::addNewWithArchiver(Class& record)
{
    // The lambda keeps the class it was registered on, so that "newWithArchiver:" makes instances
    // of that class. The record must outlive the method.
    Class* recordClass = &record;
    record.addClassMethod(SEL("newWithArchiver:"), [recordClass](std::span<const Value> arguments) {
        // Needs one argument; an object that is not an archiver ends in std::bad_cast.
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        return Value::ofObject(newWithArchiverForClass(archiver, recordClass));
    });
}

// ---------------------------------------------------------------------------------------------
// Entity and key path

Ref<NSString> QLDataSource::entityName() const
{
    return _entityName;
}

void QLDataSource::setEntityName(Ref<NSString> entityName)
{
    _entityName = std::move(entityName);
}

// Without a path of its own the data source counts as a path of one step: for the entity "Movie"
// the answer is "Movie". Code that has to know whether a path was set tests _entityKeyPath
// instead.
Ref<NSString> QLDataSource::entityKeyPath() const
{
    return _entityKeyPath ? _entityKeyPath : entityName();
}

// Also moves the entity name to the end of the path. If "movies" leads from Studio to Movie, the
// path "Studio.movies" makes the entity name "Movie". A nil path leaves the entity name as it was.
void QLDataSource::setEntityKeyPath(Ref<NSString> entityKeyPath)
{
    // An empty path is stored as nil, so that a test of _entityKeyPath alone tells whether there
    // is one.
    if (entityKeyPath && entityKeyPath->length() == 0)
        entityKeyPath = nullptr;
    _entityKeyPath = std::move(entityKeyPath);
    dropKeyPathCaches();
    if (!_entityKeyPath)
        return;
    std::u16string_view path = _entityKeyPath->characters();
    std::size_t dot = path.find(u'.');
    // The first step has to be the entity name before the rest is resolved, because
    // entityNameForKeyChain starts from entityName().
    _entityName = stringOf(path.substr(0, dot));
    if (dot != std::u16string_view::npos)
        _entityName = entityNameForKeyChain(*stringOf(path.substr(dot + 1)));
    addKeyPathRelationships();
}

// Gives the end entity a to-one relationship to each entity before it on the path, named after
// that entity. With the names Studio, Movie and Role, Role gets "Studio" and "Movie". They match
// the keys under which flattened rows hold their owners.
void QLDataSource::addKeyPathRelationships()
{
    Ref<NSArray> names = entityKeyPathEntityNames();
    Ref<NSString> endEntity = entityName();
    if (!endEntity || names->count() < 2)
        return;
    // The local reference keeps the list alive through the loop: adding a relationship drops the
    // cached one. The last name is left out, being the end entity itself.
    for (NSUInteger index = 0; index + 1 < names->count(); ++index) {
        auto name = static_ref_cast<NSString>(names->objectAtIndex(index));
        // Setting the same path again, or reading it back, must not record the link twice.
        Ref<QLRelationship> existing = relationshipNamedForEntityNamed(*name, *endEntity);
        if (existing && ql::isEqualObjects(existing->destinationEntityName().get(), name.get()))
            continue;
        addRelationshipToEntityNamed(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(name, name, false),
                                     endEntity);
    }
}

// The two go together: the names are worked out from the keys and the relationships, so names kept
// from an older path would no longer pair with its steps.
void QLDataSource::dropKeyPathCaches()
{
    _entityKeyPathKeys = nullptr;
    _entityKeyPathEntityNames = nullptr;
}

// Nil when there is neither a path nor an entity name.
Ref<NSString> QLDataSource::entityKeyPathRootEntityName() const
{
    Ref<NSArray> keys = entityKeyPathKeys();
    return keys->count() ? static_ref_cast<NSString>(keys->objectAtIndex(0)) : nullptr;
}

Ref<NSArray> QLDataSource::entityKeyPathKeys() const
{
    if (_entityKeyPathKeys)
        return _entityKeyPathKeys;
    // The empty answer is not cached, so an entity name set later is still picked up.
    Ref<NSString> path = entityKeyPath();
    if (!path)
        return NSArray::array();
    _entityKeyPathKeys = path->componentsSeparatedByString(*NSString::stringWithUTF8String("."));
    return _entityKeyPathKeys;
}

// Walks the path from its root entity and notes the entity reached after each step.
// "Studio.movies" gives Studio and Movie if the relationship is known, and Studio twice if it is
// not. The list therefore has as many entries as the keys, which lets flattening use one index for
// both.
Ref<NSArray> QLDataSource::entityKeyPathEntityNames() const
{
    if (_entityKeyPathEntityNames)
        return _entityKeyPathEntityNames;
    Ref<NSArray> keys = entityKeyPathKeys();
    auto names = NSMutableArray::arrayWithCapacity(keys->count());
    Ref<NSString> current;
    for (const Ref<NSObject>& key : *keys) {
        auto& name = static_cast<NSString&>(*key);
        if (!current) {
            current = Ref<NSString>(&name);
        } else if (Ref<QLRelationship> relationship = relationshipNamedForEntityNamed(name, *current)) {
            // A relationship without a destination leaves the walk at the entity it had reached.
            if (relationship->destinationEntityName())
                current = relationship->destinationEntityName();
        }
        names->addObject(current);
    }
    _entityKeyPathEntityNames = names;
    return names;
}

// ---------------------------------------------------------------------------------------------
// Schema

Ref<NSArray> QLDataSource::entityNames() const
{
    // An entity that has relationships but no attribute list is not among these.
    return _attributesDictionary->allKeys();
}

// Adding a known entity does nothing and records nothing. An undo entry for it would remove an
// entity that was there before, and a new empty list would replace its attributes.
void QLDataSource::addEntityNamed(Ref<NSString> entityName)
{
    if (!entityName || listOf(*_attributesDictionary, *entityName))
        return;
    _attributesDictionary->setObjectForKey(NSMutableArray::array(), entityName);
    ql::recordUndo(*this, SEL("removeEntityNamed:"), {Value::ofObject(entityName)});
}

void QLDataSource::removeEntityNamed(Ref<NSString> entityName)
{
    // An unknown name leaves before recordUndo, or undoing would create an entity that never
    // existed.
    if (!entityName || !listOf(*_attributesDictionary, *entityName))
        return;
    _attributesDictionary->removeObjectForKey(entityName.get());
    ql::recordUndo(*this, SEL("addEntityNamed:"), {Value::ofObject(entityName)});
}

void QLDataSource::addAttributeNamedToEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName)
{
    if (!attributeName || !entityName)
        return;
    NSMutableArray* list = listOf(*_attributesDictionary, *entityName);
    // An entity not yet known is entered on the way. The list is then fetched back from the
    // dictionary, so that the edit reaches the stored one.
    if (!list) {
        _attributesDictionary->setObjectForKey(NSMutableArray::array(), entityName);
        list = listOf(*_attributesDictionary, *entityName);
    }
    list->addObject(attributeName);
    // Sorting after each addition makes the order independent of the order of edits, so an
    // attribute put back by undo returns to its former place.
    list->sortUsingFunction(compareAttributeNames);
    ql::recordUndo(*this, SEL("removeAttributeNamed:fromEntityNamed:"),
               {Value::ofObject(attributeName), Value::ofObject(entityName)});
}

void QLDataSource::removeAttributeNamedFromEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName)
{
    // A missing argument, an unknown entity and an unknown attribute all leave by the same exit,
    // before anything is changed or recorded.
    NSMutableArray* list = attributeName && entityName ? listOf(*_attributesDictionary, *entityName) : nullptr;
    if (!list || !list->containsObject(attributeName.get()))
        return;
    list->removeObject(attributeName.get());
    ql::recordUndo(*this, SEL("addAttributeNamed:toEntityNamed:"), {Value::ofObject(attributeName), Value::ofObject(entityName)});
}

// The entity needs no attribute list for this: its relationship list is made when the first one is
// added.
void QLDataSource::addRelationshipToEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName)
{
    if (!relationship || !entityName)
        return;
    NSMutableArray* list = listOf(*_relationshipsDictionary, *entityName);
    if (!list) {
        _relationshipsDictionary->setObjectForKey(NSMutableArray::array(), entityName);
        list = listOf(*_relationshipsDictionary, *entityName);
    }
    list->addObject(relationship);
    list->sortUsingFunction(compareRelationships);
    // A new relationship can change where a path leads: with "movies" added to Studio, the names
    // for "Studio.movies" go from Studio, Studio to Studio, Movie.
    dropKeyPathCaches();
    ql::recordUndo(*this, SEL("removeRelationship:fromEntityNamed:"),
               {Value::ofObject(relationship), Value::ofObject(entityName)});
}

void QLDataSource::removeRelationshipFromEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName)
{
    NSMutableArray* list = relationship && entityName ? listOf(*_relationshipsDictionary, *entityName) : nullptr;
    if (!list || !list->containsObject(relationship.get()))
        return;
    list->removeObject(relationship.get());
    // Later steps of the path may have been resolved through the relationship just removed.
    dropKeyPathCaches();
    ql::recordUndo(*this, SEL("addRelationship:toEntityNamed:"), {Value::ofObject(relationship), Value::ofObject(entityName)});
}

Ref<NSArray> QLDataSource::attributeNamesForEntityNamed(const NSString& entityName) const
{
    // This is the stored list, not a copy, or nil for an unknown entity. Later edits show in it,
    // so it must not be edited while a caller walks it.
    return Ref<NSArray>(listOf(*_attributesDictionary, entityName));
}

Ref<NSArray> QLDataSource::relationshipsForEntityNamed(const NSString& entityName) const
{
    return Ref<NSArray>(listOf(*_relationshipsDictionary, entityName));
}

// The name may itself be a chain. "movies.roles" from Studio finds "movies" there, moves to its
// destination and answers the relationship "roles" of that entity. Unlike entityNameForKeyChain,
// it answers nil as soon as a step is unknown.
Ref<QLRelationship> QLDataSource::relationshipNamedForEntityNamed(const NSString& name, const NSString& entityName) const
{
    std::u16string_view rest = name.characters();
    Ref<NSString> entity(const_cast<NSString*>(&entityName));
    // One step per "." of the name: a loop, so a long name cannot exhaust the stack.
    while (entity) {
        std::size_t dot = rest.find(u'.');
        Ref<NSString> step = stringOf(rest.substr(0, dot));
        Ref<QLRelationship> found;
        if (Ref<NSArray> relationships = relationshipsForEntityNamed(*entity)) {
            for (const Ref<NSObject>& element : *relationships) {
                auto& relationship = static_cast<QLRelationship&>(*element);
                if (ql::isEqualObjects(relationship.name().get(), step.get())) {
                    found = Ref<QLRelationship>(&relationship);
                    // Of several relationships with one name, the first in list order is taken.
                    break;
                }
            }
        }
        if (!found || dot == std::u16string_view::npos)
            return found;
        rest = rest.substr(dot + 1);
        // A relationship without a destination ends the loop, and the steps still left make the
        // answer nil.
        entity = found->destinationEntityName();
    }
    return nullptr;
}

// Looks for the object itself in both lists, so it takes an attribute name as well as a
// QLRelationship.
bool QLDataSource::hasAttributeNameOrRelationshipForEntityNamed(const NSObject& object, const NSString& entityName) const
{
    NSMutableArray* attributes = listOf(*_attributesDictionary, entityName);
    if (attributes && attributes->containsObject(&object))
        return true;
    NSMutableArray* relationships = listOf(*_relationshipsDictionary, entityName);
    return relationships && relationships->containsObject(&object);
}

Ref<NSString> QLDataSource::entityNameForKeyChain(const NSString& chain) const
{
    Ref<NSString> root = entityName();
    return entityNameForKeyChainRootEntityName(chain, root.get());
}

// Steps that name no relationship are passed over. For "movies.title" from Studio, "movies" leads
// to Movie and the attribute "title" leaves it there, so the answer is Movie. An empty chain
// answers the root, and a nil root answers nil.
Ref<NSString> QLDataSource::entityNameForKeyChainRootEntityName(const NSString& chain, const NSString* rootEntityName) const
{
    Ref<NSString> current(const_cast<NSString*>(rootEntityName));
    std::u16string_view rest = chain.characters();
    while (current && !rest.empty()) {
        std::size_t dot = rest.find(u'.');
        Ref<QLRelationship> relationship = relationshipNamedForEntityNamed(*stringOf(rest.substr(0, dot)), *current);
        if (relationship && relationship->destinationEntityName())
            current = relationship->destinationEntityName();
        if (dot == std::u16string_view::npos)
            break;
        rest = rest.substr(dot + 1);
    }
    return current;
}

// ---------------------------------------------------------------------------------------------
// Fetching

Ref<NSArray> QLDataSource::fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const
{
    // The filter has already run inside the inner fetch, so qualifiers see the root objects, not
    // the flattened rows. A nil fetch stays nil.
    return flattenObjects(_fetchObjectsForObjectWithObject(shape, masterObject).get());
}

// The master object has no part in this lookup: the rows depend on the shape's run, name and
// qualifier. Nil means that there is no run or that it has nothing under the name.
Ref<NSArray> QLDataSource::_fetchObjectsForObjectWithObject(const NSObject* shape, NSObject*) const
{
    auto* reportShape = dynamic_cast<const QLShape*>(shape);
    QuilloraRun* run = reportShape ? reportShape->quillora() : nullptr;
    if (!run)
        return nullptr;
    // A shape without a name asks for the objects of the empty name.
    Ref<NSString> name = reportShape->name() ? reportShape->name() : NSString::string();
    Ref<NSObject> objects = run->objectsForName(*name);
    if (!objects || dynamic_cast<NSNull*>(objects.get()))
        return nullptr;
    Ref<NSArray> array = ref_cast<NSArray>(objects);
    // A single object handed over by name is a table of one row.
    if (!array)
        array = NSArray::arrayWithObject(objects);
    return filterObjectsWithQualifierOfShape(array, *reportShape);
}

// Nil objects or an empty qualifier come back unchanged. A qualifier that cannot be applied raises
// instead of letting the unfiltered rows through, which would put objects in the report that it
// was meant to leave out.
Ref<NSArray> QLDataSource::filterObjectsWithQualifierOfShape(Ref<NSArray> objects, const NSObject& shape)
{
    auto* reportShape = dynamic_cast<const QLShape*>(&shape);
    Ref<NSString> qualifierText = reportShape ? reportShape->qualifier() : nullptr;
    if (!objects || !qualifierText || qualifierText->length() == 0)
        return objects;
    // The qualifier classes belong to the Enterprise Objects layer, reached only by name.
    Class* qualifierClass = nullptr;
    // Caught and raised again so that the message names the template, the table and the qualifier
    // along with the first reason.
    try {
        qualifierClass = ql::enterpriseObjectsClassNamed("EOQualifier", "apply qualifiers");
    } catch (const NSException& exception) {
        raiseCannotGetRows(*reportShape, formatText("its qualifier \"%@\" cannot be applied: %s", qualifierText, exception.reason()));
    }
    SEL qualifierWithFormat("qualifierWithQualifierFormat:");
    SEL filtered("filteredArrayUsingQualifier:");
    // Both ends are tested before use: the class must be able to parse a format and the array to
    // filter itself. The calls below rely on raiseCannotGetRows not returning.
    if (!qualifierClass || !qualifierClass->respondsToSelector(qualifierWithFormat) || !objects->respondsToSelector(filtered))
        raiseCannotGetRows(*reportShape, formatText("its qualifier \"%@\" cannot be applied: qualifiers are not available in "
                                                    "this program",
                                                    qualifierText));
    Value arguments[] = {Value::ofObject(qualifierText)};
    Value qualifier = qualifierClass->performClassSelector(qualifierWithFormat, arguments);
    Value result = objects->performSelector(filtered, qualifier.objectValue());
    Ref<NSArray> filteredObjects = ref_cast<NSArray>(result.objectValue());
    // A result that is not an array counts as no rows, so from here on the answer is not nil.
    return filteredObjects ? filteredObjects : NSArray::array();
}

// Always raises. For a table "Movies" without a known template file the message starts "The
// template: the table Movies cannot get its rows:", followed by the reason.
void QLDataSource::raiseCannotGetRows(const QLShape& shape, const std::string& reason)
{
    QuilloraRun* run = shape.quillora();
    // The run, its document info and the file name may each be missing, for instance when a shape
    // is used outside a run.
    Ref<NSString> templatePath = run && run->currentDocumentInfo() ? run->currentDocumentInfo()->filename() : nullptr;
    Ref<NSString> name = shape.name() ? shape.name() : NSString::string();
    NSException::raiseFormat(NSGenericException, "%@: the table %@ cannot get its rows: %s",
                             templatePath ? templatePath : NSString::stringWithUTF8String("The template"), name, reason);
}

// ---------------------------------------------------------------------------------------------
// Copying and archiving

Ref<NSObject> QLDataSource::copyWithZone() const
{
    return make<QLDataSource>(*this);
}

Ref<NSString> QLDataSource::description() const
{
    // Prints the stored path, not the entityKeyPath() fallback, so that an unset path can be told
    // from one equal to the entity name.
    return NSString::stringWithFormat("%@ <0x%@> for entity %@ (key path %@)", className(), ql::addressString(*this), entityName(),
                                      _entityKeyPath);
}

void QLDataSource::writeToArchiver(QLArchiver& archiver)
{
    archiver.setVersion(archiveVersion);
    // Empty dictionaries are left out, and schemaDictionaryFrom makes an empty one again from a
    // nil entry.
    if (_attributesDictionary->count())
        archiver.writeObjectWithName(_attributesDictionary.get(), "Attributes");
    if (_relationshipsDictionary->count())
        archiver.writeObjectWithName(_relationshipsDictionary.get(), "Relationships");
    archiver.writeStringWithName(_entityName.get(), "EntityName");
    archiver.writeStringWithName(_entityKeyPath.get(), "EntityKeyPath");
    // Without a path the one name would just repeat the entity name.
    if (_entityKeyPath)
        archiver.writeObjectWithName(entityKeyPathEntityNames().get(), "EntityKeyPathEntityNames");
}

void QLDataSource::initWithArchiver(QLArchiver& archiver)
{
    _attributesDictionary = schemaDictionaryFrom<NSString>(archiver.readObjectWithName("Attributes").get());
    _relationshipsDictionary = schemaDictionaryFrom<QLRelationship>(archiver.readObjectWithName("Relationships").get());
    _entityName = archiver.readNSStringWithName("EntityName");
    Ref<NSString> keyPath = archiver.readNSStringWithName("EntityKeyPath");
    // Assigned directly, with the setter's rule for empty paths. The setter itself would work out
    // the entity name anew and add relationships with undo entries, while the archive already
    // holds both results.
    _entityKeyPath = keyPath && keyPath->length() ? keyPath : nullptr;
    dropKeyPathCaches();
    // The stored names are a cache: kept only when they are strings, one per step of the path.
    auto names = archiver.readObjectWithName<NSArray>("EntityKeyPathEntityNames");
    // The caches were dropped first, so the keys counted here belong to the path just read:
    // "Studio.movies" needs two names. If the test fails, the names are worked out when first
    // asked for.
    if (_entityKeyPath && names && names->count() == entityKeyPathKeys()->count()) {
        bool allStrings = true;
        for (const Ref<NSObject>& name : *names)
            allStrings = allStrings && dynamic_cast<NSString*>(name.get());
        if (allStrings)
            _entityKeyPathEntityNames = NSMutableArray::arrayWithArray(*names);
    }
    // Registered by its own entity name: a detail data source's entity is another's.
    Ref<NSString> registeredName = _entityName;
    const Ref<NSMutableDictionary>& registry = archiver.readRegistry();
    if (!registeredName || !registry)
        return;
    auto dataSources = ref_cast<NSMutableDictionary>(registry->objectForKey(registryKey));
    if (!dataSources) {
        dataSources = NSMutableDictionary::dictionary();
        registry->setObjectForKey(dataSources, registryKey);
    }
    // Of two data sources with the same entity name, the one read later takes the entry. The
    // registry shares ownership, so the object must already be held by a reference, as it is in
    // newWithArchiverForClass.
    dataSources->setObjectForKey(Ref<NSObject>(this), registeredName);
}

Ref<NSObject> QLDataSource::newWithArchiverForClass(QLArchiver& archiver, Class* recordClass)
{
    // In archives up to version 1 the class asked for is ignored and the data source is a
    // QLEOFDataSource.
    if (archiver.version() <= 1)
        recordClass = QLEOFDataSource::staticClass();
    Ref<NSObject> dataSource = recordClass->createInstance();
    // The object is made known to the archiver before its contents are read, so that contents
    // referring back to it can find this instance.
    archiver.rememberObject(dataSource.get());
    ql::initWithArchiver(*dataSource, archiver);
    return dataSource;
}

// Works during reading, through the current reader's registry, and finds data sources whose
// initWithArchiver has already registered them. Outside reading, or for an entity not yet met, it
// answers nil.
Ref<QLDataSource> QLDataSource::dataSourceWithEntityNamed(const NSString& entityName)
{
    QLArchiver* reader = QLArchiver::currentReader();
    if (!reader || !reader->readRegistry())
        return nullptr;
    auto dataSources = ref_cast<NSDictionary>(reader->readRegistry()->objectForKey(registryKey));
    return dataSources ? ref_cast<QLDataSource>(dataSources->objectForKey(&entityName)) : nullptr;
}
