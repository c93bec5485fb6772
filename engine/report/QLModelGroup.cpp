/*
 * Keeps a list of model paths per group, finds or makes a group for a path, and reads database
 * models through an EOModelGroup object reached by class name. Groups made by path lookup enter a
 * shared list and leave it in the destructor. The loaded group is made lazily by modelAtPath or
 * set from outside; only in the first case does this object become its delegate, and the
 * destructor and setEomodelGroup both undo that link. Archives carry the paths but not the loaded
 * group.
 */
#include "engine/report/QLModelGroup.h"

#include "engine/archive/QLArchiver.h"
#include "engine/report/QLReportPrivate.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <vector>

namespace {

// The process-wide list of groups made by path lookup. It holds them without owning them: a
// group removes itself when it dies. Single-threaded by design.
std::vector<QLModelGroup*>& listedGroups()
{
    static std::vector<QLModelGroup*> groups;
    return groups;
}

} // namespace

QLModelGroup::QLModelGroup() = default;

// The copy gets its own path array but shares the loaded group. _isListed and
// _isEomodelGroupDelegate are left at false, so a dying copy neither searches the list nor clears
// a delegate that is still the original.
QLModelGroup::QLModelGroup(const QLModelGroup& other)
    : QLDataSource(other)
    , _modelPaths(other._modelPaths ? NSMutableArray::arrayWithArray(*other._modelPaths) : nullptr)
    , _eomodelGroup(other._eomodelGroup)
    , _tryToFindModelPath(other._tryToFindModelPath)
{
}

QLModelGroup::~QLModelGroup()
{
    // The loaded group may outlive this one (as the default group, or shared by a copy): it must
    // not call a dead delegate.
    if (_isEomodelGroupDelegate)
        _eomodelGroup->performSelector(SEL("setDelegate:"), Ref<NSObject>());
    if (!_isListed)
        return;
    std::vector<QLModelGroup*>& groups = listedGroups();
    // std::remove keeps the order of the groups that stay, which keeps the list oldest first.
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
}

void QLModelGroup::setUpClass(Class& record)
{
    // Read as any object is: the data sources' version rule does not apply to groups.
    record.addClassMethod(SEL("newWithArchiver:"), [](std::span<const Value> arguments) {
        auto& archiver = dynamic_cast<QLArchiver&>(*arguments[0].objectValue());
        auto group = make<QLModelGroup>();
        // The archiver learns of the group before initWithArchiver runs, so it already knows the
        // object while the contents are being read.
        archiver.rememberObject(group.get());
        group->initWithArchiver(archiver);
        return Value::ofObject(group);
    });
}

Ref<QLModelGroup> QLModelGroup::qlmodelGroupForModelPath(const NSString& modelPath)
{
    return qlmodelGroupForModelPathCreateIfAbsent(modelPath, true);
}

Ref<QLModelGroup> QLModelGroup::qlmodelGroupForModelPathCreateIfAbsent(const NSString& modelPath, bool createIfAbsent)
{
    for (QLModelGroup* group : listedGroups())
        if (group->_modelPaths && group->_modelPaths->containsObject(&modelPath))
            return Ref<QLModelGroup>(group);
    if (!createIfAbsent)
        return nullptr;
    auto group = make<QLModelGroup>();
    group->_addModelPath(NSString::stringWithString(modelPath));
    // Set before the list grows: if push_back throws, the destructor merely finds nothing to
    // erase.
    group->_isListed = true;
    // The list stores a bare pointer, so the returned reference is what keeps the group alive. If
    // the caller drops it, the next lookup of the path makes a new group.
    listedGroups().push_back(group.get());
    return group;
}

Ref<NSArray> QLModelGroup::allInstances()
{
    auto groups = NSMutableArray::array();
    for (QLModelGroup* group : listedGroups())
        groups->addObject(Ref<NSObject>(group));
    return groups;
}

void QLModelGroup::_addModelPath(Ref<NSString> modelPath)
{
    if (!modelPath)
        return;
    // The array stays null until the first path arrives, which is why the lookup tests it.
    // Duplicate paths are kept.
    if (!_modelPaths)
        _modelPaths = NSMutableArray::array();
    _modelPaths->addObject(std::move(modelPath));
}

void QLModelGroup::setEomodelGroup(Ref<NSObject> group)
{
    // The old group must be released from its delegate before the pointer is replaced. Passing the
    // same group again also ends the delegate role.
    if (_isEomodelGroupDelegate)
        _eomodelGroup->performSelector(SEL("setDelegate:"), Ref<NSObject>());
    _isEomodelGroupDelegate = false;
    _eomodelGroup = std::move(group);
}

Ref<NSObject> QLModelGroup::modelAtPath(const NSString& path)
{
    const char* purpose = "read database models";
    if (!_eomodelGroup) {
        Class* groupClass = ql::enterpriseObjectsClassNamed("EOModelGroup", purpose);
        _eomodelGroup = groupClass ? groupClass->createInstance() : nullptr;
        if (!_eomodelGroup)
            NSException::raise(NSGenericException, "Database models cannot be read: the EOModelGroup class is missing");
        _eomodelGroup->performSelector(SEL("setDelegate:"), Ref<NSObject>(this));
        _isEomodelGroupDelegate = true;
    }
    Ref<NSString> argument = NSString::stringWithString(path);
    // The loaded group is asked first, so a model added by an earlier call is found instead of
    // being read again.
    Ref<NSObject> model = _eomodelGroup->performSelector(SEL("modelWithPath:"), argument).objectValue();
    if (model)
        return model;
    Class* modelClass = ql::enterpriseObjectsClassNamed("EOModel", purpose);
    Value arguments[] = {Value::ofObject(argument)};
    // A missing EOModel class gives nil here, while a missing EOModelGroup class raises above. Nil
    // is not added, so a later call tries the file again.
    model = modelClass ? modelClass->performClassSelector(SEL("modelWithContentsOfFile:"), arguments).objectValue() : nullptr;
    if (model)
        _eomodelGroup->performSelector(SEL("addModel:"), model);
    return model;
}

Ref<NSObject> QLModelGroup::copyWithZone() const
{
    return make<QLModelGroup>(*this);
}

void QLModelGroup::writeToArchiver(QLArchiver& archiver)
{
    super::writeToArchiver(archiver);
    archiver.writeObjectWithName(_modelPaths.get(), "ModelPaths");
}

void QLModelGroup::initWithArchiver(QLArchiver& archiver)
{
    super::initWithArchiver(archiver);
    // Cleared first, so reading into a group that already has paths replaces them, and an archive
    // without the key leaves null.
    _modelPaths = nullptr;
    auto paths = archiver.readObjectWithName<NSArray>("ModelPaths");
    if (!paths)
        return;
    // Entries that are not strings are skipped.
    for (const Ref<NSObject>& path : *paths)
        if (auto* text = dynamic_cast<NSString*>(path.get()))
            _addModelPath(NSString::stringWithString(*text));
}
