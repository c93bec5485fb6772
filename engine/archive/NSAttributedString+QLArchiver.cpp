// NSAttributedString(QLArchiver): attributed-string records, "String", "Attributes" (one
// dictionary per run) and "Indexes" (the start of each run).
#include "platform/foundation/NSAttributedString.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <climits>
#include <vector>

void NSAttributedString::writeToArchiver(QLArchiver& archiver)
{
    if (_characters.size() > static_cast<std::size_t>(INT_MAX))
        NSException::raise(NSGenericException, "Attributed string too long for an archive");
    archiver.writeStringWithName(string().get(), "String");
    auto attributes = NSMutableArray::arrayWithCapacity(_runs.size());
    std::vector<int> starts;
    starts.reserve(_runs.size());
    NSUInteger start = 0;
    for (const Run& run : _runs) {
        attributes->addObject(run.attributes ? run.attributes : NSDictionary::dictionary());
        starts.push_back(static_cast<int>(start));
        start += run.length;
    }
    archiver.writeObjectWithName(attributes.get(), "Attributes");
    archiver.writeIntArrayWithName(starts.data(), static_cast<int>(starts.size()), "Indexes");
}

Ref<NSObject> NSAttributedString::newWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> text = archiver.readNSStringWithName("String");
    auto string = make<NSMutableAttributedString>(text ? *text : *NSString::string());
    Ref<NSArray> attributes = archiver.readObjectWithName<NSArray>("Attributes");
    std::size_t runCount = attributes ? std::min<std::size_t>(attributes->count(), INT_MAX) : 0;
    std::vector<int> starts(runCount);
    archiver.readIntArrayWithName(starts.data(), static_cast<int>(runCount), "Indexes");
    // The runs are laid down in one pass. A run of a damaged record that is not a dictionary,
    // falls outside the text or overlaps the run before is left out, and its characters keep
    // empty attributes.
    long long length = static_cast<long long>(string->length());
    std::vector<Run> runs;
    long long covered = 0;
    for (std::size_t run = 0; run < runCount; ++run) {
        auto dictionary = ref_cast<NSDictionary>(attributes->objectAtIndex(run));
        long long start = starts[run];
        long long end = run + 1 < runCount ? std::min<long long>(starts[run + 1], length) : length;
        if (!dictionary || start < covered || start >= end)
            continue;
        if (start > covered)
            runs.push_back({static_cast<NSUInteger>(start - covered), NSDictionary::dictionary()});
        runs.push_back({static_cast<NSUInteger>(end - start), std::move(dictionary)});
        covered = end;
    }
    if (covered < length)
        runs.push_back({static_cast<NSUInteger>(length - covered), NSDictionary::dictionary()});
    string->_runs = std::move(runs);
    string->coalesceRuns(0, string->_runs.size());
    archiver.rememberObject(string.get());
    return string;
}
