// QLGroupingDictionary: the row made when grouping flattens an object over a to-many key chain:
// the source object under its entity name and "default", and the related object under the key
// chain (or "tableRowVersion" = "Empty" when the object has no related objects).
#pragma once

#include "platform/foundation/NSDictionary.h"

class QLGroupingDictionary : public NSMutableDictionary {
    QL_OBJECT(QLGroupingDictionary, NSMutableDictionary)
public:
    ~QLGroupingDictionary() override;
    // Registers its key-chain lookup.
    static void setUpClass(Class& record);

    // The name of the object's entity: an Enterprise Objects record's entity name, otherwise the
    // object's class name.
    static Ref<NSString> entityNameForObject(const NSObject& object);

    // A chain that is one of the row's keys, or begins with one followed by ".", goes to that
    // entry (the longest such key wins); every other chain goes to the "default" entry.
    Ref<NSObject> valueForKeyChain(const NSString& chain) const;
    // "QLGroupingDictionary <0x...> with keys: (...)".
    Ref<NSString> description() const override;
    Ref<NSObject> copyWithZone() const override;

protected:
    QLGroupingDictionary() = default;
    QLGroupingDictionary(const QLGroupingDictionary& other) = default;
};
