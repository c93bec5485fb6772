// Fills and writes an N-page report whose pages hold many substituted texts, with and without
// Flate compression, and reports pages per second.
#include "engine/EngineClasses.h"
#include "engine/graphics/QLColor.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLLine.h"
#include "engine/model/QLText.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/report/Quillora.h"
#include "engine/text/QLFont.h"
#include "platform/foundation/NSAttributedString.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSNumber.h"

#include <benchmark/benchmark.h>

namespace {

// Laid out as two columns, so 60 texts make 30 rows: templateDocument turns index 59 into row 29,
// column 1, and userInfo supplies rows 0 to 29. Keep it even, since 61 would ask for a row 30 that
// userInfo does not make.
constexpr int textsPerPage = 60;

Ref<QLText> substitutedText(int row, int column)
{
    auto attributes = NSMutableDictionary::dictionary();
    attributes->setObjectForKey(QLFont::fontWithNameSize(*(column == 0 ? "Helvetica-Bold"_ns : "Times-Roman"_ns), 9),
                                "NSFont");
    // Row 3, column 1 gives "@rows[3].amount@ (@customer.name@)". The keys must match those
    // userInfo puts in its dictionaries.
    Ref<NSString> placeholder = NSString::stringWithFormat("@rows[%d].%s@ (@customer.name@)", row,
                                                           column == 0 ? "name" : "amount");
    auto text = make<QLText>();
    text->setAttributedString(make<NSAttributedString>(*placeholder, attributes));
    // The 120 is half the width, just as the root's 306, 396 is half of 612 by 792, so the
    // columns' left edges fall at 60 and 310.
    text->setLocationX(60 + 250.0f * column + 120);
    text->setLocationY(740 - 12.0f * row);
    text->setWidth(240);
    text->setHeight(16);
    return text;
}

Ref<QLDocumentInfo> templateDocument(int pageCount, unsigned pdfFlags)
{
    auto pages = NSMutableArray::array();
    for (int page = 0; page < pageCount; ++page) {
        Ref<QLShape> root = QLShape::shape();
        root->setLocationX(306);
        root->setLocationY(396);
        root->setWidth(612);
        root->setHeight(792);
        // The row number starts again at 0 on each page, so every page shows the same 30 data rows
        // and costs about the same to fill.
        for (int index = 0; index < textsPerPage; ++index)
            root->addChild(substitutedText(index / 2, index % 2));
        auto line = make<QLLine>();
        line->setLocationX(306);
        line->setLocationY(40);
        line->setWidth(500);
        root->addChild(line);
        pages->addObject(root);
    }
    auto document = make<QLDocumentInfo>();
    document->setPages(pages);
    document->setPdfFlags(pdfFlags);
    return document;
}

Ref<NSDictionary> userInfo()
{
    auto rows = NSMutableArray::array();
    for (int row = 0; row < textsPerPage / 2; ++row)
        rows->addObject(NSDictionary::dictionaryWithKeysAndObjects(
            {{"name"_ns, NSString::stringWithFormat("Line item number %d", row)},
             {"amount"_ns, NSNumber::numberWithDouble(row * 17.25)}}));
    return NSDictionary::dictionaryWithKeysAndObjects(
        {{"rows"_ns, rows}, {"customer"_ns, NSDictionary::dictionaryWithKeysAndObjects({{"name"_ns, "Harborview"_ns}})}});
}

// The template and the values are built once, before the loop, so only filling and PDF writing are
// timed. Every pass fills the same template again.
void fillAndWrite(benchmark::State& state, unsigned pdfFlags)
{
    int pageCount = static_cast<int>(state.range(0));
    Ref<QLDocumentInfo> document = templateDocument(pageCount, pdfFlags);
    Ref<NSDictionary> values = userInfo();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, nullptr, values);
        Ref<NSData> pdf = ql::pdf::PDFData(*report);
        bytes = pdf->length();
        benchmark::DoNotOptimize(pdf->bytes());
    }
    // kIsRate divides the total by the measured time: 100 pages over 50 passes in 2 seconds show
    // as 2,500 pages/s.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pageCount) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    // Uses the size of the last pass's PDF, with the parts written once per document spread over
    // its pages.
    state.counters["bytes/page"] = static_cast<double>(bytes) / pageCount;
}

void BM_ReportUncompressed(benchmark::State& state)
{
    fillAndWrite(state, 0);
}

void BM_ReportCompressed(benchmark::State& state)
{
    fillAndWrite(state, PDFCompressOption);
}

BENCHMARK(BM_ReportUncompressed)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCompressed)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ql::registerEngineClasses();
    // Takes the library's own flags out of argv, so that whatever is left over counts as
    // unrecognized and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
