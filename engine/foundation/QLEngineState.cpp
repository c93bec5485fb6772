#include "engine/foundation/QLEngineState.h"

#include "engine/text/QLAFM.h"
#include "engine/text/QLFont.h"

QLEngineState::QLEngineState() : _fonts(maximumKeptFonts), _fontMetrics(maximumKeptFontMetrics)
{
}

QLEngineState::~QLEngineState() = default;

QLEngineState& QLEngineState::the()
{
    // Never destroyed: fonts released during exit still find the state to leave.
    static auto* state = new QLEngineState();
    return *state;
}

void QLEngineState::setGlyphTable(std::unique_ptr<const QLGlyphTable> table)
{
    _glyphTable = std::move(table);
}

void QLEngineState::clear()
{
    // The other parts' caches may hold fonts; fonts hold their metrics.
    for (const std::unique_ptr<QLEngineCache>& cache : _caches)
        cache->clear();
    _fonts.clear();
    _fontMetrics.clear();
    _glyphTable.reset();
    _fontSearchFolders.clear();
    _allowedImageFolders.clear();
    _imageFilesRead.clear();
}
