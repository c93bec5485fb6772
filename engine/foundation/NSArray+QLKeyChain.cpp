// NSArray(QLKeyChain): key chains on arrays: element indexes, the six aggregates and, for any
// other chain, the first leaf's value.
#include "engine/foundation/NSObject+QLKeyChain.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/NSArray+Quillora.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "engine/foundation/QLClassTable.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNumber.h"

#include <optional>
#include <string_view>

namespace ql {

namespace {

// Filled as class records are made; single-threaded by design.
QLClassTable<GroupingKeyLookup>& groupingKeys()
{
    static QLClassTable<GroupingKeyLookup> table;
    return table;
}

Ref<NSString> piece(const NSString& chain, std::size_t start, std::size_t end)
{
    return make<NSPiggyBackString>(Ref<NSString>(const_cast<NSString*>(&chain)), NSMakeRange(start, end - start));
}

// A value's number: numbers and numeric text count; nothing else does.
std::optional<double> doubleValueOf(const NSObject* value)
{
    if (auto* number = dynamic_cast<const NSNumber*>(value))
        return number->doubleValue();
    if (auto* string = dynamic_cast<const NSString*>(value))
        return string->doubleValue();
    return std::nullopt;
}

Ref<NSObject> valueOf(const NSObject& element, const NSString* rest)
{
    return rest ? valueForKeyChain(element, *rest) : nullptr;
}

// Whether the chain's first segments are the key ("region" and "region.name", not "regionCode").
bool chainBeginsWithKey(const NSString& chain, const NSString& key)
{
    std::u16string_view characters = chain.characters();
    std::u16string_view keyCharacters = key.characters();
    if (keyCharacters.empty() || !characters.starts_with(keyCharacters))
        return false;
    return characters.size() == keyCharacters.size() || characters[keyCharacters.size()] == u'.'
        || characters[keyCharacters.size()] == u'[';
}

// An aggregate recurses into nested arrays unless the rest of the chain starts with the
// receiver's grouping key: such a chain is asked of the elements themselves.
bool recursesBelow(const NSArray& array, const NSString* rest)
{
    if (array.count() == 0 || !dynamic_cast<const NSArray*>(array.objectAtIndex(0).get()))
        return false;
    Ref<NSString> key = groupingKey(array);
    return !(key && rest && chainBeginsWithKey(*rest, *key));
}

// The aggregates, the only operations a key chain may name. Each takes the rest of the chain
// (nil when there is none) and recurses into nested arrays unless that rest begins with the
// receiver's key; nil when an element has no number for it.
Ref<NSNumber> total(const NSArray& array, const NSString* rest)
{
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    bool recurse = recursesBelow(array, rest);
    double sum = 0;
    for (const Ref<NSObject>& element : array) {
        auto* nested = recurse ? dynamic_cast<const NSArray*>(element.get()) : nullptr;
        Ref<NSObject> value = nested ? Ref<NSObject>(total(*nested, rest)) : valueOf(*element, rest);
        std::optional<double> number = doubleValueOf(value.get());
        if (!number)
            return nullptr;
        sum += *number;
    }
    return NSNumber::numberWithDouble(sum);
}

Ref<NSNumber> count(const NSArray& array, const NSString*)
{
    return NSNumber::numberWithInt(static_cast<int>(array.count()));
}

Ref<NSNumber> countDeep(const NSArray& array, const NSString* rest)
{
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    if (!recursesBelow(array, rest))
        return NSNumber::numberWithInt(static_cast<int>(array.count()));
    int deepCount = 0;
    for (const Ref<NSObject>& element : array) {
        auto* nested = dynamic_cast<const NSArray*>(element.get());
        // An element that is no array is one object.
        Ref<NSNumber> elementCount = nested ? countDeep(*nested, rest) : NSNumber::numberWithInt(1);
        if (!elementCount)
            return nullptr;
        deepCount += elementCount->intValue();
    }
    return NSNumber::numberWithInt(deepCount);
}

Ref<NSNumber> average(const NSArray& array, const NSString* rest)
{
    Ref<NSNumber> sum = total(array, rest);
    Ref<NSNumber> deepCount = countDeep(array, rest);
    if (!sum || !deepCount || deepCount->intValue() == 0)
        return nullptr;
    return NSNumber::numberWithDouble(sum->doubleValue() / deepCount->intValue());
}

enum class Extreme { Minimum, Maximum };

Ref<NSNumber> extremeOf(const NSArray& array, const NSString* rest, Extreme which)
{
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    double result = 0;
    if (array.count() > 0)
        result = doubleValueOf(valueOf(*array.objectAtIndex(0), rest).get()).value_or(0);
    bool recurse = recursesBelow(array, rest);
    for (const Ref<NSObject>& element : array) {
        auto* nested = recurse ? dynamic_cast<const NSArray*>(element.get()) : nullptr;
        Ref<NSObject> value = nested ? Ref<NSObject>(extremeOf(*nested, rest, which)) : valueOf(*element, rest);
        std::optional<double> number = doubleValueOf(value.get());
        if (!number)
            return nullptr;
        // The minimum takes an equal or unordered value too; the maximum only a larger one.
        if (which == Extreme::Minimum ? !(result < *number) : *number > result)
            result = *number;
    }
    return NSNumber::numberWithDouble(result);
}

Ref<NSNumber> minimum(const NSArray& array, const NSString* rest)
{
    return extremeOf(array, rest, Extreme::Minimum);
}

Ref<NSNumber> maximum(const NSArray& array, const NSString* rest)
{
    return extremeOf(array, rest, Extreme::Maximum);
}

using Aggregate = Ref<NSNumber> (*)(const NSArray&, const NSString*);

// Template text never reaches any other operation.
Aggregate aggregateNamed(std::u16string_view name)
{
    if (name == u"total")
        return total;
    if (name == u"count")
        return count;
    if (name == u"countDeep")
        return countDeep;
    if (name == u"average")
        return average;
    if (name == u"min")
        return minimum;
    if (name == u"max")
        return maximum;
    return nullptr;
}

} // namespace

Ref<NSObject> arrayValueForKeyChain(const NSArray& array, const NSString& chain)
{
    KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    std::u16string_view characters = chain.characters();
    if (!characters.empty() && characters.front() == u'[') {
        // The rest follows the "]" (and a "." after it), so "[0][1]" takes both indexes.
        std::size_t close = characters.find(u']');
        std::size_t restStart = close == std::u16string_view::npos ? characters.find(u'.') : close + 1;
        if (restStart == std::u16string_view::npos)
            restStart = characters.size();
        else if (restStart < characters.size() && characters[restStart] == u'.')
            ++restStart;
        int index = intValueOfPrefix(utf8FromUTF16(characters.substr(1, restStart - 1)));
        // A negative index compares as a huge unsigned one: out of range.
        if (static_cast<unsigned>(index) >= array.count())
            return nullptr;
        const Ref<NSObject>& element = array.objectAtIndex(static_cast<unsigned>(index));
        if (restStart >= characters.size())
            return element;
        return valueForKeyChain(*element, *piece(chain, restStart, characters.size()));
    }
    std::size_t dot = characters.find(u'.');
    bool hasRest = dot != std::u16string_view::npos && dot != 0;
    std::u16string_view first = hasRest ? characters.substr(0, dot) : characters;
    if (Aggregate aggregate = aggregateNamed(first)) {
        Ref<NSString> rest = hasRest ? piece(chain, dot + 1, characters.size()) : nullptr;
        return aggregate(array, rest.get());
    }
    Ref<NSObject> leaf = ql::firstLeaf(array);
    return leaf ? valueForKeyChain(*leaf, chain) : nullptr;
}

void registerGroupingKeyLookup(const Class* record, GroupingKeyLookup lookup)
{
    groupingKeys().setEntryForClass(record, std::move(lookup));
}

Ref<NSString> groupingKey(const NSArray& array)
{
    const GroupingKeyLookup* lookup = groupingKeys().entryForClass(array.classObject());
    return lookup ? (*lookup)(array) : nullptr;
}

} // namespace ql
