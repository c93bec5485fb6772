/*
 * Keeps the registry of reader classes and supplies the defaults that concrete readers build on. A
 * file type is resolved by asking each registered class for its list through a class selector,
 * newest registration first. Getters without a sensible default raise an exception naming the
 * class, while row and pixel sizes are derived from those getters.
 */
#include "engine/images/QLImageReader.h"

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reader classes in registration order. Process-wide and single-threaded by design.
std::vector<Class*>& readerRegistry()
{
    static std::vector<Class*> registry;
    return registry;
}

// Only A to Z change, independent of locale; the bytes of multi-byte UTF-8 characters pass through
// untouched.
std::string asciiLowercase(std::string text)
{
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return text;
}

// Being noreturn lets value-returning callers end without a return statement.
[[noreturn]] void raiseNotConcrete(const Ref<NSString>& className, const char* method)
{
    NSException::raiseFormat(NSGenericException, "Class %@ does not have a concrete implementation of %@", className,
                             method);
}

}

QLImageReader::QLImageReader() = default;

QLImageReader::~QLImageReader() = default;

void QLImageReader::setUpClass(Class& record)
{
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void. The record is captured by reference and must outlive the method.
    record.addClassMethod(SEL("imageUnfilteredFileTypes"), [&record](std::span<const Value>) -> Value {
        raiseNotConcrete(record.className(), "imageUnfilteredFileTypes");
    });
    record.addClassMethod(SEL("isMultiplePage"), [](std::span<const Value>) { return Value::ofBool(false); });
}

void QLImageReader::registerImageReaderClass(Class* readerClass)
{
    readerRegistry().push_back(readerClass);
}

Class* QLImageReader::imageReaderForFileType(const NSString& type)
{
    return registeredFileType(type).first;
}

// File extensions are written in any case ("JPEG", "Tif"): types match without regard to ASCII
// case.
std::pair<Class*, Ref<NSString>> QLImageReader::registeredFileType(const NSString& type)
{
    std::string wanted = asciiLowercase(type.UTF8String());
    const std::vector<Class*>& registry = readerRegistry();
    // Walked backwards, so when two classes list the same type, the one registered later is
    // chosen.
    for (auto reader = registry.rbegin(); reader != registry.rend(); ++reader) {
        Ref<NSArray> types = imageUnfilteredFileTypesOfClass(**reader);
        if (!types)
            continue;
        for (const Ref<NSObject>& listed : *types) {
            auto* listedType = dynamic_cast<const NSString*>(listed.get());
            // Returns the reader's own spelling, not the caller's. For "GIF" against a list of
            // "gif", "GIF", the first entry already matches after lowercasing, so the result is
            // "gif".
            if (listedType && asciiLowercase(listedType->UTF8String()) == wanted)
                return {*reader, Ref<NSString>(const_cast<NSString*>(listedType))};
        }
    }
    return {nullptr, nullptr};
}

Ref<NSString> QLImageReader::readerFileTypeForFileType(const NSString& type)
{
    return registeredFileType(type).second;
}

// Lists are joined as they are: spellings that differ in case, and types named by several readers,
// all appear.
Ref<NSArray> QLImageReader::allFileTypes()
{
    Ref<NSMutableArray> types = NSMutableArray::array();
    const std::vector<Class*>& registry = readerRegistry();
    for (auto reader = registry.rbegin(); reader != registry.rend(); ++reader) {
        if (Ref<NSArray> readerTypes = imageUnfilteredFileTypesOfClass(**reader))
            types->addObjectsFromArray(*readerTypes);
    }
    return types;
}

Ref<NSArray> QLImageReader::imageUnfilteredFileTypesOfClass(const Class& readerClass)
{
    // Sent as a class selector, so the answer comes from the given class and not from this base.
    return ref_cast<NSArray>(readerClass.performClassSelector(SEL("imageUnfilteredFileTypes")).objectValue());
}

bool QLImageReader::isMultiplePageClass(const Class& readerClass)
{
    return readerClass.performClassSelector(SEL("isMultiplePage")).boolValue();
}

// Does nothing by default; a concrete reader takes its bytes by overriding it.
void QLImageReader::initWithData(const Ref<NSData>&)
{
}

void QLImageReader::raiseAbstract(const char* method) const
{
    raiseNotConcrete(className(), method);
}

int QLImageReader::bitsPerSample()
{
    raiseAbstract("bitsPerSample");
}

int QLImageReader::samplesPerPixel()
{
    raiseAbstract("samplesPerPixel");
}

int QLImageReader::pixelsWide()
{
    raiseAbstract("pixelsWide");
}

int QLImageReader::pixelsHigh()
{
    raiseAbstract("pixelsHigh");
}

bool QLImageReader::isColor()
{
    raiseAbstract("isColor");
}

Ref<NSData> QLImageReader::bitmapData()
{
    raiseAbstract("bitmapData");
}

Ref<NSData> QLImageReader::colorMap()
{
    raiseAbstract("colorMap");
}

int QLImageReader::bitsPerPixel()
{
    return bitsPerSample() * samplesPerPixel();
}

NSUInteger QLImageReader::bytesPerRow()
{
    int width = pixelsWide();
    int bitsPerPixelValue = bitsPerPixel();
    // Zero tells callers there is no row to read; eightBitPixels treats it as data cut short.
    if (width <= 0 || bitsPerPixelValue <= 0)
        return 0;
    // Widened before multiplying, as the product could overflow an int. Ten pixels of 1 bit give
    // (10 + 7) / 8 = 2 bytes.
    std::uint64_t bits = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixelValue);
    return static_cast<NSUInteger>((bits + 7) / 8);
}

// Fits readers whose pixels hold the colour itself. A reader with an indexed mode must override
// it, as QLGIFReader does: its pixels then have one sample but its colours still three.
int QLImageReader::samplesPerColor()
{
    return samplesPerPixel();
}

bool QLImageReader::usesIndexedColor()
{
    return false;
}

// The request is ignored by default, so callers must ask usesIndexedColor afterwards for the
// actual mode.
void QLImageReader::setUsesIndexedColor(bool)
{
}

Ref<NSString> QLImageReader::imageName() const
{
    // The placeholder keeps log lines readable for a reader made directly from bytes, with no name
    // set.
    return _imageName ? _imageName : NSString::stringWithUTF8String("(data)");
}

void QLImageReader::logWarning(std::string_view message) const
{
    NSLog("Warning reading %@ : %s\n", imageName(), message);
}

Ref<NSArray> QLImageReader::fileTypeList(std::initializer_list<const char*> types)
{
    Ref<NSMutableArray> list = NSMutableArray::array();
    // The order is kept, and it decides which spelling registeredFileType returns.
    for (const char* type : types)
        list->addObject(NSString::stringWithUTF8String(type));
    return list;
}
