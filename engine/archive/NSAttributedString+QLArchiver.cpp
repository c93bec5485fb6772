// NSAttributedString(QLArchiver): attributed-string records, "String", "Attributes" (one
// dictionary per run) and "Indexes" (the start of each run).
#include "engine/archive/QLArchiverValueClasses.h"

#include "engine/archive/QLArchiver.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSException.h"

#include <algorithm>
#include <climits>
#include <vector>

void ql::writeAttributedStringToArchiver(NSAttributedString& string, QLArchiver& archiver)
{
    if (string.length() > static_cast<NSUInteger>(INT_MAX))
        NSException::raise(NSGenericException, "Attributed string too long for an archive");
    archiver.writeStringWithName(string.string().get(), "String");
    const NSAttributedString::Runs& runs = string.runs();
    auto attributes = NSMutableArray::arrayWithCapacity(runs.size());
    std::vector<int> starts;
    starts.reserve(runs.size());
    NSUInteger start = 0;
    for (const NSAttributedString::Run& run : runs) {
        attributes->addObject(run.attributes ? run.attributes : NSDictionary::dictionary());
        starts.push_back(static_cast<int>(start));
        start += run.length;
    }
    archiver.writeObjectWithName(attributes.get(), "Attributes");
    archiver.writeIntArrayWithName(starts.data(), static_cast<int>(starts.size()), "Indexes");
}

Ref<NSObject> ql::newAttributedStringWithArchiver(QLArchiver& archiver)
{
    Ref<NSString> text = archiver.readNSStringWithName("String");
    auto string = make<NSMutableAttributedString>(text ? *text : *NSString::string());
    Ref<NSArray> attributes = archiver.readObjectWithName<NSArray>("Attributes");
    std::size_t runCount = attributes ? std::min<std::size_t>(attributes->count(), INT_MAX) : 0;
    std::vector<int> starts(runCount);
    archiver.readIntArrayWithName(starts.data(), static_cast<int>(runCount), "Indexes");
    // The runs are laid down from the start. A run of a damaged record that is not a dictionary,
    // falls outside the text or overlaps the run before is left out, and its characters keep
    // empty attributes.
    long long length = static_cast<long long>(string->length());
    long long covered = 0;
    for (std::size_t run = 0; run < runCount; ++run) {
        auto dictionary = ref_cast<NSDictionary>(attributes->objectAtIndex(run));
        long long start = starts[run];
        long long end = run + 1 < runCount ? std::min<long long>(starts[run + 1], length) : length;
        if (!dictionary || start < covered || start >= end)
            continue;
        string->setAttributes(std::move(dictionary),
                              NSMakeRange(static_cast<NSUInteger>(start), static_cast<NSUInteger>(end - start)));
        covered = end;
    }
    archiver.rememberObject(string.get());
    return string;
}
