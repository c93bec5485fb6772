/*
 * Answers schema questions about a model-bound data source by merging what its loaded models hold
 * with the names the data source keeps itself, and sets the limit and prompt of its fetches.
 * Registration hands the engine one schema object and the prompt function. The entity lookups load
 * the data source's model into its group first, so a plain question about names can put up the
 * panel that looks for a moved file. Own names come from qualified calls to the base class, which
 * bypass the derived class's versions.
 */
#include "designer/data/QLEOFDataSource+Quillora.h"

#include "designer/data/QLModelGroup+Quillora.h"

#include "engine/model/QLShape.h"

#include "engine/report/QLModelGroup.h"
#include "engine/report/QLRelationship.h"

#include "platform/eof/EOAttribute.h"
#include "platform/eof/EOEntity.h"
#include "platform/eof/EOModel.h"
#include "platform/eof/EOModelGroup.h"
#include "platform/eof/EORelationship.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kit/NSPanels.h"


namespace {

Ref<NSString> text(std::string_view utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// Sorts the passed array in place and returns that same object, so callers hand over an array of
// their own, not one that belongs to the data source.
Ref<NSArray> sortedNames(NSMutableArray& names)
{
    names.sortUsingSelector(SEL("compare:"));
    return Ref<NSArray>(&names);
}

// The cast is needed because the group accessor is not const; the pointer is borrowed, and null
// when the data source has no group.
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
        // Without a model entity the answer is a sorted copy of the hand-added names, or nil when
        // there are none.
        if (!entity)
            return added ? sortedNames(*NSMutableArray::arrayWithArray(*added)) : nullptr;
        auto names = NSMutableArray::array();
        // Class properties can hold relationships beside attributes; the cast lets only the
        // attributes through.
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
            // A destination that cannot be resolved still gets a name: the one the relationship
            // itself stores.
            Ref<EOEntity> destination = relationship.destinationEntity();
            relationships->addObject(QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(
                relationship.name(), destination ? destination->name() : relationship.destinationEntityName(),
                relationship.isToMany()));
        }
        if (added)
            relationships->addObjectsFromArray(*added);
        // The casts are unchecked, so the hand-added array must hold QLRelationship objects only.
        relationships->sortUsingFunction([](NSObject* a, NSObject* b) {
            return static_cast<QLRelationship&>(*a).compare(static_cast<QLRelationship&>(*b));
        });
        return relationships;
    }

    bool hasAttributeNameOrRelationshipForEntityNamed(const QLEOFDataSource& dataSource, const NSObject& object,
                                                      const NSString& entityName) override
    {
        // The group is asked first and a match there ends the search; the data source's own names
        // decide only after a miss or without a group.
        QLModelGroup* group = groupOf(dataSource);
        if (group && group->hasAttributeNameOrRelationshipForEntityNamed(object, entityName))
            return true;
        return dataSource.QLDataSource::hasAttributeNameOrRelationshipForEntityNamed(object, entityName);
    }
};

} // namespace

void ql::registerEOFDataSourceMethods()
{
    // Static, because the engine keeps a plain pointer to it. Registering again installs the same
    // object.
    static ModelSchema schema;
    ql::modelSchema = &schema;
    QLEOFDataSource::setFetchPrompt(&ql::fetchPrompt);
}

Ref<EOEntity> ql::entityNamed(QLEOFDataSource& dataSource, const NSString& name)
{
    QLModelGroup* group = dataSource.modelGroup().get();
    const Ref<NSString>& path = dataSource.modelPath();
    // The loaded model serves only as a check here. The lookup below covers the whole model group,
    // so the entity may come from another model loaded into it.
    if (!group || !path || path->length() == 0 || !loadModelAtPath(*group, *path))
        return nullptr;
    auto* models = dynamic_cast<EOModelGroup*>(group->eomodelGroup().get());
    return models ? models->entityNamed(name) : nullptr;
}

Ref<NSArray> ql::entityNames(const QLEOFDataSource& dataSource)
{
    auto names = NSMutableArray::array();
    if (Ref<NSArray> own = dataSource.QLDataSource::entityNames())
        names->addObjectsFromArray(*own);
    QLModelGroup* group = groupOf(dataSource);
    // The result is ignored on purpose of the list: when this model fails to load, the models
    // already in the group are still listed.
    if (group && dataSource.modelPath() && dataSource.modelPath()->length())
        loadModelAtPath(*group, *dataSource.modelPath());
    auto* models = group ? dynamic_cast<EOModelGroup*>(group->eomodelGroup().get()) : nullptr;
    Ref<NSArray> loaded = models ? models->models() : NSArray::array();
    for (const Ref<NSObject>& model : *loaded) {
        Ref<NSArray> modelNames = static_cast<EOModel&>(*model).entityNames();
        // Own names are in the list first, so a model adds only what is new: own names A and B
        // with a model holding B and C give A, B, C.
        for (const Ref<NSObject>& name : *modelNames)
            if (!names->containsObject(name.get()))
                names->addObject(name);
    }
    return sortedNames(*names);
}

void ql::setFetchLimitFromDefaults()
{
    QLEOFDataSource::setFetchLimit(NSUserDefaults::standardUserDefaults()->integerForKey("DefaultFetchLimit"));
}

Ref<NSArray> ql::previewObjectsForShape(QLEOFDataSource& dataSource, const QLShape& shape)
{
    // Read again for each preview, so a changed user default takes effect at the next one.
    setFetchLimitFromDefaults();
    if (QLModelGroup* group = dataSource.modelGroup().get(); group && dataSource.modelPath())
        loadModelAtPath(*group, *dataSource.modelPath());
    return dataSource.fetchObjectsForObjectWithObject(&shape, nullptr);
}

// With a limit of 100 and 200 rows read, the text says "Fetched 200 rows" and offers the next 100.
// Any answer other than Cancel or Fetch All goes on fetching.
QLFetchPromptAnswer ql::fetchPrompt(unsigned rowsFetched, unsigned limit)
{
    int answer = NSRunAlertPanel(
        text("Alert").get(),
        *NSString::stringWithFormat("Fetched %d rows.  More rows left to fetch.  Fetch next %d rows?", static_cast<int>(rowsFetched),
                                    static_cast<int>(limit)),
        text("OK").get(), text("Cancel").get(), text("Fetch All").get());
    if (answer == NSAlertOtherReturn)
        return QLFetchPromptAnswer::FetchAll;
    return answer == NSAlertAlternateReturn ? QLFetchPromptAnswer::Stop : QLFetchPromptAnswer::Continue;
}
