// Fuzz target of the font-metrics reader: the input is a metrics file and, after a form feed, the
// font's outline file. Both are written into a "Fuzz.font" folder of a temporary folder; the
// metrics read from it are measured with, and the outline is cut into the parts PDF embeds.
#include "engine/EngineClasses.h"
#include "engine/pdf/writer/QLAFM+PDFEncoding.h"
#include "engine/text/QLAFM.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The temporary folder, made on first use and removed when the process exits; never freed, so
// it outlives every static that could still use it.
const fs::path* temporaryRoot = nullptr;

void removeTemporaryRoot()
{
    std::error_code ignored;
    fs::remove_all(*temporaryRoot, ignored);
}

const fs::path& fontFolder()
{
    if (!temporaryRoot) {
        std::string pattern = (fs::temp_directory_path() / "quillora-afm-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        temporaryRoot = new fs::path(pattern);
        std::atexit(removeTemporaryRoot);
        fs::create_directory(*temporaryRoot / "Fuzz.font");
    }
    static const fs::path folder = *temporaryRoot / "Fuzz.font";
    return folder;
}

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void exercise(const QLAFM& afm)
{
    Ref<NSString> sample = NSString::stringWithUTF8String("AV fi Wa\xC3\xA9 \xE2\x82\xAC");
    afm.widthOfStringSize(*sample, 12);
    afm.kernPair('A', 'V');
    afm.fontBBox();
    ql::pdf::PDFFontEncoding(afm);
    int length1 = 0, length2 = 0, length3 = 0;
    try {
        afm.fontFileWithLength1Length2Length3(&length1, &length2, &length3);
    } catch (const NSException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialised = [] {
        ql::registerEngineClasses();
        NSLogSetSink([](const std::string&) {});
        return true;
    }();
    (void)initialised;

    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\f');
    std::string_view metrics = input.substr(0, split);
    std::string_view outline = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const fs::path& folder = fontFolder();
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        fs::remove(entry.path(), ignored);
    writeFile(folder / "Fuzz.afm", metrics);
    Ref<NSString> directory = NSString::stringWithUTF8String(folder.string());
    try {
        Ref<QLAFM> afm = QLAFM::afmWithFontDirectory(*directory);
        if (!afm)
            return 0;
        // The outline file is named by the metrics; read again so its font type counts.
        writeFile(afm->fontFilePath()->UTF8String(), outline);
        afm = QLAFM::afmWithFontDirectory(*directory);
        if (afm)
            exercise(*afm);
    } catch (const NSException&) {
    }
    return 0;
}
