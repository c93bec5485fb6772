#include "designer/data/QLEOFDataSource+Quillora.h"

#include "designer/data/QLModelGroup+Quillora.h"

#include "engine/model/QLTable.h"
#include "engine/report/QLEOFDataSource.h"
#include "engine/report/QLModelGroup.h"
#include "engine/report/QLRelationship.h"

#include "platform/eof/EOAttribute.h"
#include "platform/eof/EODatabaseContext.h"
#include "platform/eof/EODatabaseDataSource.h"
#include "platform/eof/EOEditingContext.h"
#include "platform/eof/EOEntity.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/eof/EOObjectStoreCoordinator.h"
#include "platform/eof/EOQualifier.h"
#include "platform/eof/EORelationship.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSPanels.h"

#include <algorithm>

namespace {

// Set when the user chose "Fetch All" during the fetch running now. Process-wide, single-threaded
// by design.
bool s_fetchAll = false;

Ref<NSString> text(std::string_view utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

Ref<NSArray> sortedNames(NSMutableArray& names)
{
    names.sortUsingSelector(SEL("compare:"));
    return Ref<NSArray>(&names);
}

QLModelGroup* groupOf(const QLEOFDataSource& dataSource)
{
    return const_cast<QLEOFDataSource&>(dataSource).modelGroup().get();
}

class ModelSchema final : public QLModelSchema {
public:
    Ref<NSArray> entityNames(const QLEOFDataSource& dataSource) override { return ql::entityNames(dataSource); }

    Ref<NSArray> attributeNamesForEntityNamed(const QLEOFDataSource& dataSource, const NSString& entityName) override
    {
        Ref<NSArray> added = dataSource.QLDataSource::attributeNamesForEntityNamed(entityName);
        Ref<EOEntity> entity = ql::entityNamed(const_cast<QLEOFDataSource&>(dataSource), entityName);
        if (!entity)
            return added ? sortedNames(*NSMutableArray::arrayWithArray(*added)) : nullptr;
        auto names = NSMutableArray::array();
        for (const Ref<NSObject>& property : *entity->classProperties())
            if (auto* attribute = dynamic_cast<EOAttribute*>(property.get()))
                names->addObject(attribute->name());
        if (added)
            names->addObjectsFromArray(*added);
        return sortedNames(*names);
    }

    Ref<NSArray> relationshipsForEntityNamed(const QLEOFDataSource& dataSource, const NSString& entityName) override
    {
        Ref<NSArray> added = dataSource.QLDataSource::relationshipsForEntityNamed(entityName);
        Ref<EOEntity> entity = ql::entityNamed(const_cast<QLEOFDataSource&>(dataSource), entityName);
        if (!entity)
            return added;
        auto relationships = NSMutableArray::array();
        for (const Ref<NSObject>& object : *entity->relationships()) {
            auto& relationship = static_cast<EORelationship&>(*object);
            Ref<EOEntity> destination = relationship.destinationEntity();
            relationships->addObject(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(
                relationship.name(), destination ? destination->name() : relationship.destinationEntityName(),
                relationship.isToMany()));
        }
        if (added)
            relationships->addObjectsFromArray(*added);
        relationships->sortUsingFunction([](NSObject* a, NSObject* b) {
            return static_cast<QLRelationship&>(*a).compare(static_cast<QLRelationship&>(*b));
        });
        return relationships;
    }

    bool hasAttributeNameOrRelationshipForEntityNamed(const QLEOFDataSource& dataSource, const NSObject& object,
                                                      const NSString& entityName) override
    {
        QLModelGroup* group = groupOf(dataSource);
        if (group && group->hasAttributeNameOrRelationshipForEntityNamed(object, entityName))
            return true;
        return dataSource.QLDataSource::hasAttributeNameOrRelationshipForEntityNamed(object, entityName);
    }
};

bool continueFetching(QLEOFDataSource&, NSObject*, unsigned count, unsigned limit, NSObject*)
{
    return ql::shouldContinueFetching(count, limit);
}

// The text the designer filters by: a table's own, also when it applies only here.
Ref<NSString> qualifierText(const QLShape& shape)
{
    if (auto* table = dynamic_cast<const QLTable*>(&shape))
        return table->storedQualifier();
    return shape.qualifier();
}

// The fetch's handler and its "Fetch All" choice last for one fetch, whatever ends it.
class FetchScope {
public:
    FetchScope(EOEditingContext& context, NSObject& handler)
        : _context(context)
    {
        s_fetchAll = false;
        _context.setMessageHandler(&handler);
    }
    ~FetchScope()
    {
        _context.setMessageHandler(nullptr);
        s_fetchAll = false;
    }
    FetchScope(const FetchScope&) = delete;
    FetchScope& operator=(const FetchScope&) = delete;

private:
    EOEditingContext& _context;
};

} // namespace

void ql::registerEOFDataSourceMethods()
{
    static ModelSchema schema;
    ql::modelSchema = &schema;
    QLEOFDataSource::staticClass()->addMethod(EOShouldContinueFetchingSelector, &continueFetching);
}

Ref<EOEntity> ql::entityNamed(QLEOFDataSource& dataSource, const NSString& name)
{
    QLModelGroup* group = dataSource.modelGroup().get();
    const Ref<NSString>& path = dataSource.modelPath();
    if (!group || !path || path->length() == 0 || !loadModelAtPath(*group, *path))
        return nullptr;
    return eomodelGroup(*group).entityNamed(name);
}

Ref<NSArray> ql::entityNames(const QLEOFDataSource& dataSource)
{
    auto names = NSMutableArray::array();
    if (Ref<NSArray> own = dataSource.QLDataSource::entityNames())
        names->addObjectsFromArray(*own);
    QLModelGroup* group = groupOf(dataSource);
    if (group && dataSource.modelPath() && dataSource.modelPath()->length())
        loadModelAtPath(*group, *dataSource.modelPath());
    auto* models = group ? dynamic_cast<EOModelGroup*>(group->eomodelGroup().get()) : nullptr;
    Ref<NSArray> loaded = models ? models->models() : NSArray::array();
    for (const Ref<NSObject>& model : *loaded) {
        Ref<NSArray> modelNames = static_cast<EOModel&>(*model).entityNames();
        for (const Ref<NSObject>& name : *modelNames)
            if (!names->containsObject(name.get()))
                names->addObject(name);
    }
    return sortedNames(*names);
}

Ref<EODatabaseDataSource> ql::databaseDataSource(QLEOFDataSource& dataSource)
{
    Ref<NSString> entityName = dataSource.entityName();
    Ref<NSString> rootName = dataSource.entityKeyPathRootEntityName();
    if (!entityName || !rootName || !entityNamed(dataSource, *entityName) || !entityNamed(dataSource, *rootName))
        return nullptr;
    EOModelGroup::setDefaultGroup(Ref<EOModelGroup>(&eomodelGroup(*dataSource.modelGroup())));
    auto context = make<EOEditingContext>(EOObjectStoreCoordinator::defaultCoordinator());
    return make<EODatabaseDataSource>(context, *rootName);
}

Ref<EOQualifier> ql::eoQualifierForQualifierString(const NSString* qualifier)
{
    if (!qualifier)
        return nullptr;
    try {
        return EOQualifier::qualifierWithQualifierFormat(*qualifier);
    } catch (const NSException&) {
        NSLog("Illegal Qualifier Format");
        return nullptr;
    }
}

unsigned ql::defaultFetchLimit()
{
    NSInteger limit = NSUserDefaults::standardUserDefaults()->integerForKey("DefaultFetchLimit");
    return limit > 0 ? static_cast<unsigned>(std::min<NSInteger>(limit, 0x7fffffff)) : 100;
}

Ref<NSArray> ql::fetchObjectsForShape(QLEOFDataSource& dataSource, const QLShape& shape)
{
    Ref<EODatabaseDataSource> database = databaseDataSource(dataSource);
    if (!database)
        return nullptr;
    Ref<NSString> qualifier = qualifierText(shape);
    Ref<NSDictionary> hints = NSDictionary::dictionaryWithKeysAndObjects(
        {{text(EOFetchLimitHintKey), NSNumber::numberWithUnsignedInt(defaultFetchLimit())},
         {text(EOPromptAfterFetchLimitHintKey), NSNumber::numberWithBool(true)}});
    auto specification = make<EOFetchSpecification>(dataSource.entityKeyPathRootEntityName(),
                                                    eoQualifierForQualifierString(qualifier.get()), nullptr, false, true, hints);
    EOEditingContext& context = *database->editingContext();
    Ref<NSArray> objects;
    {
        FetchScope scope(context, dataSource);
        objects = database->databaseContext()->objectsWithFetchSpecificationEditingContext(*specification, context);
    }
    return objects && objects->count() ? objects : nullptr;
}

bool ql::shouldContinueFetching(unsigned count, unsigned limit)
{
    if (s_fetchAll)
        return true;
    int answer = NSRunAlertPanel(
        text("Alert").get(),
        *NSString::stringWithFormat("Fetched %d rows.  More rows left to fetch.  Fetch next %d rows?", static_cast<int>(count),
                                    static_cast<int>(limit)),
        text("OK").get(), text("Cancel").get(), text("Fetch All").get());
    if (answer == NSAlertOtherReturn)
        s_fetchAll = true;
    return answer != NSAlertAlternateReturn;
}
