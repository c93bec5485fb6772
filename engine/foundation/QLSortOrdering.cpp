/*
 * Holds a sort key and its direction as an object that can be compared, hashed and archived.
 * orderingWithKeyOrdering builds one from given values. Reading goes through initWithArchiver,
 * which replaces both fields from the names that writeToArchiver uses, so the two methods must
 * keep the same names.
 */
#include "engine/foundation/QLSortOrdering.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSException.h"

QLSortOrdering::QLSortOrdering(Ref<NSString> key, int ordering)
    : _key(std::move(key))
    , _ordering(ordering)
{
}

QLSortOrdering::~QLSortOrdering() = default;

Ref<QLSortOrdering> QLSortOrdering::orderingWithKeyOrdering(Ref<NSString> key, int ordering)
{
    return make<QLSortOrdering>(std::move(key), ordering);
}

void QLSortOrdering::checkOrderingCount(NSUInteger count, const NSString* fileName)
{
    // The limit itself is allowed: 16 orderings return quietly and 17 raise.
    if (count <= maximumOrderings)
        return;
    NSException::raiseFormat(NSGenericException, "%@: %lu sort orderings, but at most %lu are possible",
                             fileName ? Ref<NSString>(const_cast<NSString*>(fileName)) : NSString::stringWithUTF8String("(template)"),
                             count, maximumOrderings);
}

SEL QLSortOrdering::method() const
{
    if (!_method && _key)
        _method = SEL(_key->UTF8String());
    return _method;
}

bool QLSortOrdering::isEqual(const NSObject* other) const
{
    auto* ordering = dynamic_cast<const QLSortOrdering*>(other);
    return ordering && ordering->_ordering == _ordering && ql::isEqualObjects(ordering->_key.get(), _key.get());
}

std::size_t QLSortOrdering::hash() const
{
    // Ascending, -1, turns into all one bits and inverts the key's hash, while descending, 1,
    // flips only its lowest bit. A null key counts as 0.
    return (_key ? _key->hash() : 0) ^ static_cast<std::size_t>(_ordering);
}

void QLSortOrdering::writeToArchiver(QLArchiver& archiver)
{
    archiver.writeStringWithName(_key.get(), "Key");
    archiver.writeIntWithName(_ordering, "Ordering");
}

void QLSortOrdering::initWithArchiver(QLArchiver& archiver)
{
    _key = archiver.readNSStringWithName("Key");
    _ordering = archiver.readIntWithName("Ordering");
}
