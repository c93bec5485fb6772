#include "designer/editor/NSAttributedString+AppKitInterface.h"

#include "designer/editor/QLColor+AppKitInterface.h"

#include "engine/graphics/QLColor.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLParagraphStyle.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSParagraphStyle.h"

#include <map>
#include <utility>

namespace {

// Engine colours and paragraph styles are equal only to themselves: a value that comes back
// unchanged from a text view must be the very object that went in, or an untouched text would
// count as edited. So each window-system value made here remembers its engine value. Bounded;
// single-threaded like the designer.
constexpr std::size_t kRememberedValues = 1024;

std::map<const NSObject*, std::pair<Ref<NSObject>, Ref<NSObject>>>& origins()
{
    static std::map<const NSObject*, std::pair<Ref<NSObject>, Ref<NSObject>>> map;
    return map;
}

void remember(const Ref<NSObject>& kitValue, const Ref<NSObject>& engineValue)
{
    if (origins().size() >= kRememberedValues)
        origins().clear();
    origins()[kitValue.get()] = {kitValue, engineValue};
}

// The value's counterpart, or the value itself when it has none.
Ref<NSObject> toAppKit(const Ref<NSObject>& value)
{
    Ref<NSObject> converted;
    if (auto* font = dynamic_cast<QLFont*>(value.get()))
        converted = ql::appKitVersion(*font);
    else if (auto* color = dynamic_cast<QLColor*>(value.get()))
        converted = ql::appKitVersion(*color);
    else if (auto* style = dynamic_cast<QLParagraphStyle*>(value.get()))
        converted = ql::appKitVersion(*style);
    if (!converted)
        return value;
    remember(converted, value);
    return converted;
}

Ref<NSObject> toEngine(const Ref<NSObject>& value)
{
    if (auto found = origins().find(value.get()); found != origins().end())
        return found->second.second;
    Ref<NSObject> converted;
    if (auto* font = dynamic_cast<NSFont*>(value.get()))
        converted = ql::nonAppKitVersion(*font);
    else if (auto* color = dynamic_cast<NSColor*>(value.get()))
        converted = ql::nonAppKitVersion(*color);
    else if (auto* style = dynamic_cast<NSParagraphStyle*>(value.get()))
        converted = ql::nonAppKitVersion(*style);
    return converted ? converted : value;
}

Ref<NSAttributedString> convert(const NSAttributedString& string, Ref<NSObject> (*change)(const Ref<NSObject>&))
{
    Ref<NSMutableAttributedString> result = ref_cast<NSMutableAttributedString>(string.mutableCopy());
    NSUInteger index = 0;
    for (const NSAttributedString::Run& run : string.runs()) {
        Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
        if (run.attributes) {
            for (const NSDictionary::Entry& entry : *run.attributes)
                attributes->setObjectForKey(change(entry.second), entry.first);
        }
        result->setAttributes(attributes, NSMakeRange(index, run.length));
        index += run.length;
    }
    return result;
}

} // namespace

namespace ql {

Ref<NSAttributedString> appKitVersion(const NSAttributedString& string)
{
    return convert(string, toAppKit);
}

Ref<NSAttributedString> nonAppKitVersion(const NSAttributedString& string)
{
    return convert(string, toEngine);
}

} // namespace ql
