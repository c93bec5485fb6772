/*
 * Drives the kit through a real Qt window server, in both directions. Drawing goes from a view
 * into the window's backing store and is read back as pixels, while Qt events sent to the window's
 * widget come out of the kit's queue as its own events. Other tests compare the pasteboard with
 * Qt's clipboard, the kit's menus with Qt's menu bar, and the kit's cursor with the widget's. One
 * server and one application serve all tests, so each test has to clear the queue, menu or panel
 * state it leaves behind.
 */
#include "platform/kit/qt/QtWindowServer.h"

#include "tests/support/TestFontResources.h"
#include "tests/support/TestSupport.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSCursor.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSGraphics.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSMenuItem.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSView.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QClipboard>
#include <QColor>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <filesystem>
#include <fstream>

// Fontconfig, which Qt's dialogs load, keeps allocations for the process: not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its C name and ignores leaks whose stack passes through
    // the named library.
    return "leak:libfontconfig.so\n";
}

namespace {

// Font resources with the engine's metrics, as the designer gives them.
class ScreenFonts final : public DPSFontResources {
    QL_OBJECT(ScreenFonts, DPSFontResources)
protected:
    ScreenFonts() = default;
    ScreenFonts(const ScreenFonts&) = default;

public:
    const DPSEncodingVector* encodingForFont(std::string_view name) const override { return _test->encodingForFont(name); }
    // No font program is offered; the glyph shapes come from outlinesForFont.
    Ref<NSData> fontProgramForFont(std::string_view) const override { return nullptr; }
    bool hasFont(std::string_view name) const override { return _test->hasFont(name); }
    // The font's name is both its folder and its file, as in Fonts/Helvetica.font/Helvetica under
    // the resources.
    Ref<NSData> outlinesForFont(std::string_view name) const override
    {
        std::string font(name);
        return NSData::dataWithContentsOfFile(std::string(QL_FRAMEWORK_RESOURCES) + "/Fonts/" + font + ".font/" + font);
    }
    std::optional<DPSFontMetrics> metricsForFont(std::string_view) const override
    {
        // Every code 500 thousandths wide: glyphs must sit where these say.
        DPSFontMetrics metrics;
        // At 40 points each glyph advances 40 * 500 / 1000 = 20 points, whatever its outline would
        // suggest. The glyph test is built on this number.
        metrics.widths.fill(500);
        metrics.ascender = 700;
        metrics.descender = -200;
        return metrics;
    }

private:
    // Supplies the encodings and the set of known names; the metrics and outlines above are this
    // class's own.
    Ref<TestFontResources> _test = make<TestFontResources>();
};

// Draws a fixed picture whose places the pixel tests know: white ground, a red square and two
// black letters.
class Painting final : public NSView {
    QL_OBJECT(Painting, NSView)
protected:
    explicit Painting(NSRect frame) : NSView(frame) {}
    Painting(const Painting&) = default;

public:
    void drawRect(NSRect) override
    {
        PSsetgray(1);
        // The ground must come first, as it covers the whole view.
        NSRectFill(bounds());
        PSsetrgbcolor(1, 0, 0);
        // Covers 10 to 30 on both axes, measured from the bottom left.
        NSRectFill(NSMakeRect(10, 10, 20, 20));
        PSsetgray(0);
        PSselectfont("Helvetica", 40);
        // The text starts at x 50, so by the metrics the letters take up 50 to 70 and 70 to 90.
        PSmoveto(50, 10);
        PSshow("II");
    }
};

// Installs the Qt server at the first call and does nothing later, since a process can have only
// one QApplication.
void useQtServer()
{
    static bool installed = [] {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // and not locals.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        WindowServer::installServer(makeQtWindowServer(argc, argv, make<ScreenFonts>()));
        // The application connects to the shared server, so the server has to be installed before
        // this call.
        NSApplication::sharedApplication();
        return true;
    }();
    (void)installed;
}

// Finds the widget that shows a kit window by its visible title, and returns null if there is
// none. A second visible window whose title begins the same way could be picked instead, so titles
// in these tests should differ.
QWidget* canvasOf(const NSWindow& window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The title is compared as a prefix, which allows for text that follows it. Input goes to
        // the first child widget if the window has children, else to the window widget itself.
        if (widget->isVisible() && widget->windowTitle().startsWith(QString::fromStdString(window.title()->UTF8String())))
            return widget->findChildren<QWidget*>().isEmpty() ? widget : widget->findChildren<QWidget*>().front();
    }
    return nullptr;
}

class QtWindowServerTest : public ::testing::Test {
protected:
    // Gives each test a fresh window of 200 by 100 with the known picture in it.
    void SetUp() override
    {
        useQtServer();
        window = make<NSWindow>(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask, NSBackingStoreBuffered, false);
        window->setTitle(*NSString::stringWithUTF8String("Painting"));
        window->setContentView(make<Painting>(NSMakeRect(0, 0, 200, 100)));
        window->makeKeyAndOrderFront();
        // Paints now, so that the backing store holds the picture before a test reads a pixel.
        window->display();
    }
    void TearDown() override
    {
        // The window goes first, while the application it belongs to is still in its normal state.
        window = nullptr;
        NSApp->resetForTesting();
    }
    // The colour of a pixel in base coordinates (y up), 0-255 each.
    std::array<int, 3> pixel(float x, float y)
    {
        Ref<NSBitmapImageRep> bitmap = window->bitmapOfRect(NSMakeRect(x, y, 1, 1));
        // Without a bitmap the result is a value that no real pixel can have, so a comparison with
        // a colour fails.
        if (!bitmap)
            return {-1, -1, -1};
        // The bytes belong to the bitmap, which the local reference keeps alive until they are
        // copied.
        const unsigned char* bytes = bitmap->bitmapPlane()->bytes();
        return {bytes[0], bytes[1], bytes[2]};
    }
    // Returns the input events waiting in the kit and leaves its queue empty. Taking the events
    // matters as much as reading them, since the kit updates its cursor state on the way.
    std::vector<Ref<NSEvent>> queued()
    {
        // Lets Qt deliver what is pending first, so that those events are in the kit's queue
        // before it is read.
        QCoreApplication::processEvents();
        std::vector<Ref<NSEvent>> events;
        // The kit's own window events are left out of the result, so a test can count input alone.
        // They are thrown away below.
        while (Ref<NSEvent> event = NSApp->nextEventMatchingMask(NSAnyEventMask & ~NSAppKitDefinedMask, 0, "test", true))
            events.push_back(event);
        NSApp->discardEventsMatchingMask(NSAnyEventMask);
        return events;
    }

    Ref<NSWindow> window;
};

} // namespace

// If the picture were upside down, the red square would show at y 100 - 20 = 80, so that point
// must be white. The point (5, 5) lies just outside the square's corner.
TEST_F(QtWindowServerTest, ViewsDrawIntoTheBackingStoreYUp)
{
    EXPECT_EQ((std::array<int, 3> {255, 0, 0}), pixel(20, 20));
    EXPECT_EQ((std::array<int, 3> {255, 255, 255}), pixel(20, 80));
    EXPECT_EQ((std::array<int, 3> {255, 255, 255}), pixel(5, 5));
}

TEST_F(QtWindowServerTest, GlyphsSitWhereTheMetricsPutThem)
{
    // Two "I"s at 40 points, each 20 points wide by the metrics: the second stem lies right of
    // 70, the first left of it, and nothing is drawn past 90.
    auto darkBetween = [&](float from, float to) {
        for (float x = from; x < to; ++x) {
            // Black text on white is dark in every channel, so looking at red alone is enough
            // here.
            if (pixel(x, 20)[0] < 128)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(darkBetween(50, 70));
    EXPECT_TRUE(darkBetween(70, 90));
    // Starts two points past the end of the text and not right at its edge.
    EXPECT_FALSE(darkBetween(92, 120));
}

TEST_F(QtWindowServerTest, QtInputBecomesEventsWithThePlatformsCodesAndYUpLocations)
{
    QWidget* canvas = canvasOf(*window);
    ASSERT_TRUE(canvas);
    // Qt counts y from the top, so 25 becomes 100 - 25 = 75 in the kit. Qt's Control is the kit's
    // Command.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 25), canvas->mapToGlobal(QPointF(30, 25)), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(canvas, &press);
    // A move changes no button, hence NoButton, but the left one is still held. That held button
    // makes it a drag and not a plain move.
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 35), canvas->mapToGlobal(QPointF(40, 35)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &drag);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(canvas, &up);
    // With Control held, Qt gives the control character 26 as the text. The kit must still report
    // a plain "z" when modifiers are ignored, or key equivalents would not match.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    QApplication::sendEvent(canvas, &undo);
    std::vector<Ref<NSEvent>> events = queued();
    // One event for each one sent; the indexes below rely on this count.
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ(NSLeftMouseDown, events[0]->type());
    EXPECT_EQ(30, events[0]->locationInWindow().x);
    EXPECT_EQ(75, events[0]->locationInWindow().y);
    EXPECT_EQ(NSCommandKeyMask | NSShiftKeyMask, events[0]->modifierFlags());
    EXPECT_EQ(window->windowNumber(), events[0]->windowNumber());
    EXPECT_EQ(NSLeftMouseDragged, events[1]->type());
    EXPECT_EQ(NSKeyDown, events[2]->type());
    // Qt's key has no text here, so the kit fills in the arrow's function key character.
    EXPECT_EQ(NSUpArrowFunctionKey, events[2]->characters()->characterAtIndex(0));
    EXPECT_EQ("z", events[3]->charactersIgnoringModifiers()->UTF8String());
    EXPECT_EQ(NSCommandKeyMask, events[3]->modifierFlags());
}

TEST_F(QtWindowServerTest, RestingTheMouseOnACellShowsItsToolTip)
{
    // One row of two cells, each 40 by 40 once the size is set below: the left covers x 120 to
    // 160, the right 160 to 200.
    Ref<NSMatrix> matrix = NSMatrix::matrixWithFrame(NSMakeRect(120, 20, 80, 40), NSRadioModeMatrix, make<NSButtonCell>(), 1, 2);
    matrix->setCellSize(NSMakeSize(40, 40));
    // The tip belongs to the right cell alone, not to the whole matrix.
    matrix->setToolTipForCell(*NSString::stringWithUTF8String("Location/Size"), *matrix->cellAtRowColumn(0, 1));
    window->contentView()->addSubview(matrix);
    QWidget* canvas = canvasOf(*window);
    ASSERT_TRUE(canvas);
    // Qt's coordinates grow down: y 50 from the top is 50 up in the 100-point window.
    auto rest = [&](QPoint at) {
        // Qt sends this event when the mouse has rested on a widget; sending it directly saves the
        // wait. The answer is an empty string if no tip came up.
        QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
        QApplication::sendEvent(canvas, &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    };
    // Qt hides a shown tip only after a while: the places without one come first.
    EXPECT_EQ("", rest(QPoint(130, 50)));
    // The first point was on the left cell, which has no tip; this one is outside the matrix
    // altogether.
    EXPECT_EQ("", rest(QPoint(30, 50)));
    EXPECT_EQ("Location/Size", rest(QPoint(180, 50)));
}

TEST_F(QtWindowServerTest, TheCloseButtonAsksTheKitInsteadOfClosing)
{
    QWidget* canvas = canvasOf(*window);
    ASSERT_TRUE(canvas);
    // Does what the title bar's button does: Qt sends a close event that the kit's widget may
    // refuse.
    canvas->window()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    // The request waits in the queue as an event of the kit's own kind, the kind that queued()
    // filters out, so it is fetched here directly.
    Ref<NSEvent> request = NSApp->nextEventMatchingMask(NSAppKitDefinedMask, 0, "test", true);
    ASSERT_TRUE(request);
    EXPECT_EQ(NSWindowCloseRequestedEventSubtype, request->subtype());
    // Leaves no event behind in the application that the next test shares.
    NSApp->discardEventsMatchingMask(NSAnyEventMask);
}

TEST_F(QtWindowServerTest, ThePasteboardGoesThroughTheSystemClipboard)
{
    Ref<NSPasteboard> pasteboard = NSPasteboard::generalPasteboard();
    // The types are declared before their data is set, the private one first.
    pasteboard->declareTypes({"DrawPboardType", NSStringPboardType});
    pasteboard->setStringForType(*NSString::stringWithUTF8String("(shapes)"), "DrawPboardType");
    pasteboard->setStringForType(*NSString::stringWithUTF8String("plain text"), NSStringPboardType);
    // Qt sees the string type as ordinary clipboard text.
    EXPECT_EQ("plain text", QApplication::clipboard()->text().toStdString());
    EXPECT_EQ("(shapes)", pasteboard->stringForType("DrawPboardType")->UTF8String());
    // Setting the text through Qt makes somebody else the clipboard's owner, and everything the
    // pasteboard had put there is replaced.
    QApplication::clipboard()->setText("from elsewhere");
    EXPECT_EQ("from elsewhere", pasteboard->stringForType(NSStringPboardType)->UTF8String());
    // The private type must be gone too; a copy remembered by the pasteboard would be stale.
    EXPECT_FALSE(pasteboard->dataForType("DrawPboardType"));
}

TEST_F(QtWindowServerTest, PasteboardTypesTravelUnderTheirMimeTypes)
{
    Ref<NSPasteboard> pasteboard = NSPasteboard::generalPasteboard();
    pasteboard->declareTypes({"DrawPboardType", NSFilenamesPboardType, NSRTFPboardType, "JPEG Image Data", "GIF Image Data",
                              NSTIFFPboardType, NSColorPboardType, NSStringPboardType});
    // File names travel as a list of paths. The space in this one shows whether the path survives
    // its trip through a URL.
    Ref<NSArray> paths = NSArray::arrayWithObject(NSString::stringWithUTF8String("/tmp/Sales report.rpt"));
    pasteboard->setStringForType(*NSString::stringWithUTF8String("(shapes)"), "DrawPboardType");
    pasteboard->setPropertyListForType(*paths, NSFilenamesPboardType);
    pasteboard->setStringForType(*NSString::stringWithUTF8String("{\\rtf1 x}"), NSRTFPboardType);
    pasteboard->setStringForType(*NSString::stringWithUTF8String("jpeg"), "JPEG Image Data");
    pasteboard->setStringForType(*NSString::stringWithUTF8String("gif"), "GIF Image Data");
    pasteboard->setStringForType(*NSString::stringWithUTF8String("tiff"), NSTIFFPboardType);
    const unsigned char red[8] = {0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff};
    // The colour is handed over as raw bytes and must reach Qt as a QColor equal to its red.
    pasteboard->setDataForType(NSData::dataWithBytes(red, sizeof red), NSColorPboardType);
    pasteboard->setStringForType(*NSString::stringWithUTF8String("plain"), NSStringPboardType);

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Kinds that others know get their usual MIME types. The private type gets a prefix of the
    // program's own followed by its unchanged name.
    const std::pair<const char*, const char*> expected[] = {{"application/x-quillora-DrawPboardType", "(shapes)"},
                                                            {"text/rtf", "{\\rtf1 x}"},
                                                            {"image/jpeg", "jpeg"},
                                                            {"image/gif", "gif"},
                                                            {"image/tiff", "tiff"}};
    for (const auto& [mime, bytes] : expected)
        EXPECT_EQ(bytes, data->data(mime).toStdString()) << mime;
    // The path arrives as a file URL, which is how other programs expect files.
    EXPECT_EQ(QList<QUrl> {QUrl::fromLocalFile("/tmp/Sales report.rpt")}, data->urls());
    EXPECT_EQ(QColor(Qt::red), qvariant_cast<QColor>(data->colorData()));
    EXPECT_EQ("plain", data->text().toStdString());

    // From another owner: the same types come back.
    auto* foreign = new QMimeData;
    // Only a URL of a local file can become a file name. The web address is dropped from the list,
    // which is why the count below is 1.
    foreign->setUrls({QUrl::fromLocalFile("/tmp/logo.tiff"), QUrl("https://example.com/x")});
    foreign->setColorData(QColor(0, 0, 255));
    foreign->setData("image/gif", "GIF89a");
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(foreign);
    // Qt offers the URLs as text too.
    EXPECT_EQ((std::vector<std::string> {NSFilenamesPboardType, "GIF Image Data", NSColorPboardType, NSStringPboardType}),
              pasteboard->types());
    Ref<NSObject> list = pasteboard->propertyListForType(NSFilenamesPboardType);
    // A property list can be any object, so the cast checks that this one really is an array.
    auto* files = dynamic_cast<NSArray*>(list.get());
    ASSERT_TRUE(files);
    ASSERT_EQ(1u, files->count());
    EXPECT_EQ("/tmp/logo.tiff", static_cast<NSString*>(files->objectAtIndex(0).get())->UTF8String());
    Ref<NSData> color = pasteboard->dataForType(NSColorPboardType);
    // The length is checked before eight bytes are read from the pointer.
    ASSERT_TRUE(color && color->length() == 8);
    const auto* bytes = static_cast<const unsigned char*>(color->bytes());
    EXPECT_EQ((std::vector<unsigned char> {0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}), std::vector<unsigned char>(bytes, bytes + 8));
}

TEST_F(QtWindowServerTest, TheFindAndDragPasteboardsLeaveTheClipboardAlone)
{
    // Set first, so that any leak from the two other pasteboards would overwrite it.
    QApplication::clipboard()->setText("on the clipboard");
    for (const char* name : {NSFindPboard, NSDragPboard}) {
        Ref<NSPasteboard> pasteboard = NSPasteboard::pasteboardWithName(name);
        pasteboard->declareTypes({NSStringPboardType});
        pasteboard->setStringForType(*NSString::stringWithUTF8String("needle"), NSStringPboardType);
        EXPECT_EQ("needle", pasteboard->stringForType(NSStringPboardType)->UTF8String()) << name;
    }
    EXPECT_EQ("on the clipboard", QApplication::clipboard()->text().toStdString());
    // Only some platforms, such as macOS, have a find buffer. Where there is one, the find
    // pasteboard must have filled it.
    if (QApplication::clipboard()->supportsFindBuffer()) {
        EXPECT_EQ("needle", QApplication::clipboard()->text(QClipboard::FindBuffer).toStdString());
    }
}

// A capital letter as key equivalent means Shift as well: "s" is shown as Ctrl+S and "S" as
// Ctrl+Shift+S. The digit 3 has no capital form and so gets no Shift.
TEST_F(QtWindowServerTest, MenusShowShiftWhereAKeyEquivalentNeedsIt)
{
    Ref<NSMenu> menu = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Main"));
    Ref<NSMenu> document = NSMenu::menuWithTitle(*NSString::stringWithUTF8String("Document"));
    const char* items[][2] = {{"Save", "s"}, {"Save As...", "S"}, {"Print...", "p"}, {"Page Layout...", "P"}, {"Inspector...", "3"}};
    for (const auto& item : items)
        document->addItemWithTitle(*NSString::stringWithUTF8String(item[0]), SEL("save:"), *NSString::stringWithUTF8String(item[1]));
    // The item in the main menu has no action or key of its own; it only carries the submenu.
    menu->addItemWithTitle(*NSString::stringWithUTF8String("Document"), SEL(), *NSString::string())->setSubmenu(document);
    // The window is already on screen, so its menu bar has to pick up a main menu set later.
    NSApp->setMainMenu(menu);
    QWidget* canvas = canvasOf(*window);
    ASSERT_TRUE(canvas);
    auto* bar = canvas->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(bar && !bar->actions().isEmpty() && bar->actions().front()->menu());
    QStringList shown;
    for (QAction* action : bar->actions().front()->menu()->actions())
        shown << action->text();
    // Qt draws what follows the tab as the shortcut column. The kit writes it into the text, so
    // the comparison covers both parts.
    EXPECT_EQ((QStringList {"Save\tCtrl+S", "Save As...\tCtrl+Shift+S", "Print...\tCtrl+P", "Page Layout...\tCtrl+Shift+P",
                            "Inspector...\tCtrl+3"}),
              shown);
    // The application outlives the test, so its menu is taken away again.
    NSApp->setMainMenu(nullptr);
}

TEST_F(QtWindowServerTest, ReturnOnATypedPackagePathOpensThePackage)
{
    std::string folder = makeTemporaryDirectory();
    // A package is a folder with a document's extension. The panel must return it as if it were a
    // file and not step into it.
    std::filesystem::create_directories(folder + "/Invoice.rpt");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the dialog looks.
    std::ofstream(folder + "/Invoice.rpt/Archive.rpt") << "{}";
    // Types the path once and presses Return; a dialog still open at the next tick gave up.
    int ticks = 0;
    QTimer typist;
    // The panel call below blocks in Qt's own event loop, so the typing has to come from a timer
    // that fires inside it.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks before the dialog is up are not counted, so a slow start can't use up the one try.
        if (!dialog)
            return;
        // By the second tick Return should have closed the dialog. Rejecting it makes the test
        // fail on the answer and not hang forever.
        if (++ticks > 1) {
            dialog->reject();
            return;
        }
        // The name that Qt gives the line edit in its own file dialog.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        // A failure here leaves only the callback; the next tick then rejects the dialog and the
        // panel returns.
        ASSERT_TRUE(edit);
        edit->setText(QString::fromStdString(folder + "/Invoice.rpt"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    });
    typist.start(100);
    FilePanelRequest request;
    request.directory = folder;
    request.types = {"rpt"};
    FilePanelAnswer answer = WindowServer::sharedServer().panels().runFilePanel(request);
    // Stopped once the panel has returned, before the answer is checked.
    typist.stop();
    EXPECT_EQ(NSOKButton, answer.button);
    // The answer is the package folder itself, not the Archive.rpt inside it.
    EXPECT_EQ(std::vector<std::string> {folder + "/Invoice.rpt"}, answer.filenames);
    std::filesystem::remove_all(folder);
}

TEST_F(QtWindowServerTest, TheCanvasUnderTheMouseShowsTheKitsCursorOrNoneWhileHidden)
{
    QWidget* canvas = canvasOf(*window);
    ASSERT_TRUE(canvas);
    // A move with no button held, which puts the mouse over the canvas.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), canvas->mapToGlobal(QPointF(30, 25)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    // The returned events don't matter; the call is made so that the kit takes the move.
    queued();
    NSCursor::IBeamCursor()->set();
    // The widget changes as soon as the cursor is set, with no event in between.
    EXPECT_EQ(Qt::IBeamCursor, canvas->cursor().shape());
    NSCursor::setHiddenUntilMouseMoves(true);
    // Hiding swaps in Qt's blank cursor on the widget.
    EXPECT_EQ(Qt::BlankCursor, canvas->cursor().shape());
    // The mouse moves: the kit hears of it as it takes the event, and the pointer shows again.
    QApplication::sendEvent(canvas, &move);
    // Qt has only queued the move so far; the hiding ends when the kit takes it from the queue
    // here.
    queued();
    EXPECT_FALSE(NSCursor::isHiddenUntilMouseMoves());
    // The I-beam set before the hiding comes back, so hiding did not forget it.
    EXPECT_EQ(Qt::IBeamCursor, canvas->cursor().shape());
    NSCursor::arrowCursor()->set();
    EXPECT_EQ(Qt::ArrowCursor, canvas->cursor().shape());
}
