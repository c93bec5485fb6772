// QLDataSourceFlatteningDictionary: one row of a data source flattened along its entity key path:
// the object at the end of the path, and under each entity name of the path the ancestor it came
// from, so a line item's row answers "Customer.name" as well as "price".
#pragma once

#include "platform/foundation/NSDictionary.h"

class QLDataSourceFlatteningDictionary : public NSMutableDictionary {
    QL_OBJECT(QLDataSourceFlatteningDictionary, NSMutableDictionary)
public:
    ~QLDataSourceFlatteningDictionary() override;
    // Registers its key-chain lookup.
    static void setUpClass(Class& record);

    // The object at the end of the key path.
    const Ref<NSObject>& defaultObject() const { return _defaultObject; }
    void setDefaultObject(Ref<NSObject> object) { _defaultObject = std::move(object); }

    // A chain whose first key is an entity of the row goes to that ancestor (with the rest of the
    // chain, if any); every other chain goes to the default object.
    Ref<NSObject> valueForKeyChain(const NSString& chain) const;
    // "QLDataSourceFlatteningDictionary <0x...> with keys: (...)".
    Ref<NSString> description() const override;
    // A row of its own with the same entries and default object.
    Ref<NSObject> copyWithZone() const override;

protected:
    QLDataSourceFlatteningDictionary() = default;
    QLDataSourceFlatteningDictionary(const QLDataSourceFlatteningDictionary& other) = default;

private:
    Ref<NSObject> _defaultObject;
};
