// EOModelGroup: the models a program works with, so that an entity is found by name across them
// and a relationship may lead into another model. The default group is the one fetches use.
#pragma once

#include "platform/eof/EOModel.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

class EOEntity;
class EORelationship;

// The delegate method asked for a relationship's destination that no model of the group has:
// (EORelationship, NSString entity name) -> EOEntity or nil.
inline constexpr const char* EORelationshipFailedToLookupDestinationSelector =
    "relationship:failedToLookupDestinationNamed:";

class EOModelGroup : public NSObject {
    QL_OBJECT(EOModelGroup, NSObject)
public:
    ~EOModelGroup() override;
    // Registers the key "models", and for callers by name the class methods "defaultGroup" and
    // "setDefaultGroup:" and "delegate", "setDelegate:", "modelWithPath:", "addModel:" and "entityNamed:".
    static void setUpClass(Class& record);

    // The group fetches find entities in; an empty group until one is set. Process-wide,
    // single-threaded by design.
    static Ref<EOModelGroup> defaultGroup();
    static void setDefaultGroup(Ref<EOModelGroup> group);

    // Answers relationship:failedToLookupDestinationNamed: when it registered that method.
    NSObject* delegate() const { return _delegate; }
    void setDelegate(NSObject* delegate) { _delegate = delegate; }

    Ref<NSArray> models() const;
    // The model read from that folder (or its "index.eomodeld"); nil when it is not loaded.
    Ref<EOModel> modelWithPath(const NSString& path) const;
    // A model belongs to one group: adding one that another group holds raises
    // NSInvalidArgumentException; adding one the group holds does nothing.
    void addModel(Ref<EOModel> model);
    void removeModel(EOModel& model);
    // The first model's entity of that name, in the order the models were added.
    Ref<EOEntity> entityNamed(const NSString& name) const;

protected:
    EOModelGroup();
    EOModelGroup(const EOModelGroup&) = delete;

private:
    friend class EORelationship;
    Ref<EOEntity> delegateEntityForFailedLookup(const EORelationship& relationship) const;

    std::vector<Ref<EOModel>> _models;
    NSObject* _delegate = nullptr; // not retained: the delegate owns the group or outlives it
};
