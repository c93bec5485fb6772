// QLEngineState: the engine's process-wide caches and the folders a host adds, in one object, so
// that a long-running host can bound them and start afresh (clear). What one report run needs
// lives on the run (Quillora). Interned values (strokes, fills, image data) stay in their own
// tables: those hold only live objects and shrink by themselves. Single-threaded by design.
#pragma once

#include "engine/foundation/QLObjectCache.h"
#include "platform/foundation/NSDictionary.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QLAFM;
class QLFont;

// The glyph-name table: PostScript glyph name to NEXTSTEP code, as read and for fast lookup.
struct QLGlyphTable {
    // Names are looked up as string views, without making a string for each lookup.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view> {}(name); }
    };
    Ref<NSDictionary> dictionary;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> codes;
};

// A cache kept by another part of the engine (text styles, PDF operators, key places): it lives in
// the engine state, so that clearing the state empties it too.
class QLEngineCache {
public:
    virtual ~QLEngineCache() = default;
    // Lets go of every object the cache holds; the cache stays usable.
    virtual void clear() = 0;
};

class QLEngineState final {
public:
    // How many fonts (by name and size) and font metrics (by font name) stay alive after their
    // last outside owner lets go; the most recently used stay.
    static constexpr std::size_t maximumKeptFonts = 256;
    static constexpr std::size_t maximumKeptFontMetrics = 64;

    static QLEngineState& the();

    QLEngineState(const QLEngineState&) = delete;
    QLEngineState& operator=(const QLEngineState&) = delete;

    QLObjectCache<QLFont>& fonts() { return _fonts; }
    QLObjectCache<QLAFM>& fontMetrics() { return _fontMetrics; }
    // nil until it is first read.
    const QLGlyphTable* glyphTable() const { return _glyphTable.get(); }
    void setGlyphTable(std::unique_ptr<const QLGlyphTable> table);
    // Folders of "<Name>.font" folders the host added, in the order added.
    std::vector<std::string>& fontSearchFolders() { return _fontSearchFolders; }
    // Folders the host allows image paths taken from data to point into.
    std::vector<std::string>& allowedImageFolders() { return _allowedImageFolders; }
    // The image files the last report run read from paths in its data, each once, so that a host
    // can keep from writing its output over one of them.
    std::unordered_set<std::string>& imageFilesRead() { return _imageFilesRead; }

    // The one cache of type T (a QLEngineCache with a default constructor), made on first use and
    // kept at the same address for the life of the process, so a caller may hold the reference.
    template <class T>
    T& cache()
    {
        static T* instance = &adoptCache(std::make_unique<T>());
        return *instance;
    }

    // Back to the state at start-up: the caches let go of what only they keep (fonts still in
    // use stay shared), the other parts' caches are emptied, the glyph table is read again when next needed and the host's folders
    // are forgotten.
    void clear();

private:
    QLEngineState();
    ~QLEngineState();

    QLObjectCache<QLFont> _fonts;
    QLObjectCache<QLAFM> _fontMetrics;
    std::unique_ptr<const QLGlyphTable> _glyphTable;
    std::vector<std::string> _fontSearchFolders;
    std::vector<std::string> _allowedImageFolders;
    std::unordered_set<std::string> _imageFilesRead;
    std::vector<std::unique_ptr<QLEngineCache>> _caches;

    template <class T>
    T& adoptCache(std::unique_ptr<T> cache)
    {
        T& kept = *cache;
        _caches.push_back(std::move(cache));
        return kept;
    }
};
