#include "platform/eof/RecordsByIntegerKey.h"

#include "tests/support/TestSupport.h"

#include <climits>
#include <functional>
#include <vector>

// Keys in the orders and spacings primary keys come in (consecutive, negative, a common stride
// that is a power of two, the extremes) are all found again after many growths, each with its
// own record; keys never registered are not found.
TEST(RecordsByIntegerKeyTest, EveryRegisteredKeyFindsItsRecordAndNoOtherKeyDoes)
{
    struct Case {
        const char* name;
        std::function<long long(long long)> key;
    };
    const Case cases[] = {
        {"consecutive", [](long long index) { return index + 1; }},
        {"descending through zero", [](long long index) { return 5000 - index; }},
        {"stride of 2^20", [](long long index) { return index << 20; }},
        {"extremes", [](long long index) { return index % 2 ? LLONG_MAX - index : LLONG_MIN + index; }},
    };
    constexpr long long count = 20000;
    std::vector<char> storage(count);
    auto recordAt = [&](long long index) { return reinterpret_cast<EOGenericRecord*>(&storage[index]); };
    for (const Case& keys : cases) {
        SCOPED_TRACE(keys.name);
        ql::RecordsByIntegerKey records;
        EXPECT_EQ(nullptr, records.find(keys.key(0)));
        for (long long index = 0; index < count; ++index)
            records.insert(keys.key(index), recordAt(index));
        EXPECT_EQ(std::size_t(count), records.size());
        for (long long index = 0; index < count; ++index)
            ASSERT_EQ(recordAt(index), records.find(keys.key(index))) << index;
        EXPECT_EQ(nullptr, records.find(keys.key(count)));
        EXPECT_EQ(nullptr, records.find(keys.key(count + 7)));
    }
}
