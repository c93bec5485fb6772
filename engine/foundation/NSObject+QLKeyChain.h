// Key chains: the value a dot-separated chain of keys names, on any object. Each class's lookup
// sits in a table filled when its class record is made (its setUpClass registers it); an object
// is looked up by the entry of its class or its nearest superclass: arrays have one of their own
// (element indexes, the six aggregates, the first leaf), and any other object asks valueForKey:
// one key at a time.
#pragma once

#include "platform/foundation/Class.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace ql {

using KeyChainLookup = std::function<Ref<NSObject>(const NSObject& object, const NSString& chain)>;
using GroupingKeyLookup = std::function<Ref<NSString>(const NSArray& array)>;

void registerKeyChainLookup(const Class* record, KeyChainLookup lookup);
// The entry of class T calls its member valueForKeyChain.
template <class T>
void registerMemberKeyChainLookup(const Class& record)
{
    // A plain function, which the lookup of each class can call without the std::function.
    registerKeyChainLookup(&record, +[](const NSObject& object, const NSString& chain) -> Ref<NSObject> {
        return static_cast<const T&>(object).valueForKeyChain(chain);
    });
}

// The value the chain names; nil for an unknown key or a failing accessor, never an exception.
Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain);
// Where rows of one data set hold a key: the entry at that index is tried first in the next row.
// A place serves one chain only.
struct KeyChainPlace {
    Ref<NSObject> key;
    std::size_t index = 0;
};
// valueForKeyChain for a chain asked of row after row (a template's key), through its place.
Ref<NSObject> valueForKeyChain(const NSObject& object, const NSString& chain, KeyChainPlace& place);
// valueForKeyChain of each object in turn, for sorting and grouping many rows on one chain.
std::vector<Ref<NSObject>> valuesForKeyChain(const NSArray::Storage& objects, const NSString& chain);
// NSObject's lookup: valueForKey: with the first key, then the rest of the chain on its value.
Ref<NSObject> objectValueForKeyChain(const NSObject& object, const NSString& chain);
// NSArray's lookup: "[n]" picks an element, an aggregate's name (total, count, countDeep,
// average, min, max) applies it to the rest of the chain, and any other chain is asked of the
// first leaf; nil when nothing answers.
Ref<NSObject> arrayValueForKeyChain(const NSArray& array, const NSString& chain);

// The grouping key of a group of data objects, which aggregates use to stop recursing; nil for
// other arrays. Groups register theirs when their class record is made.
void registerGroupingKeyLookup(const Class* record, GroupingKeyLookup lookup);
Ref<NSString> groupingKey(const NSArray& array);

} // namespace ql
