// Helpers of the report tests: templates built in memory, texts in the fixture font TestSans
// (10 points: lower-case letters 5 wide, lines 10 high), and a shape that paginates like a table
// and notes what the run shows it while it fills.
#pragma once

#include "tests/engine/text/TextTestSupport.h"
#include "tests/support/TestDocuments.h"

#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"
#include "engine/report/QuilloraRun.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSDictionary.h"

#include <initializer_list>
#include <string>
#include <vector>

// A text box of that frame holding UTF-8 text in TestSans at 10 points.
Ref<QLText> textWithString(const std::string& text, NSRect frame = NSMakeRect(0, 0, 200, 20));
// The plain text of a text shape; "(nil)" when it has no string.
std::string textOf(const QLShape& shape);
// A dictionary of UTF-8 keys to objects.
Ref<NSDictionary> dictionaryOf(std::initializer_list<std::pair<const char*, Ref<NSObject>>> entries);
// The filled pages of a report.
std::vector<Ref<QLShape>> pagesOf(const QLDocumentInfo& report);

// What a shape saw of the run while it filled: the built-in key chains of the moment.
struct RunSnapshot {
    int page;
    int pageMax;
    int pageBreak;
    int pageBreakMax;
    int pageBreakPage;
    int pageBreakPageMax;
};

// Paginates like a table: its page breaks have the given numbers of sub-pages; each filled copy
// notes the run's counters. A shape made with no page breaks does not register at all.
class PagingShape : public QLShape {
    QL_OBJECT(PagingShape, QLShape)
protected:
    PagingShape() = default;
    PagingShape(const PagingShape&) = default;

public:
    std::vector<int> subpagesPerBreak;
    std::vector<RunSnapshot>* snapshots = nullptr;

    Ref<QLShape> filledCopy() override;
    void preprocessReports() override;
    void postprocessReports() override;
    int totalNumberOfPages() override;
    int totalPageBreaks() override;
    int totalPagesForPageBreak(int pageBreak) override;
};
