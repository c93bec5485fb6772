// Fuzz target of the PDF page importer and its reader: loading, the page tree, inherited
// attributes, content streams through their filters, every object a page's resources lead to,
// and the pages copied as form XObjects into a file that is then written.
#include "engine/EngineClasses.h"
#include "engine/pdf/reader/PDFPageImporter.h"
#include "engine/pdf/reader/PDFParsedStream.h"
#include "engine/pdf/reader/PDFReader.h"
#include "engine/pdf/writer/PDFFile.h"
#include "engine/pdf/writer/PDFStream.h"
#include "engine/pdf/writer/PDFXRefTable.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// Loads what the value leads to, breadth first with a bound, as copying a page's resources does.
void loadReachable(PDFReader& reader, const Ref<NSObject>& start)
{
    std::vector<Ref<NSObject>> pending{start};
    std::set<const NSObject*> seen;
    // The bound counts distinct objects, not pending values, so a huge or endless graph stops
    // after 2000 of them and whatever is still pending is dropped.
    while (!pending.empty() && seen.size() < 2000) {
        Ref<NSObject> object = reader.resolveObject(pending.back());
        pending.pop_back();
        // References may form loops. An object already seen at the same address is not expanded
        // again, and a value that resolves to null is skipped.
        if (!object || !seen.insert(object.get()).second)
            continue;
        if (auto* array = dynamic_cast<NSArray*>(object.get())) {
            for (NSUInteger index = 0; index < array->count(); ++index)
                pending.push_back(array->objectAtIndex(index));
        } else if (auto* dictionary = dynamic_cast<NSDictionary*>(object.get())) {
            for (const auto& [key, value] : *dictionary)
                pending.push_back(value);
        } else if (auto* stream = dynamic_cast<PDFParsedStream*>(object.get())) {
            // Only the stream's dictionary is followed here; its data is not decoded.
            pending.push_back(stream->dictionary());
        }
    }
}

// A page's contents may be one stream or an array of them. Anything else leaves the array pointer
// null, so the loop does not run. At most 16 elements are decoded, which bounds the time one page
// can take.
void decodeContents(PDFReader& reader, const Ref<NSObject>& contents)
{
    Ref<NSObject> resolved = reader.resolveObject(contents);
    if (auto* stream = dynamic_cast<PDFParsedStream*>(resolved.get())) {
        reader.decodeStream(*stream);
        return;
    }
    auto* array = dynamic_cast<NSArray*>(resolved.get());
    for (NSUInteger index = 0; array && index < array->count() && index < 16; ++index) {
        Ref<PDFParsedStream> element = ref_cast<PDFParsedStream>(reader.resolveObject(array->objectAtIndex(index)));
        if (element)
            reader.decodeStream(*element);
    }
}

// The form goes into the file's cross-reference table so that the final PDFDescription has it to
// write. An exception is kept to this page, and the pages after it are still imported.
void importPage(PDFReader& reader, PDFFile& file, int page)
{
    try {
        Ref<PDFStream> form = PDFPageImporter::importerForReaderInFile(reader, file)
                                  ->formXObjectForPage(page, *NSString::stringWithUTF8String("page"));
        file.crossRefTable().addPDFObject(form);
    } catch (const NSException&) {
    }
}

// The steps share one try block, so a page whose MediaBox raises skips its resources and contents
// too. The import that follows is tried regardless.
void exercisePage(PDFReader& reader, int page)
{
    try {
        reader.setCurrentPage(page);
        Ref<NSDictionary> dictionary = reader.findPageNumber(page);
        // An attribute's value may itself be a reference, so the result is resolved as well.
        for (const char* key : {"MediaBox", "CropBox", "Rotate"})
            reader.resolveObject(reader.inheritedAttributeForKeyInPage(key, *dictionary));
        loadReachable(reader, reader.inheritedAttributeForKeyInPage("Resources", *dictionary));
        decodeContents(reader, dictionary->objectForKey("Contents"));
    } catch (const NSException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process. The empty log sink discards messages, which would otherwise be
    // written for a great many damaged inputs.
    static const bool initialised = [] {
        ql::registerEngineClasses();
        NSLogSetSink([](const std::string&) {});
        return true;
    }();
    (void)initialised;

    Ref<PDFReader> reader = make<PDFReader>();
    try {
        reader->initWithData(NSData::dataWithBytes(data, size));
        // Four pages at most keep a run short. Pages count from 0 here, and a total of zero or
        // less runs no round of the loop.
        int pages = std::min(reader->totalPages(), 4);
        Ref<PDFFile> file = make<PDFFile>();
        for (int page = 0; page < pages; ++page) {
            exercisePage(*reader, page);
            importPage(*reader, *file, page);
        }
        // Writing comes after the loop so that it covers every form that was added, even if some
        // pages failed. The result is not looked at; the point is that writing finishes or raises
        // NSException.
        file->PDFDescription();
    } catch (const NSException&) {
    }
    return 0;
}
