/*
 * Runs a view's print job in two stages: the pages are drawn into a PostScript context, then the
 * finished document is delivered. The factories decide where it goes: a data object or a
 * descriptor from the caller bypasses the print info's disposition, while otherwise doJob() saves
 * or spools by it. runOperation() makes the operation current for its whole duration, and the
 * context exists only while postScriptOfPages() is working. Failures in delivery are logged and
 * kept as a reason, whereas exceptions from drawing pass through, with scope objects restoring the
 * state behind them.
 */
#include "platform/kit/NSPrintOperation.h"

#include "platform/dps/DPSPostScriptContext.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSView.h"
#include "platform/kit/back/PrintSpooler.h"
#include "platform/kit/back/WindowServer.h"

#include <climits>
#include <cmath>

namespace {

// A view that claims more pages than this has lost count.
constexpr int kMaximumPages = 100000;

// The operation that is running: process-wide, single-threaded by design.
NSPrintOperation* g_currentOperation = nullptr;

// Saves the operation that was current and puts it back on destruction, so a job run from inside
// another leaves the outer one current again, even when an exception ends it.
class CurrentOperationScope {
public:
    explicit CurrentOperationScope(NSPrintOperation* operation) : _previous(g_currentOperation)
    {
        g_currentOperation = operation;
    }
    ~CurrentOperationScope() { g_currentOperation = _previous; }
    CurrentOperationScope(const CurrentOperationScope&) = delete;
    CurrentOperationScope& operator=(const CurrentOperationScope&) = delete;

private:
    NSPrintOperation* _previous;
};

// Page limits have no accessors in NSPrintInfo, so they are read straight from its dictionary.
int pageEntry(const NSPrintInfo& printInfo, const char* key, int fallback)
{
    Ref<NSNumber> page = ref_cast<NSNumber>(printInfo.dictionary()->objectForKey(key));
    return page ? page->intValue() : fallback;
}

bool isDisposition(const NSString* disposition, const char* name)
{
    return disposition && disposition->isEqualToString(name);
}

} // namespace

NSPrintOperation::NSPrintOperation(Ref<NSView> view, Ref<NSPrintInfo> printInfo, Ref<NSMutableData> data,
                                   int fileDescriptor)
    : _view(std::move(view)), _printInfo(std::move(printInfo)), _data(std::move(data)), _fileDescriptor(fileDescriptor)
{
    // The shared print info is picked when the operation is made; replacing the shared one later
    // doesn't affect this operation.
    if (!_printInfo)
        _printInfo = NSPrintInfo::sharedPrintInfo();
    // Panels start out on for jobs that follow the disposition and off for those that write to the
    // caller's data or descriptor.
    _showPanels = !writesForCaller();
}

NSPrintOperation::~NSPrintOperation() = default;

Ref<NSPrintOperation> NSPrintOperation::printOperationWithViewPrintInfo(NSView& view, NSPrintInfo* printInfo)
{
    return make<NSPrintOperation>(Ref<NSView>(&view), Ref<NSPrintInfo>(printInfo), nullptr);
}

Ref<NSPrintOperation> NSPrintOperation::PostScriptOperationWithViewPrintInfoToData(NSView& view,
                                                                                  NSPrintInfo* printInfo,
                                                                                  Ref<NSMutableData> data)
{
    // Without a data object writesForCaller() would be false, and the job would go to the printer
    // instead.
    if (!data)
        data = NSMutableData::data();
    return make<NSPrintOperation>(Ref<NSView>(&view), Ref<NSPrintInfo>(printInfo), std::move(data));
}

Ref<NSPrintOperation> NSPrintOperation::PostScriptOperationWithViewPrintInfoToFileDescriptor(NSView& view,
                                                                                            NSPrintInfo* printInfo,
                                                                                            int fileDescriptor)
{
    // A negative descriptor means "none" inside the operation, so accepting one would turn this
    // into an ordinary print job.
    if (fileDescriptor < 0)
        NSException::raise(NSInvalidArgumentException, "NSPrintOperation: no file to write the PostScript to");
    return make<NSPrintOperation>(Ref<NSView>(&view), Ref<NSPrintInfo>(printInfo), nullptr, fileDescriptor);
}

NSPrintOperation* NSPrintOperation::currentOperation()
{
    return g_currentOperation;
}

void NSPrintOperation::setFontResources(Ref<DPSFontResources> resources)
{
    _fontResources = std::move(resources);
}

DPSContext* NSPrintOperation::context() const
{
    return _context.get();
}

bool NSPrintOperation::runOperation()
{
    // The global holds a plain pointer, and drawing runs the view's code, which may drop the last
    // outside reference. Declared before the scope, this reference is released after the scope has
    // restored the global.
    Ref<NSPrintOperation> keepAlive(this);
    CurrentOperationScope current(this);
    _failureReason.clear();
    if (_showPanels && !WindowServer::sharedServer().runPrintPanel(*_printInfo))
        return false;
    // Read after the panel, which is given the print info and may have changed it.
    if (!writesForCaller() && isDisposition(_printInfo->jobDisposition().get(), NSPrintCancelJob))
        return false;
    Ref<NSData> postScript = postScriptOfPages();
    // The test must come first: for a descriptor job postScript is nil and can't be dereferenced.
    return writesForCaller() ? true : doJob(*postScript);
}

Ref<NSData> NSPrintOperation::postScriptOfPages()
{
    // Drops the context on every way out, exceptions included, so context() is nil again after the
    // run. The return value is computed before this happens.
    struct ContextReset {
        Ref<DPSPostScriptContext>& context;
        ~ContextReset() { context = nullptr; }
    } reset {_context};
    _context = make<DPSPostScriptContext>();
    _context->setTitle(_jobTitle);
    _context->setFontResources(_fontResources ? _fontResources : WindowServer::sharedServer().fontResources());
    if (_fileDescriptor >= 0)
        _context->spoolPages();

    int first = std::max(pageEntry(*_printInfo, NSPrintFirstPage, 1), 1);
    int last = pageEntry(*_printInfo, NSPrintLastPage, INT_MAX);
    // Seeds for the view to overwrite; a bound it leaves alone keeps the print info's first page
    // or no upper limit. With entries 3 to 5 and a view claiming 1 to 4, pages 3 and 4 are
    // printed.
    int viewFirst = first;
    int viewLast = INT_MAX;
    if (!_view->knowsPagesFirstLast(viewFirst, viewLast)) {
        // A view that does not paginate prints its bounds on one page.
        printPage(_view->bounds());
        return endDocument();
    }
    first = std::max(first, viewFirst);
    last = std::min(last, viewLast);
    // Testing last >= first beforehand keeps the subtraction in range, as first is at least 1. For
    // first 1 and last INT_MAX, last becomes 100000.
    if (last >= first && last - first >= kMaximumPages) {
        NSLog("The view claims more than %d pages; only that many are printed", kMaximumPages);
        last = first + kMaximumPages - 1;
    }
    if (last >= first)
        _context->setExpectedPageCount(last - first + 1);
    bool descending = _pageOrder == NSDescendingPageOrder;
    for (int index = 0; first + index <= last && index < kMaximumPages; ++index) {
        int page = descending ? last - index : first + index;
        NSRect rect = _view->rectForPage(page);
        // An empty rectangle ends the job rather than skipping one page, which lets a view that
        // gave no real last page stop the loop.
        if (NSIsEmptyRect(rect))
            break;
        printPage(rect);
    }
    return endDocument();
}

// Answers nil for a descriptor, the caller's data when there is one, and otherwise a new document.
// The descriptor is tested first.
Ref<NSData> NSPrintOperation::endDocument()
{
    if (_fileDescriptor >= 0) {
        _context->endDocumentWritingTo(_fileDescriptor);
        return nullptr;
    }
    if (!_data)
        return _context->endDocument();
    _context->endDocumentAppendingTo(*_data);
    return _data;
}

// Maps the rectangle so its lower left corner on paper is the origin. For a flipped view, y
// becomes origin.y + height - y: with origin.y 100 and height 50, the view's top at 100 lands at
// 50 and its bottom at 150 lands at 0. Clipping to the rectangle then keeps the view's drawing off
// the rest of the page.
void NSPrintOperation::printPage(NSRect rect)
{
    if (NSIsEmptyRect(rect))
        return;
    Ref<NSString> paperName = NSPrintInfo::paperNameForSize(rect.size);
    // The page is drawn upright on paper of its own size, so it is Portrait even when wider
    // than high: a Landscape label makes viewers and converters turn it sideways.
    _context->beginPage({rect.size, DPSPageOrientation::Portrait, paperName ? paperName->UTF8String() : std::string()});
    // The page shows the rectangle of the view's bounds, with the view's top at the top.
    if (_view->isFlipped())
        _context->concat({1, 0, 0, -1, -rect.origin.x, rect.origin.y + rect.size.height});
    else
        _context->translate(-rect.origin.x, -rect.origin.y);
    _context->newpath();
    _context->moveto(NSMinX(rect), NSMinY(rect));
    _context->lineto(NSMaxX(rect), NSMinY(rect));
    _context->lineto(NSMaxX(rect), NSMaxY(rect));
    _context->lineto(NSMinX(rect), NSMaxY(rect));
    _context->closepath();
    _context->clip();
    // In PostScript, clip leaves the current path in place; without this the view's first path
    // would be added to the clip rectangle.
    _context->newpath();
    _view->displayRectIgnoringOpacityInContext(rect, *_context);
    _context->endPage();
}

bool NSPrintOperation::fail(std::string reason)
{
    // Logged before the move, which empties the caller's string for further use.
    NSLog("%s", reason);
    _failureReason = std::move(reason);
    return false;
}

// Save and preview are handled by name; any other disposition, a missing one included, falls
// through to the spooler. Cancel has already been dealt with in runOperation().
bool NSPrintOperation::doJob(const NSData& postScript)
{
    Ref<NSString> disposition = _printInfo->jobDisposition();
    if (isDisposition(disposition.get(), NSPrintSaveJob)) {
        Ref<NSString> path = _printInfo->savePath();
        if (!path)
            return fail("The print job is to be saved, but no file is named");
        if (!postScript.writeToFile(*path, true))
            return fail(formatText("Couldn't save the print job to %@", path));
        return true;
    }
    if (isDisposition(disposition.get(), NSPrintPreviewJob))
        return fail("The print job was not shown: there is no previewer");
    Ref<NSString> printer = _printInfo->printerName();
    // The spooler gets the address of the failure reason, so this path doesn't go through fail().
    return ql::spoolPrintJob(postScript, printer ? printer->UTF8String() : std::string(), _printInfo->copies(),
                             &_failureReason);
}
