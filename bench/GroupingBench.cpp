// Groups N sales rows by region and sorts them by region, customer and id, as the table of the
// sales report does inside its run; then sums each region's amounts as its summary row does.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/foundation/QLSortOrdering.h"
#include "engine/report/QLGroup.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Rows like those of the benchmark job's data: 8 regions, 1,500 customers, unsorted ids.
Ref<NSArray> salesRows(int count)
{
    static const char* const regions[] = {"Central", "East", "Mountain", "North", "Pacific", "South", "Southwest", "West"};
    std::uint32_t seed = 20240101;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    auto rows = NSMutableArray::arrayWithCapacity(static_cast<NSUInteger>(count));
    for (int id = 1; id <= count; ++id) {
        rows->addObject(NSDictionary::dictionaryWithKeysAndObjects({
            {"id"_ns, NSNumber::numberWithInt(id)},
            {"customer"_ns, NSString::stringWithFormat("Customer %04u", next(1500))},
            {"region"_ns, NSString::stringWithUTF8String(regions[next(8)])},
            {"amount"_ns, NSNumber::numberWithDouble(next(1250000) / 100.0)},
        }));
    }
    return rows;
}

Ref<NSArray> salesOrderings()
{
    auto orderings = NSMutableArray::array();
    for (const char* key : {"region", "customer", "id"})
        orderings->addObject(QLSortOrdering::orderingWithKeyOrdering(NSString::stringWithUTF8String(key), QLSortOrdering::ascending));
    return orderings;
}

void BM_GroupAndSortSales(benchmark::State& state)
{
    Ref<NSArray> rows = salesRows(static_cast<int>(state.range(0)));
    Ref<NSArray> keys = NSArray::arrayWithObjects({"region"_ns, "Sales"_ns});
    Ref<NSArray> orderings = salesOrderings();
    Ref<NSString> total = "total.amount"_ns;
    for (auto _ : state) {
        Ref<QLGroup> top = QLGroup::groupFromArrayWithGroupingKeysAndSortOrdering(rows.get(), keys.get(), orderings.get());
        for (const Ref<NSObject>& region : *top)
            benchmark::DoNotOptimize(ql::valueForKeyChain(*region, *total));
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GroupAndSortSales)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
