// DPSPostScriptContext: the drawing backend that writes PostScript text: a DSC-conforming
// Level 2 document of pages, each of its own size and orientation, kept in memory.
//
// Fonts are re-encoded to the encoding their DPSFontResources give (the NEXTSTEP glyph table
// for ordinary fonts), and embedded when the resources hand over a program. Images are written
// with image or colorimage from ASCII85 data; CMYK colours with setcmykcolor.
//
// Alpha: PostScript cannot paint translucently, so painting with an alpha above 0 is opaque,
// and painting with alpha 0 is left out (a shown text still moves the current point). An
// image's alpha becomes a mask (Level 3 ImageType 3): a pixel is painted where its alpha is at
// least half, else left out; the document says Level 3 only when it holds such an image.
//
// A document written out with endDocumentWritingTo may let its pages leave memory as each ends
// (spoolPages), so that its size does not bound the pages a report may have.
//
//   Ref<DPSPostScriptContext> context = make<DPSPostScriptContext>();
//   context->beginPage({NSMakeSize(595, 842), DPSPageOrientation::Portrait, "A4"});
//   ...draw...
//   context->endPage();
//   Ref<NSData> postScript = context->endDocument();
#pragma once

#include "platform/dps/DPSContext.h"
#include "platform/dps/DPSFontResources.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NSData;
class NSMutableData;

// The paper of one page: its size in points, its orientation and its DSC media name (made
// from the size when empty).
struct DPSPageMedia {
    NSSize size;
    DPSPageOrientation orientation = DPSPageOrientation::Portrait;
    std::string name;
};

class DPSPostScriptContext final : public DPSContext {
    QL_OBJECT(DPSPostScriptContext, DPSContext)
public:
    ~DPSPostScriptContext() override;

    bool isDrawingToScreen() const override { return false; }

    // Document settings; set them before endDocument.
    void setTitle(std::string_view title) { _title = title; }
    void setCreator(std::string_view creator) { _creator = creator; }
    // nil: fonts keep their own encoding and none is embedded.
    void setFontResources(Ref<DPSFontResources> resources) { _fontResources = std::move(resources); }
    // How many pages the document will likely have: once the first is made, room for that many
    // pages like it is set aside, so that the text is not copied each time it outgrows its room.
    void setExpectedPageCount(int count) { _expectedPageCount = count; }

    // Starts a page; drawing is accepted only inside a page. A page already open, a finished
    // document or a size that is not positive raises NSInternalInconsistencyException.
    void beginPage(const DPSPageMedia& media);
    void endPage();
    bool isInPage() const { return _inPage; }
    int pageCount() const { return _pageCount; }
    // Closes an open page and answers the whole document; afterwards the context draws nothing
    // more.
    Ref<NSData> endDocument();
    // The same appended to the data; into empty data the document moves without a copy.
    void endDocumentAppendingTo(NSMutableData& data);
    // The same written to the descriptor; raises NSFileHandleOperationException with the
    // system's reason when a write fails.
    void endDocumentWritingTo(int fileDescriptor);
    // From now on each finished page waits in a temporary file without a name (so none is left
    // behind, whatever happens) instead of in memory, until the document is written. Call it
    // before the first page; raises NSFileHandleOperationException when no such file can be made
    // (or, later, written).
    void spoolPages();

protected:
    DPSPostScriptContext();
    DPSPostScriptContext(const DPSPostScriptContext&) = delete;

    void backendGsave() override;
    void backendGrestore() override;
    void backendConcat(const DPSMatrix& matrix) override;
    void backendSetLineWidth(float width) override;
    void backendSetColor(const DPSColor& color) override;
    void backendSetAlpha(float) override {}
    void backendSelectFont(const std::string& fontName, float size) override;
    void backendNewpath() override;
    void backendMoveto(DPSPoint point) override;
    void backendLineto(DPSPoint point) override;
    void backendRlineto(DPSPoint delta) override;
    void backendCurveto(DPSPoint control1, DPSPoint control2, DPSPoint end) override;
    void backendClosepath() override;
    void backendPaint(DPSPaintOperation operation) override;
    void backendClip(DPSWindingRule rule) override;
    void backendInitclip() override;
    void backendFillRect(NSRect rect) override;
    void backendShow(std::string_view bytes) override;
    void backendDrawBitmap(NSRect rect, const DPSBitmap& bitmap) override;
    void backendDrawEncapsulatedPostScript(NSRect rect, NSRect boundingBox, std::string_view postScript) override;

private:
    struct FontPlan;
    class Spool;
    struct Media {
        std::string name;
        double width;
        double height;
    };

    std::string& page();
    void writeOperator(std::initializer_list<double> operands, std::string_view name);
    void reserveForExpectedPages();
    bool paintsNothing() const { return graphicsState().alpha <= 0; }
    const std::string& mediaNameForPage(const DPSPageMedia& media);
    std::string header(const std::vector<FontPlan>& fonts) const;
    std::string setup(const std::vector<FontPlan>& fonts) const;
    // Ends the document: the pages are finished and the text that comes before them answered.
    std::string finishDocument();
    void writeMaskedImage(const DPSBitmap& bitmap, double wide, double high);

    std::string _title;
    std::string _creator = "Quillora";
    Ref<DPSFontResources> _fontResources;
    std::string _pages;
    std::shared_ptr<Spool> _spool;
    bool _usesLevel3 = false;
    bool _inPage = false;
    bool _finished = false;
    int _pageCount = 0;
    int _expectedPageCount = 0;
    double _largestWidth = 0;
    double _largestHeight = 0;
    DPSPageOrientation _firstOrientation = DPSPageOrientation::Portrait;
    std::vector<Media> _media;
    // Font name to the name of its copy in this document (QLF1, QLF2, ...), in order of use.
    std::map<std::string, std::string> _fontAliases;
    std::vector<std::string> _fontsInOrder;
    // The font selected last and its alias, which most selections repeat.
    std::string _lastFontName;
    std::string _lastFontAlias;
};
