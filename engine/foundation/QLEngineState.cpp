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
    // Fonts first: they hold their metrics.
    _fonts.clear();
    _fontMetrics.clear();
    _glyphTable.reset();
    _fontSearchFolders.clear();
    _allowedImageFolders.clear();
}
