// EORelationship: a link from an entity's records to the records of a destination entity: one
// record (to-one) or an array of them (to-many), matched through its joins.
#pragma once

#include "platform/eof/EOProperty.h"
#include "platform/foundation/NSArray.h"

class EOEntity;

class EORelationship : public EOProperty {
    QL_OBJECT(EORelationship, EOProperty)
public:
    ~EORelationship() override;

    const Ref<NSString>& destinationEntityName() const { return _destinationEntityName; }
    // The destination: in the entity's own model, then in the model's group, then the group's
    // delegate's answer to relationship:failedToLookupDestinationNamed:; nil when none has it.
    Ref<EOEntity> destinationEntity() const;
    bool isToMany() const { return _isToMany; }
    // The EOJoin pairs, at least one.
    const Ref<NSArray>& joins() const { return _joins; }

protected:
    EORelationship(Ref<NSString> name, Ref<NSString> destinationEntityName, bool isToMany, Ref<NSArray> joins);
    EORelationship(const EORelationship&) = delete;

private:
    Ref<NSString> _destinationEntityName;
    bool _isToMany;
    Ref<NSArray> _joins;
};
