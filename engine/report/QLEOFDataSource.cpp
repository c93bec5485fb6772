/*
 * Ties a data source to a model path and model group, and decides where a shape's rows come from.
 * The group is found on first use, and notifications from it keep path and group current, so
 * changes of group go through setModelGroup, which moves the observers along. A fetch first asks
 * fetchesRunObjectsForShape: either the base class supplies the run's objects, or the rows are
 * read from the model's database. Schema questions go to the process-wide ql::modelSchema if one
 * is installed, else to the base class.
 */
#include "engine/report/QLEOFDataSource.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLShape.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSNotificationCenter.h"

QLModelSchema* ql::modelSchema = nullptr;

QLEOFDataSource::QLEOFDataSource() = default;

// The last fetch's editing context is not copied; the copy starts without one and gets its own at
// its first database fetch.
QLEOFDataSource::QLEOFDataSource(const QLEOFDataSource& other)
    : QLDataSource(other)
    , _modelPath(other._modelPath)
{
    // Through the setter, so the copy observes its group too.
    setModelGroup(other._modelGroup);
}

QLEOFDataSource::~QLEOFDataSource()
{
    // The registered callbacks capture this object's address, so they must be gone before the
    // object is.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

void QLEOFDataSource::setUpClass(Class& record)
{
    addNewWithArchiver(record);
    // Registered under its selector because the editing context calls its message handler by name
    // during a fetch.
    record.addMethod("editingContext:shouldContinueFetchingWithCurrentObjectCount:originalLimit:objectStore:",
                     &QLEOFDataSource::editingContextShouldContinueFetchingWithCurrentObjectCountOriginalLimitObjectStore);
}

void QLEOFDataSource::setModelPath(Ref<NSString> modelPath)
{
    _modelPath = std::move(modelPath);
}

Ref<QLModelGroup> QLEOFDataSource::modelGroup()
{
    if (!_modelGroup && _modelPath && _modelPath->length())
        setModelGroup(QLModelGroup::qlmodelGroupForModelPath(*_modelPath));
    return _modelGroup;
}

void QLEOFDataSource::setModelGroup(Ref<QLModelGroup> modelGroup)
{
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    // One call drops both registrations made below. Without it, notices from the old group would
    // still arrive, and setting the same group twice would register each callback twice.
    if (_modelGroup)
        center->removeObserver(this);
    _modelGroup = std::move(modelGroup);
    if (!_modelGroup)
        return;
    // Passing the group as the object limits delivery to notices about this group; those posted
    // for other groups do not arrive.
    center->addObserver(
        this, [this](NSNotification& notification) { modelPathChanged(notification); },
        NSString::stringWithUTF8String(ModelPathChangedNotification).get(), _modelGroup.get());
    center->addObserver(
        this, [this](NSNotification& notification) { modelGroupChanged(notification); },
        NSString::stringWithUTF8String(DuplicateQLModelGroupFoundNotification).get(), _modelGroup.get());
}

void QLEOFDataSource::modelPathChanged(NSNotification& notification)
{
    const Ref<NSDictionary>& userInfo = notification.userInfo();
    // A notice about the group may concern another model's path. If this source holds A and the
    // notice says B moved to C, nothing changes here. Paths are compared by content.
    if (!userInfo || !ql::isEqualObjects(userInfo->objectForKey("OldPath").get(), _modelPath.get()))
        return;
    setModelPath(ref_cast<NSString>(userInfo->objectForKey("NewPath")));
}

void QLEOFDataSource::modelGroupChanged(NSNotification& notification)
{
    const Ref<NSDictionary>& userInfo = notification.userInfo();
    // Groups are compared by identity, unlike the paths above.
    if (!userInfo || userInfo->objectForKey("OldModelGroup").get() != _modelGroup.get())
        return;
    // The notification's object is the group being replaced: keep it alive while switching.
    Ref<QLModelGroup> previous = _modelGroup;
    setModelGroup(ref_cast<QLModelGroup>(userInfo->objectForKey("NewModelGroup")));
}

// Chooses between database and run. A shape that does not use the run's objects goes to the
// database; everything else, including an object that is not a QLShape, goes to the base class.
Ref<NSArray> QLEOFDataSource::_fetchObjectsForObjectWithObject(const NSObject* shape, NSObject* masterObject) const
{
    auto* reportShape = dynamic_cast<const QLShape*>(shape);
    if (reportShape && !fetchesRunObjectsForShape(*reportShape))
        return databaseObjectsForShape(*reportShape);
    Ref<NSArray> objects = super::_fetchObjectsForObjectWithObject(shape, masterObject);
    // Only a null result counts as missing rows: an empty array from the base class is returned as
    // it is. Null also passes through outside a run, and for a source without a model path.
    if (objects || !reportShape || !reportShape->quillora() || !_modelPath || _modelPath->length() == 0)
        return objects;
    raiseCannotGetRows(*reportShape, formatText("it reads the entity %@ of the database model %@, and the program gave no rows "
                                                "for it",
                                                entityName(), _modelPath));
}

// Without a model path the answer is true, even outside a run. With one, it is true only inside a
// run that has objects; otherwise the caller turns to the database.
bool QLEOFDataSource::fetchesRunObjectsForShape(const QLShape& shape) const
{
    bool boundToModel = _modelPath && _modelPath->length() > 0;
    return !boundToModel || (shape.quillora() && shape.quillora()->hasObjects());
}

Ref<NSArray> QLEOFDataSource::entityNames() const
{
    // The global is tested at each call, here and in the three methods below, so a schema
    // installed later takes effect at once.
    return ql::modelSchema ? ql::modelSchema->entityNames(*this) : super::entityNames();
}

Ref<NSArray> QLEOFDataSource::attributeNamesForEntityNamed(const NSString& entityName) const
{
    return ql::modelSchema ? ql::modelSchema->attributeNamesForEntityNamed(*this, entityName)
                           : super::attributeNamesForEntityNamed(entityName);
}

Ref<NSArray> QLEOFDataSource::relationshipsForEntityNamed(const NSString& entityName) const
{
    return ql::modelSchema ? ql::modelSchema->relationshipsForEntityNamed(*this, entityName)
                           : super::relationshipsForEntityNamed(entityName);
}

bool QLEOFDataSource::hasAttributeNameOrRelationshipForEntityNamed(const NSObject& object, const NSString& entityName) const
{
    return ql::modelSchema ? ql::modelSchema->hasAttributeNameOrRelationshipForEntityNamed(*this, object, entityName)
                           : super::hasAttributeNameOrRelationshipForEntityNamed(object, entityName);
}

Ref<NSObject> QLEOFDataSource::copyWithZone() const
{
    return make<QLEOFDataSource>(*this);
}

void QLEOFDataSource::writeToArchiver(QLArchiver& archiver)
{
    super::writeToArchiver(archiver);
    archiver.writeStringWithName(_modelPath.get(), "ModelPath");
    archiver.writeObjectWithName(_modelGroup.get(), "ModelGroup");
}

void QLEOFDataSource::initWithArchiver(QLArchiver& archiver)
{
    super::initWithArchiver(archiver);
    setModelPath(archiver.readNSStringWithName("ModelPath"));
    // Through the setter, so a source read from an archive observes its group. If no group was
    // stored, modelGroup() looks one up from the path when first asked.
    setModelGroup(archiver.readObjectWithName<QLModelGroup>("ModelGroup"));
}
