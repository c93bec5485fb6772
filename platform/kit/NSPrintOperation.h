// NSPrintOperation: one print job of a view: it asks the view for its pages (knowsPagesFirst
// last, rectForPage), draws each into a PostScript document kept in memory, each page on paper
// of its own rectangle's size, and then does what the print info's job disposition says:
// spools it to the system's printer, saves it to the save path, appends it to data the
// caller gave, or writes it to a file the caller opened. Only a job written to a file lets its
// pages leave memory as they are made (in a temporary file without a name, which nothing can
// leave behind).
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/dps/DPSPostScriptContext.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/kit/NSPrintInfo.h"
#include "platform/kit/NSView.h"

#include <string>
#include <string_view>

enum NSPrintingPageOrder : int {
    NSDescendingPageOrder = -1,
    NSSpecialPageOrder = 0,
    NSAscendingPageOrder = 1,
    NSUnknownPageOrder = 2,
};

class NSPrintOperation : public NSObject {
    QL_OBJECT(NSPrintOperation, NSObject)
public:
    ~NSPrintOperation() override;

    // A job of the view done as the print info (the shared one for nullptr) says; the panels
    // are shown.
    static Ref<NSPrintOperation> printOperationWithViewPrintInfo(NSView& view, NSPrintInfo* printInfo);
    // A job whose PostScript is appended to the data, whatever the job disposition; no panels.
    static Ref<NSPrintOperation> PostScriptOperationWithViewPrintInfoToData(NSView& view, NSPrintInfo* printInfo,
                                                                             Ref<NSMutableData> data);
    // A job whose PostScript is written to the open file descriptor, which stays open; no panels.
    // Each page leaves memory once drawn. A failed write raises NSFileHandleOperationException
    // with the reason.
    static Ref<NSPrintOperation> PostScriptOperationWithViewPrintInfoToFileDescriptor(NSView& view,
                                                                                       NSPrintInfo* printInfo,
                                                                                       int fileDescriptor);
    // The operation that is running; nullptr when none is.
    static NSPrintOperation* currentOperation();

    bool showPanels() const { return _showPanels; }
    void setShowPanels(bool showPanels) { _showPanels = showPanels; }
    NSPrintingPageOrder pageOrder() const { return _pageOrder; }
    // Descending runs the pages from last to first; any other order is ascending.
    void setPageOrder(NSPrintingPageOrder order) { _pageOrder = order; }
    const Ref<NSPrintInfo>& printInfo() const { return _printInfo; }
    NSView& view() const { return *_view; }
    // The title the document carries.
    void setJobTitle(std::string_view title) { _jobTitle = title; }
    // The fonts of the PostScript: the window server's unless set.
    void setFontResources(Ref<DPSFontResources> resources);
    // The context the pages draw into while the operation runs; nullptr otherwise.
    DPSContext* context() const;

    // Draws the pages and does the job. NO when the panel or the job was cancelled or when
    // saving or spooling failed (logged); an exception raised while drawing passes through.
    bool runOperation();
    // Why the last run failed, for the user; empty after a success or a cancel.
    const std::string& failureReason() const { return _failureReason; }

protected:
    NSPrintOperation(Ref<NSView> view, Ref<NSPrintInfo> printInfo, Ref<NSMutableData> data, int fileDescriptor = -1);
    NSPrintOperation(const NSPrintOperation&) = default;

private:
    Ref<NSData> postScriptOfPages();
    bool writesForCaller() const { return _data || _fileDescriptor >= 0; }
    // The finished document: appended to the operation's data or written to its file when it
    // has one (answering nil), else made.
    Ref<NSData> endDocument();
    void printPage(NSRect rect);
    bool doJob(const NSData& postScript);
    bool fail(std::string reason);

    Ref<NSView> _view;
    Ref<NSPrintInfo> _printInfo;
    Ref<NSMutableData> _data;
    int _fileDescriptor = -1;
    Ref<DPSFontResources> _fontResources;
    Ref<DPSPostScriptContext> _context;
    std::string _jobTitle;
    std::string _failureReason;
    bool _showPanels = true;
    NSPrintingPageOrder _pageOrder = NSAscendingPageOrder;
};
