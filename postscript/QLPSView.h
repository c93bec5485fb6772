// QLPSView: the off-screen view that draws a finished report, one page at a time, for the kit's
// print operation: PostScript data of the whole document, or a print job for the system's
// spooler. The engine reaches it by name ("QLPSView") through the class methods
// "PSDataWithDocumentInfo:", "printDocumentInfo:" and "writePSWithDocumentInfo:toFileDescriptor:".
//
// Shapes are drawn by a table of drawers keyed by the engine's class names; a shape uses the
// entry of its nearest class in the table, else the outline drawer:
//
//   Ref<NSData> postScript = QLPSView::PSDataWithDocumentInfo(*report);
#pragma once

#include "platform/foundation/NSData.h"
#include "platform/kit/NSView.h"

#include <unordered_map>
#include <vector>

class NSColor;
class NSFont;
class NSImageRep;
class NSPrintInfo;
class QLColor;
class QLDocumentInfo;
class QLFont;
class QLImage;
class QLImageData;
class QLPath;
class QLShape;

class QLPSView : public NSView {
    QL_OBJECT(QLPSView, NSView)
public:
    ~QLPSView() override;
    // Registers the class methods "PSDataWithDocumentInfo:", "printDocumentInfo:",
    // "PSDataWithDocumentInfo:print:" and "writePSWithDocumentInfo:toFileDescriptor:".
    static void setUpClass(Class& record);

    static Ref<NSData> PSDataWithDocumentInfo(QLDocumentInfo& documentInfo);
    // Hands the PostScript to the spooler as the shared print info says (printer, copies).
    static void printDocumentInfo(QLDocumentInfo& documentInfo);
    // The PostScript of every page, each on paper of its own size and orientation; nil when
    // printing (or when the job failed, which is logged).
    static Ref<NSData> PSDataWithDocumentInfoPrint(QLDocumentInfo& documentInfo, bool print);
    // The same PostScript written to the open file, page by page as each is drawn, so that a
    // document of any length costs the memory of one page. A failed write raises.
    static void writePSWithDocumentInfoToFileDescriptor(QLDocumentInfo& documentInfo, int fileDescriptor);

    const Ref<QLDocumentInfo>& documentInfo() const { return _documentInfo; }
    void setDocumentInfo(Ref<QLDocumentInfo> documentInfo);
    // 0-based.
    void selectPageAtIndex(unsigned index) { _selectedPageIndex = index; }
    unsigned selectedPageIndex() const { return _selectedPageIndex; }
    // The document's orientation in the print info's "NSPrintOrientation" and the frame's size
    // as its paper size.
    void configurePrintInfo(NSPrintInfo& printInfo) const;

    // Pagination: the document's pages; page n (from 1) is page n - 1 of the document, and the
    // view takes that page's size.
    bool knowsPagesFirstLast(int& first, int& last) override;
    NSRect rectForPage(int page) override;
    void drawRect(NSRect rect) override;

    // The shape under its transform, drawn by its table entry, then its children.
    void drawShapeDeep(QLShape& shape);
    // The outline in the bounds, filled and stroked as the shape's attributes say.
    void drawShape(QLShape& shape);
    // The path mapped from its bounds onto the rectangle about their centres (scale 1 on an
    // axis where the path has no extent), filled when a fill colour is given and then stroked
    // when a stroke colour is given. A path of fewer than two points draws nothing.
    void drawPathInRectWithColorLineWidthStrokeColor(const QLPath& path, NSRect rect, const QLColor* fillColor,
                                                     float lineWidth, const QLColor* strokeColor);
    // The picture through the kit's representation of its type (or of its bytes), then the
    // bounds stroked when the image draws its stroke. A picture without a representation is
    // left out, logged with its name.
    void drawImage(QLShape& image);
    // The representation of the image's page (pages of PDF files through
    // "imageRepWithData:pageNumber:"); nil, logged once per run, when none can be made.
    Ref<NSImageRep> imageRepForImage(const QLImage& image);
    // The box's fill and stroke, then the laid-out fragments clipped to the layout rectangle.
    // A text that cannot be laid out is logged and covered with a half-transparent grey box.
    void drawText(QLShape& text);

    // The window system's form of an engine colour (a window-system colour is answered as it
    // is): CMYK colours stay CMYK and greys grey, every other goes through calibrated RGB; black
    // when there is no conversion.
    Ref<NSColor> appKitVersionForQLColor(const NSObject& color) const;
    // The window system's font of the engine font's name and size (a window-system font is
    // answered as it is); nil when the window system has no such font.
    Ref<NSFont> appKitVersionForQLFont(const NSObject& font) const;

    // A member that draws one kind of shape.
    using ShapeDrawer = void (QLPSView::*)(QLShape&);
    // The drawer for the shape: the table entry of the nearest class, else drawShape.
    static ShapeDrawer drawerForShape(const QLShape& shape);

protected:
    explicit QLPSView(NSRect frame);
    QLPSView(const QLPSView&) = delete;

private:
    // A representation kept for the run, or a failure (no representation) remembered.
    struct KeptImageRep {
        Ref<QLImageData> imageData;
        int pageNumber;
        Ref<NSImageRep> rep;
    };

    // The window system's form of an engine colour or font, kept with the engine object so that
    // no other takes its address while the view draws.
    struct KitColor {
        Ref<QLColor> engineColor;
        Ref<NSColor> kitColor;
    };
    struct KitFont {
        Ref<QLFont> engineFont;
        Ref<NSFont> kitFont;
    };

    static Ref<NSColor> kitColorForEngineColor(const QLColor& color);

    Ref<QLDocumentInfo> _documentInfo;
    unsigned _selectedPageIndex = 0;
    std::vector<KeptImageRep> _keptImageReps;
    mutable std::unordered_map<const QLColor*, KitColor> _kitColors;
    mutable std::unordered_map<const QLFont*, KitFont> _kitFonts;
};
