// EOFetchSpecification: what a fetch asks for: an entity's records that satisfy a qualifier, with
// hints such as a fetch limit.
#pragma once

#include "platform/eof/EOQualifier.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

// Hint keys: the number of records after which a fetch stops (a number; 0 or none is no limit)
// and whether it then asks the editing context's message handler to go on (YES).
inline constexpr const char* EOFetchLimitHintKey = "EOFetchLimitHintKey";
inline constexpr const char* EOPromptAfterFetchLimitHintKey = "EOPromptAfterFetchLimitHintKey";

class EOFetchSpecification : public NSObject {
    QL_OBJECT(EOFetchSpecification, NSObject)
public:
    ~EOFetchSpecification() override;
    // Registers, for callers by name, the class method
    // "fetchSpecificationWithEntityName:qualifier:sortOrderings:usesDistinct:isDeep:hints:" (alloc
    // and initWithEntityName:qualifier:sortOrderings:usesDistinct:isDeep:hints:).
    static void setUpClass(Class& record);

    const Ref<NSString>& entityName() const { return _entityName; }
    // nil fetches every record.
    const Ref<EOQualifier>& qualifier() const { return _qualifier; }
    const Ref<NSArray>& sortOrderings() const { return _sortOrderings; }
    bool usesDistinct() const { return _usesDistinct; }
    bool isDeep() const { return _isDeep; }
    const Ref<NSDictionary>& hints() const { return _hints; }
    // From the hints.
    unsigned fetchLimit() const;
    bool promptsAfterFetchLimit() const;

protected:
    // initWithEntityName:qualifier:sortOrderings:usesDistinct:isDeep:hints:
    EOFetchSpecification(Ref<NSString> entityName, Ref<EOQualifier> qualifier, Ref<NSArray> sortOrderings,
                         bool usesDistinct, bool isDeep, Ref<NSDictionary> hints);
    EOFetchSpecification(const EOFetchSpecification&) = default;

private:
    Ref<NSString> _entityName;
    Ref<EOQualifier> _qualifier;
    Ref<NSArray> _sortOrderings;
    bool _usesDistinct;
    bool _isDeep;
    Ref<NSDictionary> _hints;
};
