/*
 * Keeps the two attribute names it is given, without checking that either exists.
 */
#include "platform/eof/EOJoin.h"

EOJoin::EOJoin(Ref<NSString> sourceAttributeName, Ref<NSString> destinationAttributeName)
    : _sourceAttributeName(std::move(sourceAttributeName))
    , _destinationAttributeName(std::move(destinationAttributeName))
{
}

EOJoin::~EOJoin() = default;
