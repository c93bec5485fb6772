/*
 * Takes the six values of a fetch as given and hands them back unchanged, while the limit and the
 * prompt flag are worked out from the hints dictionary each time they are asked for. Callers that
 * know the class only by name reach the constructor through the class method registered in
 * setUpClass, which unboxes its arguments by position.
 */
#include "platform/eof/EOFetchSpecification.h"

#include "platform/eof/EOMessageArguments.h"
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

void EOFetchSpecification::setUpClass(Class& record)
{
    // With fewer than six arguments, messageArgument raises before a specification is made.
    record.addClassMethod(SEL("fetchSpecificationWithEntityName:qualifier:sortOrderings:usesDistinct:isDeep:hints:"),
                          [](std::span<const Value> arguments) {
                              const char* method = "+[EOFetchSpecification fetchSpecificationWithEntityName:...]";
                              return Value::ofObject(make<EOFetchSpecification>(
                                  ql::messageArgument<Ref<NSString>>(arguments, 0, method),
                                  ql::messageArgument<Ref<EOQualifier>>(arguments, 1, method),
                                  ql::messageArgument<Ref<NSArray>>(arguments, 2, method),
                                  ql::messageArgument<bool>(arguments, 3, method),
                                  ql::messageArgument<bool>(arguments, 4, method),
                                  ql::messageArgument<Ref<NSDictionary>>(arguments, 5, method)));
                          });
}

unsigned EOFetchSpecification::fetchLimit() const
{
    // Without hints, or without a number under the key, limit is null and the answer is 0.
    auto limit = _hints ? ref_cast<NSNumber>(_hints->objectForKey(EOFetchLimitHintKey)) : nullptr;
    // Written so that NaN, too, means no limit.
    if (!limit || !(limit->doubleValue() > 0))
        return 0;
    // Clamps before the cast, because converting a double outside the range of unsigned is
    // undefined. With a 32-bit unsigned, a hint of 5000000000 gives 4294967295.
    if (limit->doubleValue() >= std::numeric_limits<unsigned>::max())
        return std::numeric_limits<unsigned>::max();
    // The cast drops the fraction, so 10.7 gives 10.
    return static_cast<unsigned>(limit->doubleValue());
}

bool EOFetchSpecification::promptsAfterFetchLimit() const
{
    auto prompt = _hints ? ref_cast<NSNumber>(_hints->objectForKey(EOPromptAfterFetchLimitHintKey)) : nullptr;
    // A missing hint counts as NO.
    return prompt && prompt->boolValue();
}
