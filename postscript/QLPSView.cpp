/*
 * Draws a report document as PostScript, for a printer, a data object or a file descriptor. An
 * entry point builds a job of view, window and print info, then runs a print operation on it. The
 * operation learns the page count from knowsPagesFirstLast; rectForPage then selects a page and
 * must come before drawRect, which draws the selected one. From there drawShapeDeep walks the tree
 * of shapes and picks a drawer by class. Converted colours and fonts, and pictures that hold no
 * decoded pixels, are kept in the view, which is made anew for each job.
 */
#include "postscript/QLPSView.h"

#include "postscript/QLPSFontResources.h"

#include "engine/foundation/QLClassTable.h"
#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLPath.h"
#include "engine/graphics/QLTransform.h"
#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/model/QLDocumentInfo.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLShape.h"
#include "engine/model/QLText.h"
#include "engine/text/QLAFM.h"
#include "engine/text/QLFont.h"
#include "engine/text/QLTextLayout.h"
#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSBitmapImageRep.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSPrintOperation.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// The drawers by the engine's class names. A new kind of shape is one more line; kinds without
// a line of their own draw as their nearest listed superclass.
struct ShapeDrawerEntry {
    // Looked up with NSClassFromString when the table is built, so it must match the registered
    // class name exactly.
    const char* className;
    QLPSView::ShapeDrawer drawer;
};
const ShapeDrawerEntry kShapeDrawers[] = {
    {"QLShape", &QLPSView::drawShape},
    {"QLImage", &QLPSView::drawImage},
    {"QLText", &QLPSView::drawText},
};

// Made on first use, when the host has registered the engine's classes; single-threaded by
// design.
const QLClassTable<QLPSView::ShapeDrawer>& shapeDrawers()
{
    // The lambda runs only on the first call. A class that is not registered by then is skipped
    // and stays out of the table for the rest of the process.
    static const QLClassTable<QLPSView::ShapeDrawer> table = [] {
        QLClassTable<QLPSView::ShapeDrawer> made;
        for (const ShapeDrawerEntry& entry : kShapeDrawers) {
            if (Class* record = NSClassFromString(entry.className))
                made.setEntryForClass(record, entry.drawer);
        }
        return made;
    }();
    return table;
}

constexpr const char* kNoApplicationMessage =
    "Couldn't initialize AppKit. PostScript output requires the AppKit framework and a Windowserver connection. "
    "Please link with AppKit.framework and make sure the Windowserver is available (for mach this means someone must "
    "be logged in with the PublicWindowServer switch set in preferences.";

// Restores the graphics state however the drawing between ends.
class SavedGraphicsState {
public:
    SavedGraphicsState() { PSgsave(); }
    ~SavedGraphicsState() { PSgrestore(); }
    // A copy would call PSgrestore a second time for a single PSgsave and so undo a state saved
    // further out.
    SavedGraphicsState(const SavedGraphicsState&) = delete;
    SavedGraphicsState& operator=(const SavedGraphicsState&) = delete;
};

// One coordinate of a path point moved from the path's bounds onto the rectangle about their
// centres; an axis on which the path has (next to) no extent keeps its scale.
float mapCoordinate(float value, float fromMid, float fromExtent, float toMid, float toExtent)
{
    // With a path 10 wide centred on 5 and a rectangle 40 wide centred on 100, the scale is 4 and
    // the value 10 lands on 100 + 4 * 5 = 120, the rectangle's right edge. A horizontal line has
    // no height; scale 1 avoids the division by zero and puts it on the rectangle's middle.
    float scale = std::fabs(fromExtent) < 0.00001f ? 1 : toExtent / fromExtent;
    return toMid + scale * (value - fromMid);
}

void ensureApplication()
{
    // A failure is only logged here, and the caller carries on with its job.
    try {
        if (!NSApplication::sharedApplication())
            NSException::raise(NSGenericException, "Couldn't initialize AppKit");
    } catch (const NSException&) {
        NSLog("%s", kNoApplicationMessage);
    }
}

NSSize firstPageSize(const QLDocumentInfo& documentInfo)
{
    const Ref<NSMutableArray>& pages = documentInfo.pages();
    // A document without pages gives an empty frame instead of failing; knowsPagesFirstLast then
    // reports 0 as the last page.
    if (!pages || pages->count() == 0)
        return NSMakeSize(0, 0);
    Ref<QLShape> page = ref_cast<QLShape>(pages->objectAtIndex(0));
    return page ? page->size() : NSMakeSize(0, 0);
}

Ref<DPSFontResources> fontResourcesForDocument(const QLDocumentInfo& documentInfo)
{
    constexpr unsigned kEmbedFontsFlag = 1;
    // Only the lowest bit counts: flags of 3 embed the fonts, flags of 2 do not.
    return make<QLPSFontResources>((documentInfo.pdfFlags() & kEmbedFontsFlag) != 0);
}

// The page of a multi-page picture, from 1; as in PDF output, a number below 1 shows the first.
int shownPageNumber(const QLImage& image)
{
    // Page numbers of -2, 0 and 1 all give 1, while 4 stays 4. The result is also part of the key
    // under which imageRepForImage keeps a picture.
    return std::max(1, image.pageNumber());
}

// A new representation of the image's page: the class for its type, else the class for its
// bytes; nil when there is none or it cannot read them. Every picture left out is logged by its
// name: here when no class reads it, by the representation class with the reason otherwise.
Ref<NSImageRep> makeImageRep(const QLImage& image)
{
    // Neither the image data nor its bytes are tested here: imageRepForImage has to rule out null
    // before it calls.
    const Ref<QLImageData>& imageData = image.imageData();
    const Ref<NSData>& data = imageData->data();
    // The representations list the readers' own spellings of a type ("JPEG" is read as "jpeg").
    Ref<NSString> type = image.type();
    // A type the readers do not know keeps the spelling it has in the document and is still looked
    // up.
    if (Ref<NSString> readerType = type ? QLImageReader::readerFileTypeForFileType(*type) : nullptr)
        type = readerType;
    Class* repClass = type ? NSImageRep::imageRepClassForFileType(*type) : nullptr;
    if (!repClass)
        repClass = NSImageRep::imageRepClassForData(*data);
    if (!repClass) {
        NSLog("Error reading %@ : no reader for pictures of type \"%@\"\n", imageData->name(), image.type());
        return nullptr;
    }
    // Classes that offer this selector get the page and the name, and report a failure themselves,
    // so nothing is logged here for a null result.
    if (repClass->respondsToSelector(SEL("imageRepWithData:pageNumber:name:"))) {
        const Value arguments[] = {Value::ofObject(data), Value::ofInt(shownPageNumber(image)),
                                   Value::ofObject(imageData->name())};
        return ref_cast<NSImageRep>(
            repClass->performClassSelector(SEL("imageRepWithData:pageNumber:name:"), arguments).objectValue());
    }
    // The remaining classes take the bytes alone, so the image's page number has no effect on
    // them.
    Ref<NSImageRep> rep = NSImageRep::imageRepOfClassWithData(*repClass, data);
    if (!rep)
        NSLog("Error reading %@ : the picture is left out\n", imageData->name());
    return rep;
}

// A representation that holds decoded pixels is made again for each use, or every photo of a
// long report would stay decoded at once; others (placed pages, JPEG files drawn as they are)
// are kept.
bool holdsDecodedPixels(const NSImageRep* rep)
{
    // A bitmap representation without a plane of pixels counts as not decoded and may be kept.
    auto* bitmap = dynamic_cast<const NSBitmapImageRep*>(rep);
    return bitmap && bitmap->bitmapPlane();
}

} // namespace

QLPSView::QLPSView(NSRect frame) : NSView(frame) {}

QLPSView::~QLPSView() = default;

void QLPSView::setUpClass(Class& record)
{
    // One conversion shared by the four class methods below, each of which captures a copy. The
    // Ref made inside ends with the return, so the caller's argument has to keep the document
    // alive during the call.
    auto documentArgument = [](const Value& argument) -> QLDocumentInfo& {
        Ref<QLDocumentInfo> document = ref_cast<QLDocumentInfo>(argument.objectValue());
        if (!document)
            NSException::raise(NSInvalidArgumentException, "QLPSView: no document to draw");
        return *document;
    };
    record.addClassMethod(SEL("PSDataWithDocumentInfo:"), [documentArgument](std::span<const Value> arguments) {
        return Value::ofObject(PSDataWithDocumentInfo(documentArgument(arguments[0])));
    });
    record.addClassMethod(SEL("printDocumentInfo:"), [documentArgument](std::span<const Value> arguments) {
        printDocumentInfo(documentArgument(arguments[0]));
        return Value();
    });
    record.addClassMethod(SEL("PSDataWithDocumentInfo:print:"), [documentArgument](std::span<const Value> arguments) {
        return Value::ofObject(PSDataWithDocumentInfoPrint(documentArgument(arguments[0]), arguments[1].boolValue()));
    });
    record.addClassMethod(SEL("writePSWithDocumentInfo:toFileDescriptor:"),
                          [documentArgument](std::span<const Value> arguments) {
                              writePSWithDocumentInfoToFileDescriptor(documentArgument(arguments[0]),
                                                                      arguments[1].intValue());
                              return Value();
                          });
}

Ref<NSData> QLPSView::PSDataWithDocumentInfo(QLDocumentInfo& documentInfo)
{
    return PSDataWithDocumentInfoPrint(documentInfo, false);
}

void QLPSView::printDocumentInfo(QLDocumentInfo& documentInfo)
{
    // The result is dropped because printing gives null both after a finished job and after a
    // cancelled one; a failed job raises an exception.
    PSDataWithDocumentInfoPrint(documentInfo, true);
}

namespace {

// What a job draws with: the view showing the document in its window, and a copy of the shared
// print info set up for it.
struct PSJob {
    // The print operations are made from a plain reference to the view and a plain pointer to the
    // print info, so a PSJob has to stay in scope until its operation has run.
    Ref<QLPSView> view;
    Ref<NSWindow> window;
    Ref<NSPrintInfo> printInfo;
};

PSJob makeJob(QLDocumentInfo& documentInfo)
{
    NSSize size = firstPageSize(documentInfo);
    NSRect frame = NSMakeRect(0, 0, size.width, size.height);
    // The application comes before the view and the window, since window system objects expect it
    // to exist.
    ensureApplication();
    PSJob job;
    job.view = make<QLPSView>(frame);
    // The document has to be set before configurePrintInfo below, which reads the orientation from
    // it.
    job.view->setDocumentInfo(Ref<QLDocumentInfo>(&documentInfo));
    job.window = make<NSWindow>(frame, 0u, NSBackingStoreNonretained, false);
    job.window->setContentView(job.view);
    // Working on a copy keeps this document's orientation and paper size out of the shared
    // settings that later jobs start from.
    job.printInfo = ref_cast<NSPrintInfo>(NSPrintInfo::sharedPrintInfo()->copy());
    job.view->configurePrintInfo(*job.printInfo);
    return job;
}

} // namespace

// Gives the PostScript when print is false. When it is true the result is null and the job goes to
// the printer, after the user has accepted the panel.
Ref<NSData> QLPSView::PSDataWithDocumentInfoPrint(QLDocumentInfo& documentInfo, bool print)
{
    PSJob job = makeJob(documentInfo);
    // The job stays in memory: no temporary file holds it, so none can be left behind.
    if (!print) {
        // The operation writes into this object while it runs, so it holds the job only after
        // runOperation.
        Ref<NSMutableData> data = NSMutableData::data();
        Ref<NSPrintOperation> operation =
            NSPrintOperation::PostScriptOperationWithViewPrintInfoToData(*job.view, job.printInfo.get(), data);
        operation->setPageOrder(NSAscendingPageOrder);
        operation->setFontResources(fontResourcesForDocument(documentInfo));
        operation->runOperation();
        return data;
    }
    // The panels come first, so that a job the user cancelled is told from one that failed.
    if (!WindowServer::sharedServer().runPrintPanel(*job.printInfo))
        return nullptr;
    Ref<NSPrintOperation> operation = NSPrintOperation::printOperationWithViewPrintInfo(*job.view, job.printInfo.get());
    // The panel has already been answered above; leaving this on would ask the user again.
    operation->setShowPanels(false);
    operation->setPageOrder(NSAscendingPageOrder);
    operation->setFontResources(fontResourcesForDocument(documentInfo));
    // Cancelling was dealt with before the operation was made, so false can only mean a failure
    // here, and it is raised to the caller.
    if (!operation->runOperation())
        NSException::raise(NSGenericException, "The report could not be printed");
    return nullptr;
}

// Runs the same job as the in-memory form, with the same page order and fonts, but sends the
// PostScript straight to the descriptor, so that the whole report need not be collected in a data
// object first.
void QLPSView::writePSWithDocumentInfoToFileDescriptor(QLDocumentInfo& documentInfo, int fileDescriptor)
{
    PSJob job = makeJob(documentInfo);
    Ref<NSPrintOperation> operation = NSPrintOperation::PostScriptOperationWithViewPrintInfoToFileDescriptor(
        *job.view, job.printInfo.get(), fileDescriptor);
    operation->setPageOrder(NSAscendingPageOrder);
    operation->setFontResources(fontResourcesForDocument(documentInfo));
    operation->runOperation();
}

void QLPSView::setDocumentInfo(Ref<QLDocumentInfo> documentInfo)
{
    _documentInfo = std::move(documentInfo);
}

// Called on the job's own copy of the print info. Without a document the orientation is 0.
void QLPSView::configurePrintInfo(NSPrintInfo& printInfo) const
{
    int orientation = _documentInfo ? _documentInfo->orientation() : 0;
    printInfo.dictionary()->setObjectForKey(NSNumber::numberWithInt(orientation), NSPrintOrientation);
    // At this point the frame has the size of the first page, given by makeJob; rectForPage
    // changes it later for pages of other sizes.
    printInfo.setPaperSize(frame().size);
}

// True tells the kit that the view does its own paging. The first page number is left as the
// caller set it, and a last page of 0 means that there is nothing to print.
bool QLPSView::knowsPagesFirstLast(int&, int& last)
{
    last = _documentInfo && _documentInfo->pages() ? static_cast<int>(_documentInfo->pages()->count()) : 0;
    return true;
}

// More than a query: it also selects the page and resizes the view, and drawRect relies on that
// selection.
NSRect QLPSView::rectForPage(int page)
{
    int last = 0;
    int first = 1;
    knowsPagesFirstLast(first, last);
    // Page 0 or a page past the end gives an empty rectangle and leaves the selection and the
    // frame as they were.
    if (page < 1 || page > last)
        return NSMakeRect(0, 0, 0, 0);
    // Printing counts from 1 and the page array from 0, so page 3 selects index 2.
    selectPageAtIndex(static_cast<unsigned>(page - 1));
    Ref<QLShape> root = ref_cast<QLShape>(_documentInfo->pages()->objectAtIndex(_selectedPageIndex));
    // Each page on paper of its own size: the view takes the size of the page it prints.
    if (root)
        setFrameSize(root->size());
    return frame();
}

// The rectangle asked for is ignored: the selected page is drawn whole.
void QLPSView::drawRect(NSRect)
{
    // The index is tested again because drawing can be asked for without a preceding rectForPage,
    // or on a document with no pages.
    if (!_documentInfo || !_documentInfo->pages() || _selectedPageIndex >= _documentInfo->pages()->count())
        return;
    if (Ref<QLShape> root = ref_cast<QLShape>(_documentInfo->pages()->objectAtIndex(_selectedPageIndex)))
        drawShapeDeep(*root);
}

// A class with no listed superclass in the table is drawn as a plain shape.
QLPSView::ShapeDrawer QLPSView::drawerForShape(const QLShape& shape)
{
    const ShapeDrawer* drawer = shapeDrawers().entryForClass(shape.classObject());
    return drawer ? *drawer : &QLPSView::drawShape;
}

void QLPSView::drawShapeDeep(QLShape& shape)
{
    // The state is restored only after the children are drawn, so transforms add up down the tree:
    // a child moved by 20 inside a parent moved by 100 appears at 120, and the parent's next
    // sibling starts again from the outer state.
    SavedGraphicsState saved;
    Ref<QLTransform> transform = shape.transform();
    const float matrix[6] = {transform->a(), transform->b(), transform->c(),
                             transform->d(), transform->tx(), transform->ty()};
    PSconcat(matrix);
    (this->*drawerForShape(shape))(shape);
    // The array is replaced, never changed, when children change: hold the one being walked.
    Ref<NSArray> children = shape.children();
    // Children come after their parent and in array order, so later ones cover earlier ones. The
    // cast is unchecked: the array must hold nothing but shapes.
    for (const Ref<NSObject>& child : *children)
        drawShapeDeep(static_cast<QLShape&>(*child));
}

void QLPSView::drawShape(QLShape& shape)
{
    // From here on a null colour means that this part is not drawn, which is also how the path
    // method below reads it.
    Ref<QLColor> strokeColor = shape.drawsStroke() ? shape.strokeColor() : nullptr;
    Ref<QLColor> fillColor = shape.drawsFill() ? shape.color() : nullptr;
    if (!strokeColor && !fillColor)
        return;
    if (Ref<QLPath> path = shape.path())
        drawPathInRectWithColorLineWidthStrokeColor(*path, shape.bounds(), fillColor.get(), shape.lineWidth(),
                                                    strokeColor.get());
}

// Stretches the path from its own bounds onto rect, then fills and strokes it as user paths. A
// null colour leaves out its step.
void QLPSView::drawPathInRectWithColorLineWidthStrokeColor(const QLPath& path, NSRect rect, const QLColor* fillColor,
                                                           float lineWidth, const QLColor* strokeColor)
{
    if (path.pointCount() < 2)
        return;
    NSRect from = path.bounds();
    std::vector<float> coordinates;
    // Two floats, x and y, go in for each point.
    coordinates.reserve(2 * static_cast<std::size_t>(path.pointCount()));
    for (int index = 0; index < path.pointCount(); ++index) {
        NSPoint point = path.points()[index];
        coordinates.push_back(mapCoordinate(point.x, NSMidX(from), from.size.width, NSMidX(rect), rect.size.width));
        coordinates.push_back(mapCoordinate(point.y, NSMidY(from), from.size.height, NSMidY(rect), rect.size.height));
    }
    // Only the points were moved. The element types are the path's own, so the coordinates must
    // stay in the order of its points to match them.
    auto draw = [&](DPSUserPathAction action) {
        PSDoUserPath(coordinates.data(), static_cast<int>(coordinates.size()), path.elementTypes(),
                     path.elementCount(), action);
    };
    // The fill comes first: a stroke lies half inside the outline, and a later fill would cover
    // that half.
    if (fillColor) {
        appKitVersionForQLColor(*fillColor)->set();
        draw(path.windingRule() == QLEvenOddWindingRule ? DPSUserPathAction::UEOFill : DPSUserPathAction::UFill);
    }
    if (strokeColor) {
        // The stretching changed coordinates and not the graphics state, so a width of 2 stays 2
        // even where the path is drawn four times as large.
        PSsetlinewidth(lineWidth);
        appKitVersionForQLColor(*strokeColor)->set();
        draw(DPSUserPathAction::UStroke);
    }
}

void QLPSView::drawImage(QLShape& shape)
{
    // The drawer table leads only QLImage and its subclasses here; listed for another class, this
    // would throw std::bad_cast.
    auto& image = dynamic_cast<QLImage&>(shape);
    NSRect bounds = image.bounds();
    // An empty box skips the reading of the picture altogether, but its border is still handled
    // below.
    if (!NSIsEmptyRect(bounds)) {
        if (Ref<NSImageRep> rep = imageRepForImage(image))
            rep->drawInRect(bounds);
    }
    // The unit rectangle is stretched onto the bounds to serve as the frame; the null fill keeps
    // it from covering the picture.
    if (Ref<QLColor> strokeColor = image.drawsStroke() ? image.strokeColor() : nullptr)
        drawPathInRectWithColorLineWidthStrokeColor(*QLPath::unitRectPath(), bounds, nullptr, image.lineWidth(),
                                                    strokeColor.get());
}

// Gives the representation for the image's data and page, kept or newly made, or null when the
// picture has to be left out.
Ref<NSImageRep> QLPSView::imageRepForImage(const QLImage& image)
{
    const Ref<QLImageData>& imageData = image.imageData();
    if (!imageData || !imageData->data())
        return nullptr;
    int pageNumber = shownPageNumber(image);
    // The match is on the same data object and page, so images that share their data share the
    // representation. A kept null stands for a picture that failed before: it is returned at once,
    // neither read nor logged again.
    for (const KeptImageRep& kept : _keptImageReps) {
        if (kept.imageData == imageData && kept.pageNumber == pageNumber)
            return kept.rep;
    }
    Ref<NSImageRep> rep;
    // Errors end here, so that an unreadable picture costs only itself and the rest of the page is
    // still drawn.
    try {
        rep = makeImageRep(image);
    } catch (const NSException& exception) {
        NSLog("Error reading %@ : %s\n", imageData->name(), exception.reason());
    } catch (const std::bad_alloc&) {
        NSLog("Error reading %@ : %s\n", imageData->name(), "out of memory");
    }
    // A failure is told once.
    if (!rep || !holdsDecodedPixels(rep.get()))
        _keptImageReps.push_back({imageData, pageNumber, rep});
    return rep;
}

void QLPSView::drawText(QLShape& shape)
{
    auto& text = dynamic_cast<QLText&>(shape);
    // Background and border are drawn before the clip is set, otherwise the layout rectangle would
    // cut them.
    drawShape(text);
    NSRect layoutRect = text.textLayoutRect();
    // The clip ends with the text: children of the box are not cut by it.
    SavedGraphicsState saved;
    PSrectclip(NSMinX(layoutRect), NSMinY(layoutRect), NSWidth(layoutRect), NSHeight(layoutRect));
    try {
        Ref<QLTextLayout> layout = text.beginTextLayout();
        if (!layout)
            return;
        PSsetgray(0);
        // Colour and font are set only when they differ from the previous fragment's. Starting
        // from null makes the first fragment set both.
        const QLColor* lastColor = nullptr;
        const QLFont* lastFont = nullptr;
        QLTextLayout::Fragment fragment;
        while (layout->nextFragment(fragment)) {
            // The y axis points up and the loop counts on fragments coming from top to bottom, so
            // the first one wholly below the box ends it. With the lower edge at 100 and size 12,
            // a baseline at 85 reaches 97 and stops; one at 90 reaches 102 and is drawn, cut by
            // the clip.
            if (fragment.origin.y + fragment.font->pointSize() < NSMinY(layoutRect))
                break;
            if (fragment.color.get() != lastColor) {
                appKitVersionForQLColor(*fragment.color)->set();
                lastColor = fragment.color.get();
            }
            if (fragment.font.get() != lastFont) {
                // A null font raises an exception, which the handler below turns into a grey box
                // for the whole text.
                Ref<NSFont> font = appKitVersionForQLFont(*fragment.font);
                if (!font)
                    NSException::raiseFormat(NSGenericException, "The font %@ cannot be drawn", fragment.font->fontName());
                font->set();
                lastFont = fragment.font.get();
            }
            // The line is drawn in the fragment's colour, which is already set. PSstroke uses up
            // the current point, so the text needs the PSmoveto that follows.
            if (fragment.underlined) {
                PSmoveto(fragment.origin.x, fragment.origin.y + fragment.underlinePosition);
                PSsetlinewidth(fragment.underlineThickness);
                PSrlineto(fragment.underlineWidth, 0);
                PSstroke();
            }
            PSmoveto(fragment.origin.x, fragment.origin.y);
            // Shown from the layout's own bytes, which are not copied or changed.
            DPSGetCurrentContext()->show(fragment.chars);
        }
    } catch (const NSException& exception) {
        // What was shown before the error stays on the page; a half-transparent grey over the
        // layout rectangle marks the spot, and drawing goes on with the next shape.
        NSLog("Text Layout Error : %s\n", exception.reason());
        NSColor::colorWithCalibratedWhiteAlpha(0.6667f, 0.5f)->set();
        PScompositerect(NSMinX(layoutRect), NSMinY(layoutRect), layoutRect.size.width, layoutRect.size.height,
                        static_cast<int>(DPSCompositingOperation::SourceOver));
    }
}

// Takes either kind of colour: a kit colour comes back as itself, an engine colour is converted
// once and kept, and an object of another class gives black.
Ref<NSColor> QLPSView::appKitVersionForQLColor(const NSObject& color) const
{
    if (auto* kitColor = dynamic_cast<const NSColor*>(&color))
        return Ref<NSColor>(const_cast<NSColor*>(kitColor));
    auto* engineColor = dynamic_cast<const QLColor*>(&color);
    if (!engineColor)
        return NSColor::blackColor();
    // Engine colours are immutable and a page repeats few of them.
    auto kept = _kitColors.find(engineColor);
    if (kept != _kitColors.end())
        return kept->second.kitColor;
    Ref<NSColor> kitColor = kitColorForEngineColor(*engineColor);
    // The key is the colour's address. The entry holds a Ref to the colour as well, so that the
    // address cannot pass to another colour while the entry exists.
    _kitColors.emplace(engineColor, KitColor {Ref<QLColor>(const_cast<QLColor*>(engineColor)), kitColor});
    return kitColor;
}

Ref<NSColor> QLPSView::kitColorForEngineColor(const QLColor& engineColor)
{
    // Slots 0 to 3 hold the colour components and slot 4 the alpha, whatever the space; white uses
    // slot 0 and RGB slots 0 to 2.
    float components[5] = {0, 0, 0, 0, 1};
    std::string_view space = engineColor.colorSpaceName();
    // Printers take CMYK as it is: converted, it would lose its separations.
    if (space == QLDeviceCMYKColorSpace) {
        engineColor.getCyanMagentaYellowBlackAlpha(&components[0], &components[1], &components[2], &components[3],
                                                   &components[4]);
        return NSColor::colorWithDeviceCyanMagentaYellowBlackAlpha(components[0], components[1], components[2],
                                                                   components[3], components[4]);
    }
    if (space == QLCalibratedWhiteColorSpace || space == QLDeviceWhiteColorSpace) {
        engineColor.getWhiteAlpha(&components[0], &components[4]);
        return NSColor::colorWithCalibratedWhiteAlpha(components[0], components[4]);
    }
    // Spaces not handled above go through calibrated RGB; a colour without such a form is printed
    // black.
    Ref<QLColor> rgb = engineColor.colorUsingColorSpaceName(QLCalibratedRGBColorSpace);
    if (!rgb)
        return NSColor::blackColor();
    rgb->getRedGreenBlueAlpha(&components[0], &components[1], &components[2], &components[4]);
    return NSColor::colorWithCalibratedRedGreenBlueAlpha(components[0], components[1], components[2], components[4]);
}

Ref<NSFont> QLPSView::appKitVersionForQLFont(const NSObject& font) const
{
    if (auto* kitFont = dynamic_cast<const NSFont*>(&font))
        return Ref<NSFont>(const_cast<NSFont*>(kitFont));
    auto* engineFont = dynamic_cast<const QLFont*>(&font);
    // Without metrics there is no font name to ask the kit for. The null makes drawText raise its
    // error for that text.
    if (!engineFont || !engineFont->AFMFile())
        return nullptr;
    // Engine fonts are shared per name and size and do not change.
    auto kept = _kitFonts.find(engineFont);
    if (kept != _kitFonts.end())
        return kept->second.kitFont;
    Ref<NSString> name = engineFont->AFMFile()->fontName();
    Ref<NSFont> kitFont = name ? NSFont::fontWithNameSize(*name, engineFont->pointSize()) : nullptr;
    // A null result is kept too, so a font the kit lacks is looked up only once. As with the
    // colours, the Ref in the entry keeps the key's address from being reused.
    _kitFonts.emplace(engineFont, KitFont {Ref<QLFont>(const_cast<QLFont*>(engineFont)), kitFont});
    return kitFont;
}
