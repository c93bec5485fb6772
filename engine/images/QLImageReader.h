// QLImageReader: the abstract decoder of image bytes into one bitmap: one interleaved plane, rows
// top to bottom packed without gaps, no alpha. Concrete readers register by file type; the
// registry finds the reader for an image's type.
//
// A concrete reader subclasses it, overrides initWithData and the abstract getters, registers
// the class method "imageUnfilteredFileTypes" (an NSArray of extensions) in its setUpClass and
// is registered once at start-up:
//
//   QLImageReader::registerImageReaderClass(QLJPEGReader::staticClass());
#pragma once

#include "platform/foundation/Export.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <initializer_list>
#include <string_view>
#include <utility>

class QL_EXPORT QLImageReader : public NSObject {
    QL_OBJECT(QLImageReader, NSObject)
protected:
    QLImageReader();
    QLImageReader(const QLImageReader&) = default;

public:
    ~QLImageReader() override;
    // Registers the class methods "imageUnfilteredFileTypes" (raises here) and "isMultiplePage" (NO).
    static void setUpClass(Class& record);

    // The registry: process-wide, single-threaded by design.
    static void registerImageReaderClass(Class* readerClass);
    // The most recently registered class one of whose types is the type without regard to case;
    // nullptr when none.
    static Class* imageReaderForFileType(const NSString& type);
    // The type as that class lists it ("JPEG" gives "jpeg"); nil when no class reads the type.
    static Ref<NSString> readerFileTypeForFileType(const NSString& type);
    // The types of all registered readers, most recently registered reader first.
    static Ref<NSArray> allFileTypes();
    // A reader class's answers to its class methods.
    static Ref<NSArray> imageUnfilteredFileTypesOfClass(const Class& readerClass);
    static bool isMultiplePageClass(const Class& readerClass);

    // Keeps what the reader needs of the bytes; the base keeps nothing. Failures raise.
    virtual void initWithData(const Ref<NSData>& data);

    // Abstract: the base raises "Class %@ does not have a concrete implementation of %@".
    virtual int bitsPerSample();
    virtual int samplesPerPixel();
    virtual int pixelsWide();
    virtual int pixelsHigh();
    virtual bool isColor();
    // bytesPerRow × pixelsHigh bytes.
    virtual Ref<NSData> bitmapData();
    // RGB triples for indexed pixels.
    virtual Ref<NSData> colorMap();

    int bitsPerPixel();
    // (pixelsWide × bitsPerPixel + 7) / 8, computed without overflow.
    NSUInteger bytesPerRow();
    virtual int samplesPerColor();
    virtual bool usesIndexedColor();
    // Ignored unless a reader supports indexed colour.
    virtual void setUsesIndexedColor(bool usesIndexedColor);

    // The picture's name in the readers' warnings; QLImageData gives its own before initWithData.
    void setImageName(Ref<NSString> name) { _imageName = std::move(name); }
    // "(data)" until a name is given.
    Ref<NSString> imageName() const;

protected:
    [[noreturn]] void raiseAbstract(const char* method) const;
    // The answer of a concrete reader's "imageUnfilteredFileTypes".
    static Ref<NSArray> fileTypeList(std::initializer_list<const char*> types);
    // Logs a recoverable problem with the picture: "Warning reading <name> : <message>".
    void logWarning(std::string_view message) const;

private:
    static std::pair<Class*, Ref<NSString>> registeredFileType(const NSString& type);

    Ref<NSString> _imageName;
};
