// The table-report job (../shared/bench/README.md): 10,000 sales grouped by region with header
// and summary rows, sorted by customer then id, about 218 US Letter pages. Fills bench/SalesBench.rpt
// with the rows (and with twice as many, to show the cost grows linearly) and writes the PDF, the
// PostScript beside it, then the HTML; reports pages per second and bytes per page (bytes per row
// for HTML). The data file is QUILLORA_BENCH_DATA, or
// sales-10k.json in the shared bench folder beside the source tree.
#include "engine/EngineClasses.h"
#include "engine/html/QLDocumentInfo+HTML.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"
#include "engine/report/QuilloraRun.h"
#include "platform/eof/EOFClasses.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNumber.h"
#include "tools/quillora/QLDataFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::string dataPath()
{
    if (const char* path = std::getenv("QUILLORA_BENCH_DATA"))
        return path;
    return std::string(QL_BENCH_SOURCE_DIR) + "/../../shared/bench/sales-10k.json";
}

Ref<NSArray> salesRows()
{
    static Ref<NSArray> rows = [] {
        Ref<NSDictionary> objects = ref_cast<NSDictionary>(QLDataFileReader::objectsFromFile(dataPath()));
        return objects ? ref_cast<NSArray>(objects->objectForKey("Sales")) : nullptr;
    }();
    return rows;
}

// The rows repeated, the copies with ids beyond the originals', so that each stays distinct.
Ref<NSArray> rowsTimes(int factor)
{
    Ref<NSArray> rows = salesRows();
    Ref<NSMutableArray> all = NSMutableArray::arrayWithCapacity(rows->count() * static_cast<NSUInteger>(factor));
    for (int copy = 0; copy < factor; ++copy) {
        for (const Ref<NSObject>& row : *rows) {
            Ref<NSMutableDictionary> repeated = NSMutableDictionary::dictionaryWithDictionary(static_cast<NSDictionary&>(*row));
            int id = static_cast<NSNumber&>(*repeated->objectForKey("id")).intValue();
            repeated->setObjectForKey(NSNumber::numberWithInt(id + copy * 100000), "id");
            all->addObject(repeated);
        }
    }
    return all;
}

// Fills the template with the rows, as many times over as the benchmark's argument says, and
// writes the report with the writer.
template <class Writer>
void runSalesTableReport(benchmark::State& state, Writer&& write)
{
    Ref<NSString> templatePath = NSString::stringWithUTF8String(std::string(QL_BENCH_SOURCE_DIR) + "/SalesBench.rpt");
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(templatePath.get());
    Ref<NSDictionary> objects = NSDictionary::dictionaryWithKeysAndObjects({{"Sales"_ns, rowsTimes(static_cast<int>(state.range(0)))}});
    std::size_t bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        Ref<QLDocumentInfo> report = Quillora::reportWithDocumentInfoObjectsUserInfo(*document, objects, nullptr);
        pages = static_cast<int>(report->pages()->count());
        Ref<NSData> output = write(*report);
        bytes = output->length();
        benchmark::DoNotOptimize(output->bytes());
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["bytes/page"] = pages > 0 ? static_cast<double>(bytes) / pages : 0;
}

void BM_SalesTableReport(benchmark::State& state)
{
    runSalesTableReport(state, [](QLDocumentInfo& report) { return ql::pdf::PDFData(report); });
}

// The same report as PostScript, through the PostScript bundle, to set beside the PDF's figures.
void BM_SalesTableReportPostScript(benchmark::State& state)
{
    runSalesTableReport(state, [](QLDocumentInfo& report) { return report.PSData(); });
}

BENCHMARK(BM_SalesTableReport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesTableReportPostScript)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same job as HTML: the table stays whole on its page, which prints as pages of its size.
// Twice the rows should take twice the time and bytes.
void BM_SalesTableReportHTML(benchmark::State& state)
{
    Ref<NSString> templatePath = NSString::stringWithUTF8String(std::string(QL_BENCH_SOURCE_DIR) + "/SalesBench.rpt");
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(templatePath.get());
    Ref<NSDictionary> objects = NSDictionary::dictionaryWithKeysAndObjects({{"Sales"_ns, rowsTimes(static_cast<int>(state.range(0)))}});
    std::size_t bytes = 0;
    for (auto _ : state) {
        Ref<QuilloraRun> run = make<QuilloraRun>();
        run->setGeneratingHTML(true);
        Ref<QLDocumentInfo> report = run->runReportWithDocumentInfoObjectsUserInfo(*document, objects, nullptr);
        Ref<NSData> html = ql::html::HTMLData(*report);
        bytes = html->length();
        benchmark::DoNotOptimize(html->bytes());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes/row"] = static_cast<double>(bytes) / (10000.0 * static_cast<double>(state.range(0)));
}

BENCHMARK(BM_SalesTableReportHTML)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ql::registerEngineClasses();
    registerEOFClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        if (!salesRows()) {
            std::cerr << dataPath() << ": no \"Sales\" rows\n";
            return 1;
        }
    } catch (const NSException& exception) {
        std::cerr << exception.reason() << "\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
