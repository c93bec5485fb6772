// QLShape(Reports): the report-filling protocol's defaults, which every shape kind inherits, and
// the substitution of "@key@" placeholders in URLs.
#include "engine/foundation/NSObject+QLKeyChain.h"
#include "engine/model/QLShape.h"

#include "engine/report/QLReportPrivate.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNumber.h"

#include <string>

namespace {

// A URL shows strings as they are, numbers as their text and dates in the default form; any
// other value leaves its placeholder alone.
Ref<NSString> urlTextForValue(const NSObject* value)
{
    if (auto* string = dynamic_cast<const NSString*>(value))
        return Ref<NSString>(const_cast<NSString*>(string));
    if (auto* number = dynamic_cast<const NSNumber*>(value))
        return number->stringValue();
    if (auto* date = dynamic_cast<const NSDate*>(value))
        return ql::defaultDateString(*date);
    return nullptr;
}

} // namespace

Ref<NSString> ql::defaultDateString(const NSDate& date)
{
    Ref<NSString> text
        = NSDateFormatter::stringFromDateWithCalendarFormat(date, *NSString::stringWithUTF8String("%b %e, %Y"));
    return text ? text : date.description();
}

void ql::setFilledUrl(QLShape& copy, Ref<NSString> url)
{
    bool locked = copy.locked();
    if (locked)
        copy.setLocked(false);
    copy.setUrl(std::move(url));
    if (locked)
        copy.setLocked(true);
}

Ref<QLShape> QLShape::filledCopy()
{
    Ref<QLShape> copy = static_ref_cast<QLShape>(this->copy());
    if (_url && _url->length() > 0)
        ql::setFilledUrl(*copy, filledCopyOfUrl());
    if (childCount() == 0)
        return copy;
    // A snapshot: filling must not see a child list that a shape changes meanwhile.
    Ref<NSArray> children = this->children();
    Ref<NSMutableArray> filledChildren = NSMutableArray::arrayWithCapacity(children->count());
    for (QLShape& child : shapesIn(*children)) {
        if (Ref<QLShape> filled = child.filledCopy())
            filledChildren->addObject(filled);
    }
    copy->setChildren(filledChildren);
    return copy;
}

void QLShape::preprocessReports()
{
    Ref<NSArray> children = this->children();
    for (QLShape& child : shapesIn(*children))
        child.preprocessReports();
}

void QLShape::postprocessReports()
{
    Ref<NSArray> children = this->children();
    for (QLShape& child : shapesIn(*children))
        child.postprocessReports();
}

int QLShape::totalNumberOfPages()
{
    return 1;
}

int QLShape::totalPageBreaks()
{
    return 1;
}

int QLShape::totalPagesForPageBreak(int)
{
    return 1;
}

void QLShape::prepareForPageBreakSubpage(int, int)
{
}

void QLShape::concludePageBreakSubpage(int, int)
{
}

void QLShape::replaceStringWithString(const NSString&, const NSString&)
{
}

Ref<NSString> QLShape::filledCopyOfUrl() const
{
    if (!_url)
        return nullptr;
    QuilloraRun* run = quillora();
    std::u16string text(_url->characters());
    bool changed = false;
    std::size_t start = text.find(u'@');
    while (start != std::u16string::npos) {
        std::size_t end = text.find(u'@', start + 1);
        if (end == std::u16string::npos)
            break;
        Ref<NSString> replacement;
        if (run && end > start + 1) {
            Ref<NSString> key = NSString::stringWithCharacters(std::u16string_view(text).substr(start + 1, end - start - 1));
            Ref<NSObject> value = ql::valueForKeyChain(*run, *key);
            replacement = urlTextForValue(value.get());
        }
        // Without a value the closing "@" opens the next pair.
        if (!replacement) {
            start = end;
            continue;
        }
        std::u16string_view inserted = replacement->characters();
        text.replace(start, end - start + 1, inserted);
        changed = true;
        // Substituted text is never scanned again.
        start = text.find(u'@', start + inserted.size());
    }
    if (!changed)
        return _url;
    return NSString::stringWithCharacters(text);
}
