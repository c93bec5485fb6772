// Image sequences: frames read from an ".anim" folder, the order they play in, what a window
// shows of them, and where a template may take them from.
#include "designer/editor/QLAnim.h"

#include "tests/designer/editor/EditorFixture.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestText.h"

#include "engine/archive/QLArchiver.h"
#include "engine/model/QLDocumentInfo.h"
#include "platform/foundation/NSLog.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A 4 × 2 RGB picture of one colour.
std::string tiffOfColour(unsigned char red, unsigned char green, unsigned char blue)
{
    TIFFFixturePage page;
    page.width = 4;
    page.height = 2;
    page.samplesPerPixel = 3;
    page.photometric = 2;
    // Eight turns for 4 × 2 pixels, each adding three bytes as samplesPerPixel says, 24 in all. A
    // change of size above needs a new count here.
    for (int pixel = 0; pixel < 8; ++pixel)
        page.pixels += std::string {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    return tiffFile({page});
}

QRgb opaque(QRgb pixel)
{
    // qRgb sets alpha to 255, so a rendered pixel compares equal to a plain qRgb colour whatever
    // alpha the image holds.
    return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next line runs. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

class QLAnimTest : public EditorTest {
protected:
    // folder/Frames.anim with red, green and blue frames named out of their listing order, and
    // files that are no frames.
    std::string makeFrames(const fs::path& folder, bool loop)
    {
        fs::path frames = folder / "Frames.anim";
        fs::create_directories(frames);
        writeFile(frames / "2-blue.tiff", tiffOfColour(0, 0, 255));
        writeFile(frames / "0-red.tiff", tiffOfColour(255, 0, 0));
        writeFile(frames / "1-green.tiff", tiffOfColour(0, 255, 0));
        writeFile(frames / "notes.txt", "not a frame");
        writeFile(frames / "code.so", "not code to run");
        writeFile(folder / "elsewhere.tiff", tiffOfColour(9, 9, 9));
        // The link has a frame's name and sits among the frames, but its target lies outside the
        // folder. Counting it would make four frames where the tests expect three.
        fs::create_symlink(folder / "elsewhere.tiff", frames / "3-outside.tiff");
        if (loop)
            writeFile(folder / "Frames.anim.loop", "");
        return frames.string();
    }
    Ref<QLAnim> animOf(const std::string& path)
    {
        Ref<QLAnim> anim = make<QLAnim>();
        // The clock is set before the path, so no frame is timed by another clock. The lambda
        // reads the fixture's time through this, so the fixture must outlive any use of the clock.
        anim->setClock([this] { return now; });
        anim->setImagePath(text(path));
        return anim;
    }
    std::vector<int> framesShownEvery(QLAnim& anim, double seconds, int count)
    {
        std::vector<int> shown;
        for (int step = 0; step < count; ++step) {
            // The frame is asked for as a draw would ask, and then its index is read. Time moves
            // on afterwards, so the first entry belongs to the time at the call.
            anim.currentFrame();
            shown.push_back(anim.imageIndex());
            now += seconds;
        }
        return shown;
    }

    double now = 50;
};

} // namespace

TEST_F(QLAnimTest, FramesPlayInNameOrderAndGoBackAndForthBesideALoopFile)
{
    struct Row {
        bool loop;
        std::vector<int> shown;
    };
    // Three frames back and forth repeat after four steps (0 1 2 1), and plain ones after three (0
    // 1 2). Seven steps go past the turn or the restart in both cases.
    for (const Row& row : {Row {true, {0, 1, 2, 1, 0, 1, 2}}, Row {false, {0, 1, 2, 0, 1, 2, 0}}}) {
        SCOPED_TRACE(row.loop ? "loop" : "no loop");
        Ref<QLAnim> anim = animOf(makeFrames(makeTemporaryDirectory(), row.loop));
        // The text file, the .so file and the link are left out of the count.
        EXPECT_EQ(3u, anim->frameCount());
        EXPECT_EQ(row.loop, anim->backAndForth());
        EXPECT_EQ(4, anim->width());
        EXPECT_EQ(2, anim->height());
        EXPECT_EQ(row.shown, framesShownEvery(*anim, 1 / QLAnim::framesPerSecond, 7));
    }
}

// Exposures redraw the shape many times a second: the frame follows the clock, not the draws.
TEST_F(QLAnimTest, DrawingAgainAtTheSameTimeShowsTheSameFrame)
{
    Ref<QLAnim> anim = animOf(makeFrames(makeTemporaryDirectory(), false));
    EXPECT_EQ((std::vector<int> {0, 0, 0, 0}), framesShownEvery(*anim, 0, 4));
    // Half a frame time still shows frame 0. One more makes 1.5 frame times since the first draw,
    // which is frame 1, and the half keeps the check clear of rounding at a frame's edge.
    now += 0.5 / QLAnim::framesPerSecond;
    EXPECT_EQ((std::vector<int> {0}), framesShownEvery(*anim, 0, 1));
    now += 1 / QLAnim::framesPerSecond;
    EXPECT_EQ((std::vector<int> {1}), framesShownEvery(*anim, 0, 1));
}

TEST_F(QLAnimTest, AFolderWithoutFramesOrWithOneLoopedFrameShowsWhatItCanAndSaysSo)
{
    // The capture starts before the folders are read, so that messages logged while loading are
    // caught too.
    NSLogCapture log;
    fs::path folder = makeTemporaryDirectory();
    fs::create_directories(folder / "Empty.anim");
    Ref<QLAnim> empty = animOf((folder / "Empty.anim").string());
    EXPECT_EQ(0u, empty->frameCount());
    EXPECT_EQ(nullptr, empty->currentFrame());
    fs::create_directories(folder / "One.anim");
    writeFile(folder / "One.anim" / "only.tiff", tiffOfColour(1, 2, 3));
    writeFile(folder / "One.anim.loop", "");
    Ref<QLAnim> one = animOf((folder / "One.anim").string());
    // The loop file is there, but one frame has nowhere to go back to, so the flag stays off.
    EXPECT_FALSE(one->backAndForth());
    // With one frame each of these indices lands on 0, the negative one included.
    for (int step : {0, 1, 5, -3}) {
        one->setImageIndex(step);
        EXPECT_EQ(0, one->imageIndex());
    }
    EXPECT_TRUE(log.contains("Empty.anim holds no TIFF frames to show"));
    EXPECT_TRUE(log.contains("One.anim has one frame: it cannot go back and forth"));
}

TEST_F(QLAnimTest, TheWindowShowsTheFrameOfTheMoment)
{
    Ref<QLAnim> anim = animOf(makeFrames(makeTemporaryDirectory(), false));
    Ref<QLShape> page = QLShape::shape();
    page->setBounds(NSMakeRect(0, 0, 200, 200));
    anim->setBounds(NSMakeRect(50, 50, 100, 100));
    page->addChild(anim);
    Ref<QLDocumentInfo> document = make<QLDocumentInfo>();
    document->pages()->addObject(page);
    Ref<DrawView> view = viewShowing(document, NSMakeSize(200, 200));
    // The first drawing shows frame 0, red; one frame time later the same view shows green.
    QImage first = render(*view);
    keep(first, "anim-frame-0");
    now += 1 / QLAnim::framesPerSecond;
    // Only the clock has changed, which the view is not told of, so it is marked for redrawing by
    // hand.
    view->setNeedsDisplay(true);
    QImage second = render(*view);
    keep(second, "anim-frame-1");
    // Image rows run downwards; the shape covers 50..150 both ways.
    EXPECT_EQ(qRgb(255, 0, 0), opaque(first.pixel(100, 100)));
    EXPECT_EQ(qRgb(0, 255, 0), opaque(second.pixel(100, 100)));
    // Pixel (20, 20) is outside the shape whichever way rows run: 20 and 180 both miss 50..150.
    // The bare page shows there.
    EXPECT_EQ(qRgb(255, 255, 255), opaque(first.pixel(20, 20)));
}

// Frames come only from inside the template's package (or an allowed image folder): a template
// naming another folder keeps the name but shows nothing.
TEST_F(QLAnimTest, ATemplateTakesFramesOnlyFromInsideItsPackage)
{
    fs::path folder = makeTemporaryDirectory();
    fs::path package = folder / "Movie.rpt";
    fs::create_directories(package);
    // Both folders get the same three frames, so a difference in the count can come only from
    // where the folder lies.
    std::string inside = makeFrames(package, false);
    std::string outside = makeFrames(folder / "Elsewhere", false);
    struct Row {
        std::string path;
        NSUInteger frames;
    };
    // Each place is named twice, by a full path and by one relative to the package, so climbing
    // out with ".." is covered as well as naming the outside folder directly.
    for (const Row& row : {Row {inside, 3}, Row {"Frames.anim", 3}, Row {outside, 0}, Row {"../Elsewhere/Frames.anim", 0}}) {
        SCOPED_TRACE(row.path);
        writeFile(package / "Archive.rpt",
                  "{ version = 1; Root = { Class = QLAnim; Id = 1; Width = 10; Height = 10; \"Image Path\" = \"" + row.path
                      + "\"; }; }");
        // A new capture for each row keeps a message from an earlier row from answering for this
        // one.
        NSLogCapture log;
        Ref<QLAnim> anim = ref_cast<QLAnim>(QLArchiver::archiver()->readObjectFromFilePackage(*text(package.string())));
        ASSERT_TRUE(anim);
        EXPECT_EQ(row.frames, anim->frameCount());
        // The path comes back as the archive wrote it: a relative one stays relative, even when
        // its frames were found.
        EXPECT_EQ(row.path, text(anim->imagePath()));
        EXPECT_EQ(row.frames == 0, log.contains("lies outside the template's package"));
    }
}
