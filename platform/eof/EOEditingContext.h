// EOEditingContext: the records a program works with: fetched through its parent store, each row
// registered once, so that the same row is the same record wherever it is reached. Its message
// handler decides whether a fetch goes on past its limit.
#pragma once

#include "platform/eof/EOObjectStore.h"
#include "platform/eof/EORecordRow.h"
#include "platform/eof/RecordsByIntegerKey.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ql {

// Values that identify a row: one integral number, or a text that tells values of different kinds
// apart (the number 1 and the text "1" differ; a REAL 3.0 is the INTEGER 3).
using EOKey = std::variant<long long, std::string>;
// Nothing when a value is nil.
std::optional<EOKey> keyForValues(const std::vector<const NSObject*>& values);

} // namespace ql

class EOEntity;
class EOFetchSpecification;
class EOGenericRecord;

// The message handler's method, asked when a fetch reaches a multiple of its limit with rows
// left: (EOEditingContext, unsigned count so far, unsigned limit, EOObjectStore) -> BOOL, YES to
// go on.
inline constexpr const char* EOShouldContinueFetchingSelector =
    "editingContext:shouldContinueFetchingWithCurrentObjectCount:originalLimit:objectStore:";

class EOEditingContext : public EOObjectStore {
    QL_OBJECT(EOEditingContext, EOObjectStore)
public:
    // Its records lose their relationships and their context.
    ~EOEditingContext() override;
    // Registers, for callers by name, the class method "editingContextWithParentObjectStore:"
    // (alloc and initWithParentObjectStore:) and "setMessageHandler:".
    static void setUpClass(Class& record);

    EOObjectStore* parentObjectStore() const { return _parentObjectStore.get(); }
    // The store at the end of the parent chain (the coordinator).
    EOObjectStore* rootObjectStore() const;

    NSObject* messageHandler() const { return _messageHandler; }
    void setMessageHandler(NSObject* handler) { _messageHandler = handler; }

    Ref<NSArray> objectsWithFetchSpecification(const EOFetchSpecification& fetchSpecification);
    Ref<NSArray> objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                             EOEditingContext& editingContext) override;
    Ref<NSArray> registeredObjects() const;

    // For database contexts: the record of the row (the entity's attribute values in order),
    // registered on first sight; a row seen before gives the record registered then, and says so.
    Ref<EOGenericRecord> recordForRow(EOEntity& entity, ql::EORecordRow row, bool& seenBefore);
    // The registered record whose primary key has these values (by attribute name), or nil.
    Ref<EOGenericRecord> objectForPrimaryKey(const EOEntity& entity, const NSDictionary& values) const;
    // The record and, after it in registration order, records of its entity that answer the test,
    // at most that many in all.
    std::vector<EOGenericRecord*> recordsFrom(const EOGenericRecord& record, std::size_t count,
                                              const std::function<bool(const EOGenericRecord&)>& test) const;

protected:
    // initWithParentObjectStore:
    explicit EOEditingContext(Ref<EOObjectStore> parentObjectStore);
    EOEditingContext(const EOEditingContext&) = delete;

private:
    Ref<EOObjectStore> _parentObjectStore;
    NSObject* _messageHandler = nullptr; // not retained: the handler outlives the fetches it answers
    // A row's identity within its entity: its primary-key values.
    struct EntityRecords {
        ql::RecordsByIntegerKey byIntegerKey;                        // a key of one integral number
        std::unordered_map<std::string, EOGenericRecord*> byKeyText;  // any other key
    };
    EOGenericRecord* registeredRecord(const EOEntity& entity, const std::optional<ql::EOKey>& key) const;

    std::vector<Ref<EOGenericRecord>, ql::HugePageAllocator<Ref<EOGenericRecord>>> _registeredObjects;
    std::unordered_map<const EOEntity*, EntityRecords> _recordsByEntity; // records held in _registeredObjects
};
