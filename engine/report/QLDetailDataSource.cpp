/*
 * Finds the rows of a nested table by following one relationship from the current master object,
 * and forwards schema questions and edits to the master data source. Since a master may itself be
 * a detail data source, a forwarded call can climb several levels, so both ways of setting the
 * master first check that the chain ends. Until a master is set, questions answer nil or false and
 * edits are dropped without an error.
 */
#include "engine/report/QLDetailDataSource.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNull.h"

namespace {

// Whether the chain of masters from the data source reaches the detail one, or runs too long.
bool masterChainLoops(const QLDataSource* master, const QLDetailDataSource& detail)
{
    // The immediate master has depth 0, so 32 masters in a row pass and a 33rd is refused. The
    // limit also ends the walk when the chain loops without passing through the detail. A nil
    // master passes, which lets a caller clear it.
    for (int depth = 0; master; ++depth) {
        if (master == &detail || depth >= QLDetailDataSource::maximumMasterDepth)
            return true;
        // Only a detail data source has a master of its own; any other class ends the chain.
        auto* next = dynamic_cast<const QLDetailDataSource*>(master);
        master = next ? next->dataSource().get() : nullptr;
    }
    return false;
}

} // namespace

QLDetailDataSource::QLDetailDataSource() = default;

// The copy holds the same master and relationship objects as the original, so a schema edit made
// through either reaches the one shared master.
QLDetailDataSource::QLDetailDataSource(const QLDetailDataSource& other) = default;

QLDetailDataSource::~QLDetailDataSource() = default;

void QLDetailDataSource::setUpClass(Class& record)
{
    addNewWithArchiver(record);
    // Hosts make detail data sources by class name and set them up by selector.
    record.addMethod("setDataSource:", &QLDetailDataSource::setDataSource);
    record.addMethod("setRelationship:", &QLDetailDataSource::setRelationship);
}

void QLDetailDataSource::setDataSource(Ref<QLDataSource> dataSource)
{
    // Checked before the assignment, so a refused master leaves the earlier one in place.
    if (masterChainLoops(dataSource.get(), *this))
        NSException::raise(NSInvalidArgumentException, "A detail data source cannot be its own master");
    _dataSource = std::move(dataSource);
}

void QLDetailDataSource::setRelationship(Ref<QLRelationship> relationship)
{
    _relationship = std::move(relationship);
}

// Follows the relationship rather than the name stored by the base class, so it is nil until a
// relationship is set.
Ref<NSString> QLDetailDataSource::entityName() const
{
    return _relationship ? _relationship->destinationEntityName() : nullptr;
}

Ref<NSArray> QLDetailDataSource::entityNames() const
{
    return _dataSource ? _dataSource->entityNames() : nullptr;
}

// The entity is added to the master, so every other data source that shares this master sees it
// too.
void QLDetailDataSource::addEntityNamed(Ref<NSString> entityName)
{
    if (_dataSource)
        _dataSource->addEntityNamed(std::move(entityName));
}

void QLDetailDataSource::removeEntityNamed(Ref<NSString> entityName)
{
    if (_dataSource)
        _dataSource->removeEntityNamed(std::move(entityName));
}

void QLDetailDataSource::addAttributeNamedToEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName)
{
    if (_dataSource)
        _dataSource->addAttributeNamedToEntityNamed(std::move(attributeName), std::move(entityName));
}

void QLDetailDataSource::removeAttributeNamedFromEntityNamed(Ref<NSString> attributeName, Ref<NSString> entityName)
{
    if (_dataSource)
        _dataSource->removeAttributeNamedFromEntityNamed(std::move(attributeName), std::move(entityName));
}

void QLDetailDataSource::addRelationshipToEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName)
{
    if (_dataSource)
        _dataSource->addRelationshipToEntityNamed(std::move(relationship), std::move(entityName));
}

void QLDetailDataSource::removeRelationshipFromEntityNamed(Ref<QLRelationship> relationship, Ref<NSString> entityName)
{
    if (_dataSource)
        _dataSource->removeRelationshipFromEntityNamed(std::move(relationship), std::move(entityName));
}

Ref<NSArray> QLDetailDataSource::attributeNamesForEntityNamed(const NSString& entityName) const
{
    return _dataSource ? _dataSource->attributeNamesForEntityNamed(entityName) : nullptr;
}

Ref<NSArray> QLDetailDataSource::relationshipsForEntityNamed(const NSString& entityName) const
{
    return _dataSource ? _dataSource->relationshipsForEntityNamed(entityName) : nullptr;
}

Ref<QLRelationship> QLDetailDataSource::relationshipNamedForEntityNamed(const NSString& name,
                                                                        const NSString& entityName) const
{
    return _dataSource ? _dataSource->relationshipNamedForEntityNamed(name, entityName) : nullptr;
}

bool QLDetailDataSource::hasAttributeNameOrRelationshipForEntityNamed(const NSObject& object,
                                                                      const NSString& entityName) const
{
    return _dataSource && _dataSource->hasAttributeNameOrRelationshipForEntityNamed(object, entityName);
}

Ref<NSString> QLDetailDataSource::entityNameForKeyChainRootEntityName(const NSString& chain,
                                                                      const NSString* rootEntityName) const
{
    if (!_dataSource || !_relationship || !_relationship->name())
        return nullptr;
    Ref<NSString> masterChain = _relationship->name();
    // With the relationship "lineItems", the chain "price" becomes "lineItems.price"; a master
    // that is itself a detail along "orders" extends it to "orders.lineItems.price". An empty
    // chain asks for the relationship alone, without a trailing dot.
    if (chain.length())
        masterChain = NSString::stringWithFormat("%@.%@", masterChain, &chain);
    // The root entity is passed on unchanged: it is where the outermost chain starts, not the
    // entity of this detail.
    return _dataSource->entityNameForKeyChainRootEntityName(*masterChain, rootEntityName);
}

Ref<NSArray> QLDetailDataSource::_fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const
{
    // Without a master object or a named relationship there is nothing to follow, and the result
    // is nil rather than an empty array.
    if (!masterObject || !_relationship || !_relationship->name())
        return nullptr;
    const NSString& key = *_relationship->name();
    Ref<NSObject> objects = ql::valueForKeyChain(*masterObject, key);
    if (!dynamic_cast<NSArray*>(objects.get())) {
        // A grouping row keeps its source object under "default".
        Ref<NSObject> source = ql::valueForKeyChain(*masterObject, *NSString::stringWithUTF8String("default"));
        objects = source ? ql::valueForKeyChain(*source, key) : nullptr;
    }
    // An NSNull is not wrapped below, so an absent value does not turn into a row.
    Ref<NSArray> array = ref_cast<NSArray>(objects);
    // A to-one detail is a table of one row.
    if (!array && objects && !dynamic_cast<NSNull*>(objects.get()))
        array = NSArray::arrayWithObject(objects);
    // The qualifier comes last, so it tests the related objects and not the master; without a
    // shape they are returned unfiltered.
    return shape ? filterObjectsWithQualifierOfShape(array, *shape) : array;
}

Ref<NSObject> QLDetailDataSource::copyWithZone() const
{
    return make<QLDetailDataSource>(*this);
}

// The two names written here must match those initWithArchiver reads.
void QLDetailDataSource::writeToArchiver(QLArchiver& archiver)
{
    super::writeToArchiver(archiver);
    archiver.writeObjectWithName(_dataSource.get(), "DataSource");
    archiver.writeObjectWithName(_relationship.get(), "Relationship");
}

void QLDetailDataSource::initWithArchiver(QLArchiver& archiver)
{
    super::initWithArchiver(archiver);
    // Held in a local until the check has passed, so a looping master is never stored.
    auto dataSource = archiver.readObjectWithName<QLDataSource>("DataSource");
    // Suppose A names B as its master and B names A. If B is handed the half-read A, B's check
    // passes because A has no master yet; A's own check then walks from B to A and raises.
    if (masterChainLoops(dataSource.get(), *this))
        NSException::raiseFormat(NSGenericException, "Archive %@: a detail data source is its own master",
                                 archiver.filename() ? archiver.filename() : NSString::stringWithUTF8String("(data)"));
    _dataSource = dataSource;
    _relationship = archiver.readObjectWithName<QLRelationship>("Relationship");
}
