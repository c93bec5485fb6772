#include "platform/eof/RecordsByIntegerKey.h"

#include <utility>

namespace {

bool isPrime(std::size_t number)
{
    if (number < 2)
        return false;
    for (std::size_t divisor = 2; divisor * divisor <= number; ++divisor)
        if (number % divisor == 0)
            return false;
    return true;
}

std::size_t primeAtLeast(std::size_t number)
{
    while (!isPrime(number))
        ++number;
    return number;
}

} // namespace

namespace ql {

std::size_t RecordsByIntegerKey::slotIndex(long long key) const
{
    // A key's own value, modulo a prime: keys fetched in order fill neighbouring slots (a
    // lookup finds them in the cache), and keys with a common stride still spread.
    std::size_t index = static_cast<std::uint64_t>(key) % _slots.size();
    while (_slots[index].record && _slots[index].key != key)
        index = index + 1 == _slots.size() ? 0 : index + 1;
    return index;
}

EOGenericRecord* RecordsByIntegerKey::find(long long key) const
{
    if (_slots.empty())
        return nullptr;
    return _slots[slotIndex(key)].record;
}

void RecordsByIntegerKey::insert(long long key, EOGenericRecord* record)
{
    if (4 * (_count + 1) > 3 * _slots.size())
        grow();
    Slot& slot = _slots[slotIndex(key)];
    if (!slot.record)
        ++_count;
    slot = Slot {key, record};
}

void RecordsByIntegerKey::grow()
{
    auto old = std::exchange(_slots, decltype(_slots)(primeAtLeast(2 * _slots.size() + 17)));
    for (const Slot& slot : old)
        if (slot.record)
            _slots[slotIndex(slot.key)] = slot;
}

} // namespace ql
