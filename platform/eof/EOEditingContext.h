// EOEditingContext: the records a program works with: fetched through its parent store, each row
// registered once, so that the same row is the same record wherever it is reached. Its message
// handler decides whether a fetch goes on past its limit.
#pragma once

#include "platform/eof/EOObjectStore.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"

#include <string>
#include <unordered_map>
#include <vector>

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

    EOObjectStore* parentObjectStore() const { return _parentObjectStore.get(); }
    // The store at the end of the parent chain (the coordinator).
    EOObjectStore* rootObjectStore() const;

    NSObject* messageHandler() const { return _messageHandler; }
    void setMessageHandler(NSObject* handler) { _messageHandler = handler; }

    Ref<NSArray> objectsWithFetchSpecification(const EOFetchSpecification& fetchSpecification);
    Ref<NSArray> objectsWithFetchSpecificationEditingContext(const EOFetchSpecification& fetchSpecification,
                                                             EOEditingContext& editingContext) override;
    Ref<NSArray> registeredObjects() const;

    // For database contexts: the record of the row (attribute values by name), registered on
    // first sight; a row seen before gives the record registered then.
    Ref<EOGenericRecord> recordForRow(EOEntity& entity, Ref<NSDictionary> values);
    // The registered record whose primary key has these values (by attribute name), or nil.
    Ref<EOGenericRecord> objectForPrimaryKey(const EOEntity& entity, const NSDictionary& values) const;

protected:
    // initWithParentObjectStore:
    explicit EOEditingContext(Ref<EOObjectStore> parentObjectStore);
    EOEditingContext(const EOEditingContext&) = default;

private:
    Ref<EOObjectStore> _parentObjectStore;
    NSObject* _messageHandler = nullptr; // not retained: the handler outlives the fetches it answers
    std::vector<Ref<EOGenericRecord>> _registeredObjects;
    std::unordered_map<std::string, EOGenericRecord*> _objectsByPrimaryKey; // records held in _registeredObjects
};
