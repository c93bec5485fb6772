// NSPageLayout: the panel where the user picks the paper and the orientation of a print info.
// Subclasses add fields (margins) by extending what is read from and written to the print info.
#pragma once

#include "platform/kit/back/PanelServer.h"

#include "platform/foundation/NSObject.h"

class NSPrintInfo;

class NSPageLayout : public NSObject {
    QL_OBJECT(NSPageLayout, NSObject)
public:
    ~NSPageLayout() override;

    static Ref<NSPageLayout> pageLayout();

    // NSOKButton when the user accepted (the print info then holds the choice), else
    // NSCancelButton and the print info is unchanged.
    virtual int runModalWithPrintInfo(NSPrintInfo& printInfo);
    // With the shared print info.
    int runModal();
    NSPrintInfo* printInfo() const { return _printInfo; }

protected:
    NSPageLayout();
    NSPageLayout(const NSPageLayout&) = default;
    // The panel's fields from the print info, and back.
    virtual void readPrintInfo(PageLayoutRequest& panel);
    virtual void writePrintInfo(const PageLayoutRequest& panel);

private:
    NSPrintInfo* _printInfo = nullptr; // not retained: the caller's, during a run
};
