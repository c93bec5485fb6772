/*
 * The engine keeps fonts, metrics, folder lists and other caches in one process-wide state, and
 * these tests pin down what clearing it does. Objects that someone still holds stay findable,
 * while those held only by the state go away. Because the tests share that state, the fixture
 * restores the folder lists, and tests that count fonts clear first or after their last use.
 */
#include "engine/foundation/QLEngineState.h"

#include "engine/report/Quillora.h"
#include "engine/text/QLAFM.h"
#include "engine/text/QLAttributedData.h"
#include "tests/engine/text/TextTestSupport.h"
#include "engine/text/QLFont.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

namespace {

// Puts the host's folders back after a test that clears the engine state.
class QLEngineStateTest : public ::testing::Test {
protected:
    // Takes copies of both lists, because the accessors refer to the live ones that clear empties.
    QLEngineStateTest()
        : _fontFolders(QLEngineState::the().fontSearchFolders())
        , _imageFolders(QLEngineState::the().allowedImageFolders())
    {
    }
    ~QLEngineStateTest() override
    {
        QLEngineState::the().fontSearchFolders() = _fontFolders;
        QLEngineState::the().allowedImageFolders() = _imageFolders;
    }

private:
    std::vector<std::string> _fontFolders;
    std::vector<std::string> _imageFolders;
};

Ref<QLFont> times(float size)
{
    return QLFont::fontWithNameSize(*"Times-Roman"_ns, size);
}

// A cache of the kind other parts of the engine keep in the state.
struct LastFontCache final : QLEngineCache {
    // A strong reference: the font stays alive until clear lets it go.
    Ref<QLFont> font;
    void clear() override { font = nullptr; }
};

} // namespace

TEST_F(QLEngineStateTest, AFontInUseIsTheSameObjectAfterClear)
{
    Ref<QLFont> font = times(12);
    ASSERT_TRUE(font);
    QLEngineState::the().clear();
    // The test's own reference kept the font alive, so the lookup finds it instead of making a
    // second one.
    EXPECT_EQ(font, times(12));
    EXPECT_EQ(font->AFMFile(), QLAFM::fontWithName(*"Times-Roman"_ns));
}

TEST_F(QLEngineStateTest, ClearForgetsTheHostsFoldersAndUnusedFonts)
{
    Quillora::addAllowedImageFolder(*"/srv/pictures"_ns);
    QLAFM::addFontSearchFolder(*"/srv/fonts"_ns);
    // The returned reference is dropped at once, which leaves the font to the engine alone.
    ASSERT_TRUE(times(13));
    QLEngineState::the().clear();
    EXPECT_EQ(0u, Quillora::allowedImageFolders()->count());
    EXPECT_EQ(0u, QLEngineState::the().fontSearchFolders().size());
    EXPECT_EQ(0u, QLEngineState::the().fonts().liveCount());
    EXPECT_EQ(nullptr, QLEngineState::the().glyphTable());
    // Fonts and the encoding dictionary can be had again after a clear without any setup.
    ASSERT_TRUE(times(13));
    EXPECT_GT(QLAFM::NextStepEncodingDict()->count(), 0u);
}

TEST_F(QLEngineStateTest, FontsBeyondTheBoundAreLetGoOldestFirst)
{
    QLEngineState::the().clear();
    // This is the oldest font, so the loop pushes it out of the kept ones. The test's reference
    // keeps it alive, which explains the one extra in the live count.
    Ref<QLFont> held = times(1);
    for (std::size_t size = 2; size < QLEngineState::maximumKeptFonts + 10; ++size)
        ASSERT_TRUE(times(static_cast<float>(size)));
    EXPECT_EQ(QLEngineState::maximumKeptFonts, QLEngineState::the().fonts().keptCount());
    EXPECT_EQ(QLEngineState::maximumKeptFonts + 1, QLEngineState::the().fonts().liveCount());
    EXPECT_EQ(held, times(1));
}

TEST_F(QLEngineStateTest, ClearEmptiesTheOtherPartsCachesAndKeepsThemInPlace)
{
    LastFontCache& cache = QLEngineState::the().cache<LastFontCache>();
    cache.font = times(14);
    ASSERT_TRUE(cache.font);
    QLEngineState::the().clear();
    EXPECT_EQ(nullptr, cache.font);
    // The cache object stays at its address, so a reference taken before the clear remains valid.
    EXPECT_EQ(&cache, &QLEngineState::the().cache<LastFontCache>());
    EXPECT_EQ(0u, QLEngineState::the().fonts().liveCount());
}

TEST_F(QLEngineStateTest, ClearLetsGoOfTheFontsOfConvertedTexts)
{
    QLEngineState::the().clear();
    // The converted text dies at the end of this statement, yet its font is still live: the
    // engine's state holds it until the next clear.
    make<QLAttributedData>(*attributedText({{"cell", textAttributes(times(15))}}));
    EXPECT_EQ(1u, QLEngineState::the().fonts().liveCount());
    QLEngineState::the().clear();
    EXPECT_EQ(0u, QLEngineState::the().fonts().liveCount());
}
