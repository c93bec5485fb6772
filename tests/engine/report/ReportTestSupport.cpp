/*
 * Builds small text shapes and dictionaries for report tests, reads texts and pages back out of a
 * report, and implements a shape with scripted pagination. PagingShape answers its page counts
 * from subpagesPerBreak; preprocessReports enters it among the run's wrappable shapes and
 * postprocessReports takes it out again. While the run fills it, filledCopy appends the run's
 * counters to the caller's snapshots vector, which must therefore outlive the run.
 */
#include "tests/engine/report/ReportTestSupport.h"

#include "engine/foundation/NSObject+QLKeyChain.h"
#include "platform/foundation/NSNumber.h"

#include <numeric>

Ref<QLText> textWithString(const std::string& text, NSRect frame)
{
    Ref<QLText> shape = make<QLText>();
    shape->setBounds(frame);
    shape->setAttributedString(attributedText({{text, textAttributes(fixtureFont("TestSans", 10))}}));
    return shape;
}

std::string textOf(const QLShape& shape)
{
    // A shape of another class gives a null pointer here, so it reads as "(nil)", like a text
    // shape without a string.
    const auto* text = dynamic_cast<const QLText*>(&shape);
    if (!text || !text->attributedString())
        return "(nil)";
    return text->attributedString()->string()->UTF8String();
}

Ref<NSDictionary> dictionaryOf(std::initializer_list<std::pair<const char*, Ref<NSObject>>> entries)
{
    Ref<NSMutableDictionary> dictionary = NSMutableDictionary::dictionary();
    for (const auto& [key, value] : entries)
        dictionary->setObjectForKey(value, key);
    return dictionary;
}

std::vector<Ref<QLShape>> pagesOf(const QLDocumentInfo& report)
{
    std::vector<Ref<QLShape>> pages;
    for (const Ref<NSObject>& page : *report.pages())
        pages.push_back(static_ref_cast<QLShape>(page));
    return pages;
}

namespace {

int intValueOfKey(const QuilloraRun& run, const char* key)
{
    // A key without a number gives -1, so that a missing counter stands apart from a counter of 0.
    Ref<NSNumber> number = ref_cast<NSNumber>(ql::valueForKeyChain(run, *NSString::stringWithUTF8String(key)));
    return number ? number->intValue() : -1;
}

} // namespace

Ref<QLShape> PagingShape::filledCopy()
{
    if (snapshots && quillora()) {
        const QuilloraRun& run = *quillora();
        snapshots->push_back({intValueOfKey(run, "Page"), intValueOfKey(run, "PageMax"),
                              intValueOfKey(run, "PageBreak"), intValueOfKey(run, "PageBreakMax"),
                              intValueOfKey(run, "PageBreakPage"), intValueOfKey(run, "PageBreakPageMax")});
    }
    return QLShape::filledCopy();
}

void PagingShape::preprocessReports()
{
    if (!subpagesPerBreak.empty())
        quillora()->addWrappableShape(Ref<QLShape>(this));
}

void PagingShape::postprocessReports()
{
    quillora()->removeWrappableShape(this);
}

int PagingShape::totalNumberOfPages()
{
    // With sub-pages {2, 3} this gives 5 pages, and totalPageBreaks gives 2.
    return std::accumulate(subpagesPerBreak.begin(), subpagesPerBreak.end(), 0);
}

int PagingShape::totalPageBreaks()
{
    return static_cast<int>(subpagesPerBreak.size());
}

int PagingShape::totalPagesForPageBreak(int pageBreak)
{
    // pageBreak counts from 0; at() throws std::out_of_range past the end, and also for a negative
    // index, which the cast turns into a huge one.
    return subpagesPerBreak.at(static_cast<std::size_t>(pageBreak));
}
