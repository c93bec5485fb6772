// NSArray(QLKeyChain): key chains on arrays: element indexes, the six aggregates and, for any
// other chain, the first leaf's value.
#include "platform/foundation/NSArray.h"

#include "engine/foundation/KeyChainDepthGuard.h"
#include "engine/foundation/NSPiggyBackString.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNumber.h"

#include <optional>
#include <string_view>

namespace {

using Aggregate = Ref<NSNumber> (NSArray::*)(const NSString*) const;

// The only operations a key chain may name: template text never reaches any other method.
Aggregate aggregateNamed(std::u16string_view name)
{
    if (name == u"total")
        return &NSArray::total;
    if (name == u"count")
        return &NSArray::count;
    if (name == u"countDeep")
        return &NSArray::countDeep;
    if (name == u"average")
        return &NSArray::average;
    if (name == u"min")
        return &NSArray::min;
    if (name == u"max")
        return &NSArray::max;
    return nullptr;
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
    return rest ? element.valueForKeyChain(*rest) : nullptr;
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
    Ref<NSString> groupingKey = array.key();
    return !(groupingKey && rest && chainBeginsWithKey(*rest, *groupingKey));
}

enum class Extreme { Minimum, Maximum };

Ref<NSNumber> extremeOf(const NSArray& array, const NSString* rest, Extreme which)
{
    ql::KeyChainDepthGuard depth;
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

} // namespace

Ref<NSObject> NSArray::valueForKeyChain(const NSString& chain) const
{
    ql::KeyChainDepthGuard depth;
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
        int index = ql::intValueOfPrefix(ql::utf8FromUTF16(characters.substr(1, restStart - 1)));
        // A negative index compares as a huge unsigned one: out of range.
        if (static_cast<unsigned>(index) >= count())
            return nullptr;
        const Ref<NSObject>& element = _objects[static_cast<unsigned>(index)];
        if (restStart >= characters.size())
            return element;
        return element->valueForKeyChain(*piece(chain, restStart, characters.size()));
    }
    std::size_t dot = characters.find(u'.');
    bool hasRest = dot != std::u16string_view::npos && dot != 0;
    std::u16string_view first = hasRest ? characters.substr(0, dot) : characters;
    if (Aggregate aggregate = aggregateNamed(first)) {
        Ref<NSString> rest = hasRest ? piece(chain, dot + 1, characters.size()) : nullptr;
        return (this->*aggregate)(rest.get());
    }
    Ref<NSObject> leaf = firstLeaf();
    return leaf ? leaf->valueForKeyChain(chain) : nullptr;
}

Ref<NSString> NSArray::key() const
{
    return nullptr;
}

Ref<NSNumber> NSArray::total(const NSString* rest) const
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    bool recurse = recursesBelow(*this, rest);
    double sum = 0;
    for (const Ref<NSObject>& element : _objects) {
        auto* array = recurse ? dynamic_cast<const NSArray*>(element.get()) : nullptr;
        Ref<NSObject> value = array ? Ref<NSObject>(array->total(rest)) : valueOf(*element, rest);
        std::optional<double> number = doubleValueOf(value.get());
        if (!number)
            return nullptr;
        sum += *number;
    }
    return NSNumber::numberWithDouble(sum);
}

Ref<NSNumber> NSArray::count(const NSString*) const
{
    return NSNumber::numberWithInt(static_cast<int>(count()));
}

Ref<NSNumber> NSArray::countDeep(const NSString* rest) const
{
    ql::KeyChainDepthGuard depth;
    if (depth.exceeded())
        return nullptr;
    if (!recursesBelow(*this, rest))
        return NSNumber::numberWithInt(static_cast<int>(count()));
    int deepCount = 0;
    for (const Ref<NSObject>& element : _objects) {
        auto* array = dynamic_cast<const NSArray*>(element.get());
        // An element that is no array is one object.
        Ref<NSNumber> elementCount = array ? array->countDeep(rest) : NSNumber::numberWithInt(1);
        if (!elementCount)
            return nullptr;
        deepCount += elementCount->intValue();
    }
    return NSNumber::numberWithInt(deepCount);
}

Ref<NSNumber> NSArray::average(const NSString* rest) const
{
    Ref<NSNumber> sum = total(rest);
    Ref<NSNumber> deepCount = countDeep(rest);
    if (!sum || !deepCount || deepCount->intValue() == 0)
        return nullptr;
    return NSNumber::numberWithDouble(sum->doubleValue() / deepCount->intValue());
}

Ref<NSNumber> NSArray::min(const NSString* rest) const
{
    return extremeOf(*this, rest, Extreme::Minimum);
}

Ref<NSNumber> NSArray::max(const NSString* rest) const
{
    return extremeOf(*this, rest, Extreme::Maximum);
}
