// The fixture of the editing view's tests: the designer's fixture on the Qt window server
// (Qt's offscreen platform), so views draw into real pixels; helpers that draw a view into an
// image, render a document's PDF with pdftoppm and compare two pictures.
#pragma once

#include "tests/designer/DesignerFixture.h"

#include "designer/app/DesignerFontResources.h"
#include "designer/editor/DrawView.h"

#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/qt/QtWindowServer.h"

#include <QImage>

#include <string>

class EditorTest : public DesignerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the page's size holding a DrawView that shows the document.
    Ref<DrawView> viewShowing(Ref<QLDocumentInfo> document, NSSize pageSize = NSMakeSize(612, 792));
    // What the view's window shows, drawn afresh.
    static QImage render(DrawView& view);
    // Page 1 of the document's PDF as pdftoppm draws it at 72 dpi.
    QImage renderPDF(QLDocumentInfo& document);
    // The share of pixels (0 to 1) whose grey levels differ by more than the tolerance.
    static double differingShare(const QImage& first, const QImage& second, int tolerance);
    // The share of pixels inside the rectangle (image coordinates, y down) darker than the level.
    static double darkShare(const QImage& image, QRect rect, int level = 128);
    // Keeps the picture in QUILLORA_SCREENSHOTS when that names a folder.
    static void keep(const QImage& image, const char* name);

private:
    std::vector<Ref<NSWindow>> _windows;
};
