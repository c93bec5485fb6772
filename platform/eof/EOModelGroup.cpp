/*
 * Keeps a list of models and searches it by folder path or entity name, with one shared default
 * group made on demand. The group retains its models while each model points back without
 * retaining, so adding, removing and destroying must keep that pointer in step with the list. The
 * pointer also enforces that a model belongs to one group at a time. For a relationship whose
 * destination is not found, the delegate can be asked for an entity.
 */
#include "platform/eof/EOModelGroup.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOMessageArguments.h"
#include "platform/eof/EORelationship.h"
#include "platform/foundation/NSException.h"

namespace {

// Null until first asked for, and again after setDefaultGroup is given nil.
Ref<EOModelGroup> g_defaultGroup;

// Paths compare in their standard form, and a model's "index.eomodeld" stands for its folder.
Ref<NSString> modelFolderPath(const NSString& path)
{
    // "/m/Shop.eomodeld/index.eomodeld" and "/m/Shop.eomodeld" both come out as
    // "/m/Shop.eomodeld".
    Ref<NSString> standard = path.stringByStandardizingPath();
    if (standard->lastPathComponent()->isEqualToString("index.eomodeld"))
        return standard->stringByDeletingLastPathComponent();
    return standard;
}

} // namespace

EOModelGroup::EOModelGroup() = default;

EOModelGroup::~EOModelGroup()
{
    // Models held elsewhere live on, so their pointer to this group has to be cleared.
    for (const Ref<EOModel>& model : _models)
        model->setModelGroup(nullptr);
}

void EOModelGroup::setUpClass(Class& record)
{
    record.addProperty("models", &EOModelGroup::models);
    record.addClassMethod(SEL("defaultGroup"), [](std::span<const Value>) { return Value::ofObject(defaultGroup()); });
    record.addClassMethod(SEL("setDefaultGroup:"), [](std::span<const Value> arguments) {
        setDefaultGroup(ql::messageArgument<Ref<EOModelGroup>>(arguments, 0, "+[EOModelGroup setDefaultGroup:]"));
        return Value();
    });
    record.addMethod("delegate", +[](EOModelGroup& group) { return group.delegate(); });
    record.addMethod("setDelegate:", +[](EOModelGroup& group, NSObject* delegate) { group.setDelegate(delegate); });
    record.addMethod("modelWithPath:", +[](EOModelGroup& group, NSString* path) { return path ? group.modelWithPath(*path) : nullptr; });
    record.addMethod("addModel:", +[](EOModelGroup& group, EOModel* model) { group.addModel(Ref<EOModel>(model)); });
    record.addMethod("entityNamed:", +[](EOModelGroup& group, NSString* name) { return name ? group.entityNamed(*name) : nullptr; });
}

Ref<EOModelGroup> EOModelGroup::defaultGroup()
{
    if (!g_defaultGroup)
        g_defaultGroup = make<EOModelGroup>();
    return g_defaultGroup;
}

void EOModelGroup::setDefaultGroup(Ref<EOModelGroup> group)
{
    // After nil, the next defaultGroup call makes a new, empty group.
    g_defaultGroup = std::move(group);
}

Ref<NSArray> EOModelGroup::models() const
{
    // A copy: models added or removed later do not change an array already handed out.
    NSArray::Storage models(_models.begin(), _models.end());
    return make<NSArray>(std::move(models));
}

Ref<EOModel> EOModelGroup::modelWithPath(const NSString& path) const
{
    Ref<NSString> folder = modelFolderPath(path);
    // Both sides are brought to the same form, since a model keeps its path as it was given.
    for (const Ref<EOModel>& model : _models)
        if (modelFolderPath(*model->path())->isEqualToString(folder.get()))
            return model;
    return nullptr;
}

void EOModelGroup::addModel(Ref<EOModel> model)
{
    if (!model)
        NSException::raise(NSInvalidArgumentException, "EOModelGroup addModel: nil model");
    // Adding a model twice is harmless and leaves one entry in the list.
    if (model->modelGroup() == this)
        return;
    if (model->modelGroup())
        NSException::raiseFormat(NSInvalidArgumentException, "EOModelGroup addModel: the model %@ belongs to another group",
                                 model->path());
    // Must come before the move, which leaves model empty.
    model->setModelGroup(this);
    _models.push_back(std::move(model));
}

void EOModelGroup::removeModel(EOModel& model)
{
    // A model that this group does not hold is left untouched, including its pointer to another
    // group. The pointer is cleared while the list still retains the model, as erasing may release
    // the last reference.
    std::erase_if(_models, [&model](const Ref<EOModel>& held) {
        if (held.get() != &model)
            return false;
        model.setModelGroup(nullptr);
        return true;
    });
}

Ref<EOEntity> EOModelGroup::entityNamed(const NSString& name) const
{
    // When two models have an entity of the same name, the model added first wins.
    for (const Ref<EOModel>& model : _models)
        if (Ref<EOEntity> entity = model->entityNamed(name))
            return entity;
    return nullptr;
}

Ref<EOEntity> EOModelGroup::delegateEntityForFailedLookup(const EORelationship& relationship) const
{
    SEL selector(EORelationshipFailedToLookupDestinationSelector);
    // A delegate that does not implement the method is treated like no delegate, so the lookup
    // stays failed.
    if (!_delegate || !_delegate->respondsToSelector(selector))
        return nullptr;
    // The message takes non-const objects, hence the const_cast; the delegate receives the
    // relationship itself and the name that was not found.
    Ref<NSObject> answer = _delegate->performSelector(selector, Ref<NSObject>(const_cast<EORelationship*>(&relationship)),
                                                      relationship.destinationEntityName())
                               .objectValue();
    return ref_cast<EOEntity>(answer);
}
