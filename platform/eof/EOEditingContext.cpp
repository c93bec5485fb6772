#include "platform/eof/EOEditingContext.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <cmath>
#include <optional>

namespace {

// Text values carry their length, so that no value can pass for several.
void appendCounted(std::string& text, char kind, std::string_view bytes)
{
    text += formatText("%c%lu:", kind, static_cast<unsigned long>(bytes.size()));
    text += bytes;
}

// The text that identifies a row: the entity and its primary-key values, each tagged with its
// kind so that the number 1 and the text "1" differ. Nothing when a key value is missing.
std::optional<std::string> primaryKeyText(const EOEntity& entity, const NSDictionary& values)
{
    std::string text = entity.name()->UTF8String() + ":";
    for (const Ref<NSObject>& object : *entity.primaryKeyAttributes()) {
        Ref<NSObject> value = values.objectForKey(static_cast<EOAttribute&>(*object).name().get());
        if (!value)
            return std::nullopt;
        if (auto* number = dynamic_cast<const NSNumber*>(value.get())) {
            // A REAL 3.0 in a join column names the INTEGER key 3.
            char type = number->objCType()[0];
            double real = number->doubleValue();
            bool integral = (type != 'f' && type != 'd') || (std::trunc(real) == real && std::fabs(real) < 9.0e15);
            text += integral ? formatText("n%lld;", number->longLongValue()) : formatText("n%.17g;", real);
        } else if (auto* string = dynamic_cast<const NSString*>(value.get())) {
            appendCounted(text, 's', string->UTF8String());
        } else if (auto* data = dynamic_cast<const NSData*>(value.get())) {
            appendCounted(text, 'd', data->view());
        } else {
            appendCounted(text, 'o', value->description()->UTF8String());
        }
    }
    return text;
}

} // namespace

EOEditingContext::EOEditingContext(Ref<EOObjectStore> parentObjectStore)
    : _parentObjectStore(std::move(parentObjectStore))
{
    if (!_parentObjectStore)
        NSException::raise(NSInvalidArgumentException, "EOEditingContext: no parent object store");
}

EOEditingContext::~EOEditingContext()
{
    for (const Ref<EOGenericRecord>& record : _registeredObjects)
        record->invalidate();
}

EOObjectStore* EOEditingContext::rootObjectStore() const
{
    EOObjectStore* store = _parentObjectStore.get();
    while (auto* editingContext = dynamic_cast<EOEditingContext*>(store))
        store = editingContext->parentObjectStore();
    return store;
}

Ref<NSArray> EOEditingContext::objectsWithFetchSpecification(const EOFetchSpecification& fetchSpecification)
{
    return objectsWithFetchSpecificationEditingContext(fetchSpecification, *this);
}

Ref<NSArray> EOEditingContext::objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                                          EOEditingContext& editingContext)
{
    return _parentObjectStore->objectsWithFetchSpecificationEditingContext(fetchSpecification, editingContext);
}

Ref<NSArray> EOEditingContext::registeredObjects() const
{
    NSArray::Storage objects(_registeredObjects.begin(), _registeredObjects.end());
    return make<NSArray>(std::move(objects));
}

Ref<EOGenericRecord> EOEditingContext::recordForRow(EOEntity& entity, Ref<NSDictionary> values)
{
    std::optional<std::string> key = primaryKeyText(entity, *values);
    if (key) {
        auto found = _objectsByPrimaryKey.find(*key);
        if (found != _objectsByPrimaryKey.end())
            return Ref<EOGenericRecord>(found->second);
    }
    auto record = make<EOGenericRecord>(Ref<EOEntity>(&entity), std::move(values), this);
    _registeredObjects.push_back(record);
    if (key)
        _objectsByPrimaryKey.emplace(std::move(*key), record.get());
    return record;
}

Ref<EOGenericRecord> EOEditingContext::objectForPrimaryKey(const EOEntity& entity, const NSDictionary& values) const
{
    std::optional<std::string> key = primaryKeyText(entity, values);
    if (!key)
        return nullptr;
    auto found = _objectsByPrimaryKey.find(*key);
    return found == _objectsByPrimaryKey.end() ? nullptr : Ref<EOGenericRecord>(found->second);
}
