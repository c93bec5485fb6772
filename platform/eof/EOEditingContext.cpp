/*
 * Keeps one record per identified row for an editing context and passes fetches up to its parent
 * store. A row becomes a key, either one integer or a tagged text, and that key is looked up among
 * the entity's records before a new record is made. The registration list owns the records and
 * fixes their order, while the per-entity maps only point into it. Lookups by primary key build
 * their keys through the same function as rows do, so both arrive at the same record.
 */
#include "platform/eof/EOEditingContext.h"

#include "platform/eof/EOEntity.h"
#include "platform/eof/EOFetchSpecification.h"
#include "platform/eof/EOGenericRecord.h"
#include "platform/eof/EOMessageArguments.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Text values carry their length, so that no value can pass for several.
void appendCounted(std::string& text, char kind, std::string_view bytes)
{
    // One kind letter, eight length bytes, then the content. The pair 1 and "23" gives n, 1, "1",
    // s, 2, "23", while 12 and "3" gives n, 2, "12", s, 1, "3", so the two keys differ although
    // the digits run together alike.
    text += kind;
    auto length = static_cast<std::uint64_t>(bytes.size());
    text.append(reinterpret_cast<const char*>(&length), sizeof length);
    text += bytes;
}

std::optional<long long> integralValue(const NSObject* value)
{
    auto* number = dynamic_cast<const NSNumber*>(value);
    if (!number)
        return std::nullopt;
    // A REAL 3.0 in a join column names the INTEGER key 3.
    char type = number->objCType()[0];
    double real = number->doubleValue();
    // Integer types pass directly. A real must have no fraction and stay under 9.0e15, a range in
    // which a double holds every whole number exactly: 3.0 gives 3, while 3.5, NaN and infinity
    // give nothing.
    if ((type != 'f' && type != 'd') || (std::trunc(real) == real && std::fabs(real) < 9.0e15))
        return number->longLongValue();
    return std::nullopt;
}

// The primary key of a row, straight from the stored values where they are plain numbers.
std::optional<ql::EOKey> keyForRow(const EOEntity& entity, const ql::EORecordRow& row)
{
    const std::vector<std::size_t>& indexes = entity.primaryKeyAttributeIndexes();
    const NSArray& attributes = *entity.attributes();
    // Owns the converted values for as long as the plain pointers in the second list are in use.
    std::vector<Ref<NSObject>> objects;
    std::vector<const NSObject*> values;
    for (std::size_t index : indexes) {
        ql::SQLiteConnection::StoredValue stored = row.valueAt(index);
        EOValueClass valueClass = static_cast<const EOAttribute&>(*attributes.objectAtIndex(index)).valueClass();
        bool plainNumber = valueClass == EOValueClass::Stored || valueClass == EOValueClass::Number;
        // A lone integer key is the quick path: it returns before any object is created. It must
        // equal what keyForValues gives for the same number, or a lookup by values would miss the
        // record.
        if (indexes.size() == 1 && plainNumber && stored.type == ql::SQLiteConnection::ColumnType::Integer)
            return ql::EOKey(stored.integer);
        objects.push_back(EOAttribute::valueForStoredValue(stored, valueClass));
        values.push_back(objects.back().get());
    }
    return ql::keyForValues(values);
}

} // namespace

namespace ql {

std::optional<EOKey> keyForValues(const std::vector<const NSObject*>& values)
{
    // Only a single value can become an integer key. Two or more values become text, even when all
    // are integers.
    if (values.size() == 1)
        if (std::optional<long long> integral = integralValue(values.front()))
            return EOKey(*integral);
    std::string text;
    for (const NSObject* value : values) {
        // One missing value leaves the whole row without an identity, even if the other key values
        // are present.
        if (!value)
            return std::nullopt;
        // Integral values are tried before other numbers so that 3 and 3.0 also match inside a key
        // of several values. What remains is written with 17 significant digits, enough to tell
        // any two different doubles apart.
        if (std::optional<long long> integral = integralValue(value))
            appendCounted(text, 'n', std::to_string(*integral));
        else if (auto* number = dynamic_cast<const NSNumber*>(value))
            appendCounted(text, 'r', formatText("%.17g", number->doubleValue()));
        else if (auto* string = dynamic_cast<const NSString*>(value))
            appendCounted(text, 's', string->UTF8String());
        else if (auto* data = dynamic_cast<const NSData*>(value))
            appendCounted(text, 'd', data->view());
        else
            appendCounted(text, 'o', value->description()->UTF8String());
    }
    return EOKey(std::move(text));
}

} // namespace ql

EOEditingContext::EOEditingContext(Ref<EOObjectStore> parentObjectStore)
    : _parentObjectStore(std::move(parentObjectStore))
{
    if (!_parentObjectStore)
        NSException::raise(NSInvalidArgumentException, "EOEditingContext: no parent object store");
}

EOEditingContext::~EOEditingContext()
{
    // Others may still hold references to these records, which were created with a pointer to this
    // context, so they are told before it goes.
    for (const Ref<EOGenericRecord>& record : _registeredObjects)
        record->invalidate();
}

void EOEditingContext::setUpClass(Class& record)
{
    record.addClassMethod(SEL("editingContextWithParentObjectStore:"), [](std::span<const Value> arguments) {
        auto store = ql::messageArgument<Ref<EOObjectStore>>(arguments, 0, "+[EOEditingContext editingContextWithParentObjectStore:]");
        return Value::ofObject(make<EOEditingContext>(std::move(store)));
    });
    record.addMethod("setMessageHandler:", +[](EOEditingContext& context, NSObject* handler) { context.setMessageHandler(handler); });
}

EOObjectStore* EOEditingContext::rootObjectStore() const
{
    EOObjectStore* store = _parentObjectStore.get();
    // Climbs through nested editing contexts and stops at the first store that is not one. For a
    // context inside a context over a coordinator, that is two steps up.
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
    // The context that began the fetch is passed on unchanged, so a nested context is still the
    // one named when the request leaves the chain.
    return _parentObjectStore->objectsWithFetchSpecificationEditingContext(fetchSpecification, editingContext);
}

Ref<NSArray> EOEditingContext::registeredObjects() const
{
    // A copy in registration order; records registered later do not appear in it.
    NSArray::Storage objects(_registeredObjects.begin(), _registeredObjects.end());
    return make<NSArray>(std::move(objects));
}

EOGenericRecord* EOEditingContext::registeredRecord(const EOEntity& entity, const std::optional<ql::EOKey>& key) const
{
    auto records = _recordsByEntity.find(&entity);
    // The lookup does not create an entry for an entity that has no records yet.
    if (!key || records == _recordsByEntity.end())
        return nullptr;
    if (auto* integer = std::get_if<long long>(&*key))
        return records->second.byIntegerKey.find(*integer);
    auto found = records->second.byKeyText.find(std::get<std::string>(*key));
    return found == records->second.byKeyText.end() ? nullptr : found->second;
}

Ref<EOGenericRecord> EOEditingContext::recordForRow(EOEntity& entity, ql::EORecordRow row, bool& seenBefore)
{
    // The key has to be taken before the row is moved into the new record below.
    std::optional<ql::EOKey> key = keyForRow(entity, row);
    if (EOGenericRecord* registered = registeredRecord(entity, key)) {
        // The record keeps the values it was first made with; the newly read row is dropped.
        seenBefore = true;
        return Ref<EOGenericRecord>(registered);
    }
    seenBefore = false;
    auto record = make<EOGenericRecord>(Ref<EOEntity>(&entity), std::move(row), this);
    // Taken before the push, so the number equals the record's position in the list. recordsFrom
    // starts its scan from it, so the list must keep its order.
    record->_registrationIndex = _registeredObjects.size();
    _registeredObjects.push_back(record);
    // A row without a key is still owned and listed, but cannot be found again: reading it twice
    // gives two records.
    if (key) {
        EntityRecords& records = _recordsByEntity[&entity];
        if (auto* integer = std::get_if<long long>(&*key))
            records.byIntegerKey.insert(*integer, record.get());
        else
            records.byKeyText.emplace(std::move(std::get<std::string>(*key)), record.get());
    }
    return record;
}

Ref<EOGenericRecord> EOEditingContext::objectForPrimaryKey(const EOEntity& entity, const NSDictionary& values) const
{
    // Values are gathered in the order of the entity's primary-key attributes, the order rows use
    // too, since position matters in a key of several values. This looks only at registered
    // records and does not fetch.
    std::vector<const NSObject*> keyValues;
    for (const Ref<NSObject>& attribute : *entity.primaryKeyAttributes())
        keyValues.push_back(values.objectForKey(static_cast<EOAttribute&>(*attribute).name().get()).get());
    EOGenericRecord* registered = registeredRecord(entity, ql::keyForValues(keyValues));
    return registered ? Ref<EOGenericRecord>(registered) : nullptr;
}

std::vector<EOGenericRecord*> EOEditingContext::recordsFrom(const EOGenericRecord& record, std::size_t count,
                                                            const std::function<bool(const EOGenericRecord&)>& test) const
{
    // Records of other entities in between are passed over, but not without end.
    constexpr std::size_t scanFactor = 8;
    std::vector<EOGenericRecord*> records {const_cast<EOGenericRecord*>(&record)};
    // With a count of 10 and a record at position 5, the scan covers positions 6 to 85 at most, or
    // less if the list ends sooner.
    std::size_t end = std::min(_registeredObjects.size(), record._registrationIndex + 1 + count * scanFactor);
    for (std::size_t index = record._registrationIndex + 1; index < end && records.size() < count; ++index) {
        EOGenericRecord* other = _registeredObjects[index].get();
        // The entity is compared first, so the test is run only on records of the same entity.
        if (other->entity() == record.entity() && test(*other))
            records.push_back(other);
    }
    return records;
}
