/*
 * Puts views and document pages into pixel images that tests can compare. The window server is
 * installed once for the process, before the first test's base set-up; each test then opens
 * windows through viewShowing, which the fixture holds until TearDown closes them. A picture comes
 * either from the window's own bitmap or from a PDF written to disk and drawn by pdftoppm. Both
 * end as RGBA8888 images, so the pixel counters can set one against the other.
 */
#include "tests/designer/editor/EditorFixture.h"

#include "engine/pdf/writer/QLDocumentInfo+PDFEncoding.h"

#include "platform/foundation/NSData.h"
#include "platform/kit/back/WindowServer.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>

// Fontconfig, which Qt and poppler load, keeps allocations for the process: not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

void EditorTest::SetUp()
{
    // A static local runs its lambda only on the first SetUp, so later tests share the server.
    // argc and argv are static too, because a Qt application object refers to them for as long as
    // it lives.
    static const bool installed = [] {
        static int argc = 1;
        static char name[] = "quillora-designer";
        static char* argv[] = {name, nullptr};
        WindowServer::installServer(makeQtWindowServer(argc, argv, make<DesignerFontResources>()));
        return true;
    }();
    (void)installed;
    DesignerTest::SetUp();
}

void EditorTest::TearDown()
{
    for (const Ref<NSWindow>& window : _windows)
        window->close();
    _windows.clear();
    DesignerTest::TearDown();
}

Ref<DrawView> EditorTest::viewShowing(Ref<QLDocumentInfo> document, NSSize pageSize)
{
    Ref<NSWindow> window = make<NSWindow>(NSMakeRect(0, 0, pageSize.width, pageSize.height),
                                          NSTitledWindowMask, NSBackingStoreBuffered, false);
    Ref<DrawView> view = make<DrawView>(NSMakeRect(0, 0, pageSize.width, pageSize.height));
    window->contentView()->addSubview(view);
    window->setDelegate(view.get());
    if (document)
        view->setDocumentInfo(std::move(document));
    window->orderFront();
    // Only the view is returned, so this list keeps the window alive until TearDown.
    _windows.push_back(window);
    return view;
}

QImage EditorTest::render(DrawView& view)
{
    view.window()->display();
    NSRect frame = view.frame();
    Ref<NSBitmapImageRep> bitmap = view.window()->bitmapOfRect(frame);
    if (!bitmap)
        return {};
    QImage image(reinterpret_cast<const uchar*>(bitmap->bitmapPlane()->view().data()), bitmap->pixelsWide(),
                 bitmap->pixelsHigh(), static_cast<qsizetype>(bitmap->bytesPerRow()), QImage::Format_RGBA8888);
    // The QImage above merely wraps the bitmap's bytes; the deep copy lets the result outlive the
    // bitmap, which is released on return.
    return image.copy();
}

QImage EditorTest::renderPDF(QLDocumentInfo& document)
{
    std::string pdf = folder() + "/page.pdf";
    EXPECT_TRUE(ql::pdf::savePDFToFile(document, *NSString::stringWithUTF8String(pdf)));
    // At 72 dpi one point becomes one pixel, so a 612 × 792 page has the size of the default view.
    // With -singlefile no page number is added to the name, which gives the page.png read below.
    std::string command = "pdftoppm -r 72 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + folder() + "/page'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    QImage image(QString::fromStdString(folder() + "/page.png"));
    return image.convertToFormat(QImage::Format_RGBA8888);
}

double EditorTest::differingShare(const QImage& first, const QImage& second, int tolerance)
{
    // Pictures of unequal size, or null ones, count as wholly different, which also keeps the
    // division below from meeting zero pixels.
    if (first.size() != second.size() || first.isNull())
        return 1;
    long differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (std::abs(qGray(first.pixel(x, y)) - qGray(second.pixel(x, y))) > tolerance)
                ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(first.width()) * first.height());
}

double EditorTest::darkShare(const QImage& image, QRect rect, int level)
{
    // Clipping keeps pixel() inside the image, and the share is then taken of the clipped area,
    // not of the rectangle asked for.
    rect = rect.intersected(image.rect());
    if (rect.isEmpty())
        return 0;
    long dark = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < level)
                ++dark;
        }
    }
    return static_cast<double>(dark) / (static_cast<double>(rect.width()) * rect.height());
}

void EditorTest::keep(const QImage& image, const char* name)
{
    if (const char* folder = std::getenv("QUILLORA_SCREENSHOTS"))
        image.save(QString(folder) + "/" + name + ".png");
}
