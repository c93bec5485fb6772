#include "platform/eof/EOFetchSpecification.h"

#include "platform/foundation/NSNumber.h"

#include <limits>

EOFetchSpecification::EOFetchSpecification(Ref<NSString> entityName, Ref<EOQualifier> qualifier,
                                           Ref<NSArray> sortOrderings, bool usesDistinct, bool isDeep,
                                           Ref<NSDictionary> hints)
    : _entityName(std::move(entityName))
    , _qualifier(std::move(qualifier))
    , _sortOrderings(std::move(sortOrderings))
    , _usesDistinct(usesDistinct)
    , _isDeep(isDeep)
    , _hints(std::move(hints))
{
}

EOFetchSpecification::~EOFetchSpecification() = default;

unsigned EOFetchSpecification::fetchLimit() const
{
    auto limit = _hints ? ref_cast<NSNumber>(_hints->objectForKey(EOFetchLimitHintKey)) : nullptr;
    // Written so that NaN, too, means no limit.
    if (!limit || !(limit->doubleValue() > 0))
        return 0;
    if (limit->doubleValue() >= std::numeric_limits<unsigned>::max())
        return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(limit->doubleValue());
}

bool EOFetchSpecification::promptsAfterFetchLimit() const
{
    auto prompt = _hints ? ref_cast<NSNumber>(_hints->objectForKey(EOPromptAfterFetchLimitHintKey)) : nullptr;
    return prompt && prompt->boolValue();
}
