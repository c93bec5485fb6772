/*
 * Holds the spacing, indents, alignment and tab stops of a paragraph, and reads and writes them
 * through one shared field list. Tab stops are kept as bare positions in ascending order, which
 * setTabStops establishes and the binary searches in getTabStopsInLineWidthLineStart depend on. A
 * style made without arguments has the default stops, as does one read from a record that names
 * none.
 */
#include "engine/text/QLParagraphStyle.h"

#include "engine/archive/QLArchiveFields.h"
#include "engine/text/QLTextTab.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr int kDefaultTabCount = 12;
constexpr float kDefaultTabInterval = 28;

std::vector<float> defaultTabs()
{
    std::vector<float> tabs;
    // Counts from 1, so the stops run 28, 56 and so on up to 336, with none at 0.
    for (int index = 1; index <= kDefaultTabCount; ++index)
        tabs.push_back(kDefaultTabInterval * static_cast<float>(index));
    return tabs;
}

} // namespace

QLParagraphStyle::QLParagraphStyle() : _tabs(defaultTabs())
{
}

QLParagraphStyle::QLParagraphStyle(float lineSpacing, float paragraphSpacing, float headIndent, float tailIndent,
                                   float firstLineHeadIndent, float minimumLineHeight, int alignment,
                                   const NSArray* tabStops)
    : _lineSpacing(lineSpacing),
      _paragraphSpacing(paragraphSpacing),
      _headIndent(headIndent),
      _tailIndent(tailIndent),
      _firstLineHeadIndent(firstLineHeadIndent),
      _minimumLineHeight(minimumLineHeight),
      _alignment(alignment)
{
    // A nil array gives a style with no stops at all, not the default ones.
    setTabStops(tabStops);
}

QLParagraphStyle::~QLParagraphStyle() = default;

void QLParagraphStyle::setUpClass(Class& record)
{
    record.addMethod("nonAppKitVersion", &QLParagraphStyle::nonAppKitVersion);
}

Ref<QLParagraphStyle> QLParagraphStyle::defaultParagraphStyle()
{
    // Shared for the whole process; never released.
    static const Ref<QLParagraphStyle> style = make<QLParagraphStyle>();
    return style;
}

// Stops come from templates: positions that are not numbers are dropped and the rest sorted,
// so the layout's search over them always moves forward.
void QLParagraphStyle::setTabStops(const NSArray* tabStops)
{
    _tabs.clear();
    if (!tabStops)
        return;
    for (const Ref<NSObject>& object : *tabStops) {
        // Objects of another class give a null pointer here and are skipped.
        auto* tab = dynamic_cast<QLTextTab*>(object.get());
        // A NaN would break the ordering that the sort and the later searches need; infinities are
        // dropped too.
        if (tab && std::isfinite(tab->location()))
            _tabs.push_back(tab->location());
    }
    std::stable_sort(_tabs.begin(), _tabs.end());
}

std::span<const float> QLParagraphStyle::getTabStopsInLineWidthLineStart(float lineWidth, float lineStart) const
{
    // A positive tail indent is the limit itself; zero or a negative one is added to the width, so
    // a width of 400 with -20 gives 380.
    float limit = _tailIndent > 0 ? _tailIndent : lineWidth + _tailIndent;
    // A stop exactly at the line start is included and one at the limit is not: the default stops
    // with start 28 and limit 84 give 28 and 56.
    auto first = std::lower_bound(_tabs.begin(), _tabs.end(), lineStart);
    // Searching from the first match keeps the result empty, never negative in length, when the
    // limit lies before the line start.
    auto end = std::lower_bound(first, _tabs.end(), limit);
    // The span points into _tabs, so it is valid only until the stops are set again or the style
    // is destroyed.
    return std::span<const float>(_tabs).subspan(static_cast<std::size_t>(first - _tabs.begin()),
                                                 static_cast<std::size_t>(end - first));
}

bool QLParagraphStyle::isEqual(const NSObject* other) const
{
    if (other == this)
        return true;
    // Requires the very same class, which also makes the static cast below valid; a subclass
    // instance is unequal.
    if (!other || !other->isMemberOfClass(classObject()))
        return false;
    const auto& style = static_cast<const QLParagraphStyle&>(*other);
    return _lineSpacing == style._lineSpacing && _paragraphSpacing == style._paragraphSpacing
        && _headIndent == style._headIndent && _tailIndent == style._tailIndent
        && _firstLineHeadIndent == style._firstLineHeadIndent && _minimumLineHeight == style._minimumLineHeight
        && _alignment == style._alignment && _tabs == style._tabs;
}

std::size_t QLParagraphStyle::hash() const
{
    // Uses only fields that isEqual compares. Styles that differ just in tail indent, say, share a
    // hash and are told apart by isEqual.
    return std::hash<float>()(_lineSpacing) ^ std::hash<float>()(_headIndent) * 31
        ^ static_cast<std::size_t>(_alignment) * 131 ^ _tabs.size() * 8191;
}

// Writing and reading both run through this list, so a field added here is covered in both
// directions under one key.
template <class Fields>
void QLParagraphStyle::archiveFields(Fields& fields)
{
    fields.value("LineSpacing", _lineSpacing, 0.0f);
    fields.value("ParagraphSpacing", _paragraphSpacing, 0.0f);
    fields.value("HeadIndent", _headIndent, 0.0f);
    fields.value("TailIndent", _tailIndent, 0.0f);
    fields.value("FirstLineHeadIndent", _firstLineHeadIndent, 0.0f);
    fields.value("MinimumLineHeight", _minimumLineHeight, 0.0f);
    fields.value("Alignment", _alignment);
    fields.custom(
        "TabStops",
        [this](QLArchiver& archiver, std::string_view key) {
            // Default stops are left out of the record, and the reader below restores them when
            // the key is absent. An empty list differs from the defaults, so it is not skipped.
            // The comparison can be exact because multiples of 28 are exact floats.
            if (_tabs == defaultTabs())
                return;
            Ref<NSMutableArray> tabStops = NSMutableArray::array();
            for (float location : _tabs)
                tabStops->addObject(make<QLTextTab>(location, 0));
            archiver.writeObjectWithName(tabStops.get(), key);
        },
        [this](QLArchiver& archiver, std::string_view key) {
            if (!archiver.hasValueNamed(key)) {
                _tabs = defaultTabs();
                return;
            }
            Ref<NSArray> tabStops = archiver.readObjectWithName<NSArray>(key);
            // Goes through the setter so that stops from a record are filtered and sorted.
            setTabStops(tabStops.get());
        });
}

void QLParagraphStyle::writeToArchiver(QLArchiver& archiver)
{
    // The window system's name for the class, which QLKitUnarchiverDelegate maps back to this one.
    archiver.currentDict()->setObjectForKey(NSString::stringWithUTF8String("NSMutableParagraphStyle"), "Class");
    QLArchiveWriter writer(archiver);
    archiveFields(writer);
}

void QLParagraphStyle::initWithArchiver(QLArchiver& archiver)
{
    QLArchiveReader reader(archiver);
    archiveFields(reader);
}
