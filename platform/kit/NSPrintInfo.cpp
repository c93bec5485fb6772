/*
 * Keeps print settings as entries of one mutable dictionary, with typed accessors that box values
 * on the way in and unbox them on the way out. The constructor fills in defaults, and the
 * factories and the copy start from it before overriding or replacing entries. Because the
 * dictionary is also handed out for direct changes, getters can't rely on the setters having run,
 * so several fall back or clamp when reading. A small paper table translates between names and
 * sizes in points, and a shared instance made on demand serves callers that bring none.
 */
#include "platform/kit/NSPrintInfo.h"

#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSValue.h"

#include <algorithm>
#include <cmath>

namespace {

struct Paper {
    const char* name;
    float width;
    float height;
};

// Portrait sizes in points.
constexpr Paper kPapers[] = {
    {"Letter", 612, 792}, {"Legal", 612, 1008}, {"Tabloid", 792, 1224}, {"Executive", 522, 756},
    {"A3", 842, 1191},    {"A4", 595, 842},     {"A5", 420, 595},       {"B5", 499, 709},
};

constexpr float kDefaultMargin = 72;

// The print info jobs use by default: process-wide, single-threaded by design.
Ref<NSPrintInfo> g_sharedPrintInfo;

// Callers that unbox the result test it first, since an entry can be absent.
template <class T>
Ref<T> entry(const NSDictionary& dictionary, const char* key)
{
    return ref_cast<T>(dictionary.objectForKey(key));
}

} // namespace

NSPrintInfo::NSPrintInfo() : _dictionary(NSMutableDictionary::dictionary())
{
    // Stores the paper size as well, since Letter is in the table: 612 by 792.
    setPaperName(*NSString::stringWithUTF8String("Letter"));
    setOrientation(NSPortraitOrientation);
    for (const char* key : {NSPrintLeftMargin, NSPrintRightMargin, NSPrintTopMargin, NSPrintBottomMargin})
        setFloatEntry(key, kDefaultMargin);
    setJobDisposition(*NSString::stringWithUTF8String(NSPrintSpoolJob));
    setCopies(1);
}

NSPrintInfo::~NSPrintInfo() = default;

Ref<NSPrintInfo> NSPrintInfo::sharedPrintInfo()
{
    // Made on first use, so setting the shared print info to nil makes the next call build a new
    // one with the defaults.
    if (!g_sharedPrintInfo)
        g_sharedPrintInfo = make<NSPrintInfo>();
    return g_sharedPrintInfo;
}

void NSPrintInfo::setSharedPrintInfo(Ref<NSPrintInfo> printInfo)
{
    g_sharedPrintInfo = std::move(printInfo);
}

Ref<NSPrintInfo> NSPrintInfo::printInfoWithDictionary(const NSDictionary* dictionary)
{
    Ref<NSPrintInfo> printInfo = make<NSPrintInfo>();
    if (!dictionary)
        return printInfo;
    // Entries go in as they are, past the setters: a copies entry of 0 is stored as 0, and
    // copies() raises it to 1 on reading. Keys the dictionary lacks keep their defaults.
    for (const Ref<NSObject>& key : *dictionary->allKeys())
        printInfo->_dictionary->setObjectForKey(dictionary->objectForKey(key.get()), key);
    return printInfo;
}

NSSize NSPrintInfo::sizeForPaperName(const NSString& name)
{
    for (const Paper& paper : kPapers)
        if (name.isEqualToString(paper.name))
            return NSMakeSize(paper.width, paper.height);
    return NSZeroSize;
}

Ref<NSString> NSPrintInfo::paperNameForSize(NSSize size)
{
    // The tolerance absorbs rounded sizes: 841.7 by 595.2 misses A4 upright (595 by 842) but
    // matches it turned, being 0.3 and 0.2 off, so the answer is "A4".
    auto near = [](float a, float b) { return std::fabs(a - b) <= 0.5f; };
    for (const Paper& paper : kPapers) {
        if ((near(size.width, paper.width) && near(size.height, paper.height))
            || (near(size.width, paper.height) && near(size.height, paper.width)))
            return NSString::stringWithUTF8String(paper.name);
    }
    return nullptr;
}

Ref<NSString> NSPrintInfo::paperName() const
{
    return entry<NSString>(*_dictionary, NSPrintPaperName);
}

void NSPrintInfo::setPaperName(const NSString& name)
{
    _dictionary->setObjectForKey(copyObject(name), NSPrintPaperName);
    // An unknown name gives a zero width, and the size entry set before then stays.
    NSSize size = sizeForPaperName(name);
    if (size.width > 0)
        _dictionary->setObjectForKey(NSValue::valueWithSize(size), NSPrintPaperSize);
}

NSSize NSPrintInfo::paperSize() const
{
    Ref<NSValue> size = entry<NSValue>(*_dictionary, NSPrintPaperSize);
    return size ? size->sizeValue() : NSZeroSize;
}

void NSPrintInfo::setPaperSize(NSSize size)
{
    _dictionary->setObjectForKey(NSValue::valueWithSize(size), NSPrintPaperSize);
}

NSPrintingOrientation NSPrintInfo::orientation() const
{
    Ref<NSNumber> orientation = entry<NSNumber>(*_dictionary, NSPrintOrientation);
    // A missing entry, or a number other than the landscape one, reads as portrait.
    return orientation && orientation->intValue() == NSLandscapeOrientation ? NSLandscapeOrientation
                                                                            : NSPortraitOrientation;
}

void NSPrintInfo::setOrientation(NSPrintingOrientation orientation)
{
    _dictionary->setObjectForKey(NSNumber::numberWithInt(orientation), NSPrintOrientation);
}

// The fallback is for a missing number, not for zero: a margin stored as 0 comes back as 0, not
// 72.
float NSPrintInfo::floatEntry(const char* key, float fallback) const
{
    Ref<NSNumber> number = entry<NSNumber>(*_dictionary, key);
    return number ? number->floatValue() : fallback;
}

void NSPrintInfo::setFloatEntry(const char* key, float value)
{
    _dictionary->setObjectForKey(NSNumber::numberWithFloat(value), key);
}

float NSPrintInfo::leftMargin() const
{
    return floatEntry(NSPrintLeftMargin, kDefaultMargin);
}

void NSPrintInfo::setLeftMargin(float margin)
{
    setFloatEntry(NSPrintLeftMargin, margin);
}

float NSPrintInfo::rightMargin() const
{
    return floatEntry(NSPrintRightMargin, kDefaultMargin);
}

void NSPrintInfo::setRightMargin(float margin)
{
    setFloatEntry(NSPrintRightMargin, margin);
}

float NSPrintInfo::topMargin() const
{
    return floatEntry(NSPrintTopMargin, kDefaultMargin);
}

void NSPrintInfo::setTopMargin(float margin)
{
    setFloatEntry(NSPrintTopMargin, margin);
}

float NSPrintInfo::bottomMargin() const
{
    return floatEntry(NSPrintBottomMargin, kDefaultMargin);
}

void NSPrintInfo::setBottomMargin(float margin)
{
    setFloatEntry(NSPrintBottomMargin, margin);
}

Ref<NSString> NSPrintInfo::jobDisposition() const
{
    return entry<NSString>(*_dictionary, NSPrintJobDisposition);
}

// The name isn't checked here. NSPrintOperation spools a job whose disposition it doesn't
// recognise.
void NSPrintInfo::setJobDisposition(const NSString& disposition)
{
    _dictionary->setObjectForKey(copyObject(disposition), NSPrintJobDisposition);
}

Ref<NSString> NSPrintInfo::savePath() const
{
    return entry<NSString>(*_dictionary, NSPrintSavePath);
}

void NSPrintInfo::setSavePath(const NSString* path)
{
    // Nil takes the entry out, so savePath() answers nil again; a save job run in that state fails
    // in NSPrintOperation.
    if (!path) {
        _dictionary->removeObjectForKey(NSPrintSavePath);
        return;
    }
    _dictionary->setObjectForKey(copyObject(*path), NSPrintSavePath);
}

Ref<NSString> NSPrintInfo::printerName() const
{
    return entry<NSString>(*_dictionary, NSPrintPrinterName);
}

void NSPrintInfo::setPrinterName(const NSString* name)
{
    // With the entry gone, NSPrintOperation hands the spooler an empty printer name.
    if (!name) {
        _dictionary->removeObjectForKey(NSPrintPrinterName);
        return;
    }
    _dictionary->setObjectForKey(copyObject(*name), NSPrintPrinterName);
}

int NSPrintInfo::copies() const
{
    Ref<NSNumber> copies = entry<NSNumber>(*_dictionary, NSPrintCopies);
    // Clamped here as well as in setCopies(), because a number can reach the dictionary without
    // the setter: a raw -3 reads as 1.
    return copies ? std::max(copies->intValue(), 1) : 1;
}

void NSPrintInfo::setCopies(int copies)
{
    _dictionary->setObjectForKey(NSNumber::numberWithInt(std::max(copies, 1)), NSPrintCopies);
}

Ref<NSObject> NSPrintInfo::copyWithZone() const
{
    // The copy constructor would leave both objects sharing one dictionary. Here the defaults are
    // replaced whole, so an entry removed from the original is absent from the copy too.
    Ref<NSPrintInfo> copy = make<NSPrintInfo>();
    copy->_dictionary = NSMutableDictionary::dictionaryWithDictionary(*_dictionary);
    return copy;
}
