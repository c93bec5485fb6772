// QLAFM(Lookup): fonts found by name on the search path and shared through the engine state's
// metrics cache, and the glyph-name table that maps glyph names to NEXTSTEP codes.
#include "engine/text/QLAFM.h"

#include "engine/foundation/QLEngineState.h"
#include "engine/text/QLFrameworkResources.h"
#include "engine/text/QLTextPrivate.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSPropertyList.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::size_t kMaximumGlyphTableSize = 1024 * 1024;

[[noreturn]] void raiseBadGlyphTable()
{
    NSException::raise(NSGenericException, "Error reading internal encoding file.");
}

// Reads the whole table or raises: one bad entry rejects the file, so callers never see a partly
// filled table.
std::unique_ptr<const QLGlyphTable> loadGlyphTable()
{
    Ref<NSString> resources = QLFrameworkResourcesPath();
    if (!resources)
        NSException::raise(NSGenericException,
                           "Can't find Quillora.framework. You are probably on NT and your app has found Quillora.dll "
                           "but not the framework directory. Make sure the framework and dll share the same root, for "
                           "example: /Whatever/Frameworks/Quillora.framework and "
                           "/Whatever/Executables/Quillora.dll.");
    std::optional<std::string> bytes
        = ql::readFileWithLimit(resources->UTF8String() + "/NSEncoding.plist", kMaximumGlyphTableSize);
    if (!bytes)
        NSException::raiseFormat(NSGenericException, "Can't find internal encoding file in directory %@.", resources);
    Ref<NSString> text = NSString::stringWithBytes(*bytes, NSNEXTSTEPStringEncoding);
    if (!text)
        raiseBadGlyphTable();
    Ref<NSObject> propertyList;
    // Parser errors are replaced by the same exception as every other malformed table.
    try {
        propertyList = ql::propertyListFromString(*text);
    } catch (const NSException&) {
        raiseBadGlyphTable();
    }
    Ref<NSDictionary> dictionary = ref_cast<NSDictionary>(propertyList);
    if (!dictionary)
        raiseBadGlyphTable();
    // The dictionary is kept for NextStepEncodingDict, while codes holds the same entries as plain
    // integers for the per-glyph lookups.
    auto table = std::make_unique<QLGlyphTable>(QLGlyphTable {dictionary, {}});
    for (const auto& [key, value] : *dictionary) {
        auto* name = dynamic_cast<NSString*>(key.get());
        auto* codeText = dynamic_cast<NSString*>(value.get());
        std::optional<long long> code = codeText ? ql::parseInteger(codeText->UTF8String()) : std::nullopt;
        // Codes must fit a byte: the metrics reader indexes its widths by them and packs two into
        // the 16 bits of a kern pair. A negative code would also read as "not found" in
        // nextStepCodeForGlyph.
        if (!name || !code || *code < 0 || *code > 255)
            raiseBadGlyphTable();
        table->codes.emplace(name->UTF8String(), static_cast<int>(*code));
    }
    return table;
}


// Loaded on first use and then held by the engine state. A load that raises stores nothing, so the
// next call tries again.
const QLGlyphTable& glyphTable()
{
    QLEngineState& state = QLEngineState::the();
    if (!state.glyphTable())
        state.setGlyphTable(loadGlyphTable());
    return *state.glyphTable();
}

} // namespace

// Returns -1 for a name outside the table; the first call may raise, since it loads the table.
int ql::nextStepCodeForGlyph(std::string_view name)
{
    const auto& codes = glyphTable().codes;
    auto found = codes.find(name);
    return found == codes.end() ? -1 : found->second;
}

// Folders are searched in the order they were added. A font still in the metrics cache is returned
// without a new search, so a folder added later does not replace it.
void QLAFM::addFontSearchFolder(const NSString& path)
{
    QLEngineState::the().fontSearchFolders().push_back(path.UTF8String());
}

Ref<NSArray> QLAFM::fontSearchPath()
{
    Ref<NSMutableArray> path = NSMutableArray::array();
    for (const std::string& folder : QLEngineState::the().fontSearchFolders())
        path->addObject(NSString::stringWithUTF8String(folder));
    // The framework's own fonts come last, so an added folder can override them; without a
    // resources path they are left out.
    if (Ref<NSString> resources = QLFrameworkResourcesPath())
        path->addObject(resources->stringByAppendingPathComponent("Fonts"));
    return path;
}

// The first usable match wins: "Courier" with the folder "/a" is looked for as "/a/Courier.font".
Ref<NSString> QLAFM::findFontDirectoryForFontName(const NSString& name)
{
    std::string fileName = name.UTF8String();
    // The name becomes part of a path below, so it is checked before any folder is tried.
    if (!isPlainPathComponent(fileName))
        return nullptr;
    Ref<NSArray> folders = fontSearchPath();
    for (const Ref<NSObject>& folder : *folders) {
        std::string directory = static_cast<NSString&>(*folder).UTF8String() + "/" + fileName + ".font";
        std::error_code error;
        // With the error code a failed check counts as no match instead of throwing. The directory
        // must be readable and searchable; otherwise the search goes on to the next folder.
        if (std::filesystem::is_directory(directory, error) && access(directory.c_str(), R_OK | X_OK) == 0)
            return NSString::stringWithUTF8String(directory);
    }
    return nullptr;
}

// Failures are not cached: asking again for a missing font walks the search path again.
Ref<QLAFM> QLAFM::fontWithName(const NSString& name)
{
    QLObjectCache<QLAFM>& cache = QLEngineState::the().fontMetrics();
    if (Ref<QLAFM> cached = cache.objectForKey(name.UTF8String()))
        return cached;
    Ref<NSString> directory = findFontDirectoryForFontName(name);
    if (!directory)
        return nullptr;
    Ref<QLAFM> afm = afmWithFontDirectory(*directory);
    if (!afm)
        return nullptr;
    // The key is the name the loaded metrics give, not the name that was asked for.
    cache.setObjectForKey(afm, afm->fontName()->UTF8String());
    return afm;
}

Ref<NSDictionary> QLAFM::NextStepEncodingDict()
{
    return glyphTable().dictionary;
}
