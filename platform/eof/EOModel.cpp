/*
 * Ties a set of entities to the model that holds them and answers lookups by entity name. Loading
 * goes through the reader, whose exceptions become a log line and a nil model. The database path
 * is derived from the connection dictionary on each call, so a new dictionary takes effect at the
 * next request.
 */
#include "platform/eof/EOModel.h"

#include "platform/eof/EOMessageArguments.h"
#include "platform/eof/EOModelReader.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

EOModel::EOModel(Ref<NSString> name, Ref<NSString> path, Ref<NSArray> entities, Ref<NSDictionary> connectionDictionary)
    : _name(std::move(name))
    , _path(std::move(path))
    , _entities(std::move(entities))
    , _connectionDictionary(std::move(connectionDictionary))
{
    // The array must not be null and must hold only EOEntity objects, as the cast is unchecked.
    for (const Ref<NSObject>& entity : *_entities)
        static_cast<EOEntity*>(entity.get())->setModel(this);
}

EOModel::~EOModel()
{
    // An entity may outlive its model through other references; without this its model pointer
    // would dangle.
    for (const Ref<NSObject>& entity : *_entities)
        static_cast<EOEntity*>(entity.get())->setModel(nullptr);
}

Ref<EOModel> EOModel::modelWithContentsOfFile(const NSString& path)
{
    try {
        return ql::EOModelReader::readModel(path.UTF8String());
    } catch (const NSException& exception) {
        // The reason is passed as an argument, so a percent sign in it is not read as a format.
        NSLog("%s", exception.reason());
        return nullptr;
    }
}

void EOModel::setUpClass(Class& record)
{
    record.addProperty("name", &EOModel::name);
    record.addProperty("entityNames", &EOModel::entityNames);
    record.addClassMethod(SEL("modelWithContentsOfFile:"), [](std::span<const Value> arguments) {
        auto path = ql::messageArgument<Ref<NSString>>(arguments, 0, "+[EOModel modelWithContentsOfFile:]");
        // A nil path gives nil and does not reach the reader.
        return Value::ofObject(path ? modelWithContentsOfFile(*path) : nullptr);
    });
    record.addMethod("entityNamed:", +[](EOModel& model, NSString* name) { return name ? model.entityNamed(*name) : nullptr; });
}

Ref<NSArray> EOModel::entityNames() const
{
    NSArray::Storage names;
    for (const Ref<NSObject>& entity : *_entities)
        names.push_back(static_cast<EOEntity*>(entity.get())->name());
    return make<NSArray>(std::move(names));
}

Ref<EOEntity> EOModel::entityNamed(const NSString& name) const
{
    // Scans in array order, so the first of two entities with the same name wins.
    for (const Ref<NSObject>& object : *_entities) {
        auto* entity = static_cast<EOEntity*>(object.get());
        if (entity->name()->isEqualToString(&name))
            return Ref<EOEntity>(entity);
    }
    return nullptr;
}

void EOModel::setConnectionDictionary(Ref<NSDictionary> connectionDictionary)
{
    _connectionDictionary = std::move(connectionDictionary);
}

Ref<NSString> EOModel::databasePath() const
{
    auto file = _connectionDictionary ? ref_cast<NSString>(_connectionDictionary->objectForKey(EODatabaseFileKey)) : nullptr;
    // An empty file name counts as none.
    if (!file || file->length() == 0)
        return nullptr;
    if (file->isAbsolutePath())
        return file;
    // With the model at "/data/Shop.eomodeld", a file "shop.db" gives
    // "/data/Shop.eomodeld/shop.db".
    return _path->stringByAppendingPathComponent(*file);
}

Ref<NSString> EOModel::description() const
{
    return NSString::stringWithFormat("<EOModel %@ at %@>", _name, _path);
}
