// NSPrintInfo: the settings of a print job, kept in a mutable dictionary under the keys below:
// paper name and size, orientation, margins, what to do with the job (spool it to a printer,
// save it, preview or cancel it), the save path, the printer, copies and page range.
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

inline constexpr const char* NSPrintPaperName = "NSPrintPaperName";
inline constexpr const char* NSPrintPaperSize = "NSPrintPaperSize";
inline constexpr const char* NSPrintOrientation = "NSPrintOrientation";
inline constexpr const char* NSPrintLeftMargin = "NSPrintLeftMargin";
inline constexpr const char* NSPrintRightMargin = "NSPrintRightMargin";
inline constexpr const char* NSPrintTopMargin = "NSPrintTopMargin";
inline constexpr const char* NSPrintBottomMargin = "NSPrintBottomMargin";
inline constexpr const char* NSPrintJobDisposition = "NSPrintJobDisposition";
inline constexpr const char* NSPrintSavePath = "NSPrintSavePath";
inline constexpr const char* NSPrintPrinterName = "NSPrintPrinterName";
inline constexpr const char* NSPrintCopies = "NSPrintCopies";
inline constexpr const char* NSPrintFirstPage = "NSPrintFirstPage";
inline constexpr const char* NSPrintLastPage = "NSPrintLastPage";

// Job dispositions.
inline constexpr const char* NSPrintSpoolJob = "NSPrintSpoolJob";
inline constexpr const char* NSPrintPreviewJob = "NSPrintPreviewJob";
inline constexpr const char* NSPrintSaveJob = "NSPrintSaveJob";
inline constexpr const char* NSPrintCancelJob = "NSPrintCancelJob";

enum NSPrintingOrientation : int { NSPortraitOrientation = 0, NSLandscapeOrientation = 1 };

class NSPrintInfo : public NSObject {
    QL_OBJECT(NSPrintInfo, NSObject)
public:
    ~NSPrintInfo() override;

    // The print info jobs use unless given another: Letter, portrait, margins of 72 points,
    // spooled to the default printer. Single-threaded by design.
    static Ref<NSPrintInfo> sharedPrintInfo();
    static void setSharedPrintInfo(Ref<NSPrintInfo> printInfo);
    // The defaults above, overridden by the entries of the dictionary.
    static Ref<NSPrintInfo> printInfoWithDictionary(const NSDictionary* dictionary);

    // Points of a paper name ("Letter", "A4", ...); the zero size for an unknown name.
    static NSSize sizeForPaperName(const NSString& name);
    // The name of a paper of that size either way round (within half a point); nil when none.
    static Ref<NSString> paperNameForSize(NSSize size);

    // The settings; changing them changes the print info.
    const Ref<NSMutableDictionary>& dictionary() const { return _dictionary; }

    Ref<NSString> paperName() const;
    // Sets the size too when the name is known.
    void setPaperName(const NSString& name);
    NSSize paperSize() const;
    void setPaperSize(NSSize size);
    // The orientation entry alone: the paper size is not turned.
    NSPrintingOrientation orientation() const;
    void setOrientation(NSPrintingOrientation orientation);
    float leftMargin() const;
    void setLeftMargin(float margin);
    float rightMargin() const;
    void setRightMargin(float margin);
    float topMargin() const;
    void setTopMargin(float margin);
    float bottomMargin() const;
    void setBottomMargin(float margin);
    Ref<NSString> jobDisposition() const;
    void setJobDisposition(const NSString& disposition);
    // nil when none is set.
    Ref<NSString> savePath() const;
    void setSavePath(const NSString* path);
    // The printer's name; nil for the system's default printer.
    Ref<NSString> printerName() const;
    void setPrinterName(const NSString* name);
    // At least 1.
    int copies() const;
    void setCopies(int copies);

    // A copy with a dictionary of its own.
    Ref<NSObject> copyWithZone() const override;

protected:
    NSPrintInfo();
    NSPrintInfo(const NSPrintInfo&) = default;

private:
    float floatEntry(const char* key, float fallback) const;
    void setFloatEntry(const char* key, float value);

    Ref<NSMutableDictionary> _dictionary;
};
