// NSImageRep: one representation of an image that draws itself into the current context, and
// the registry through which the kit finds the representation class for a file type or for
// image bytes. A representation class answers, by name, the class methods
// "imageUnfilteredFileTypes" (an NSArray of extensions), "canInitWithData:" and
// "imageRepWithData:", registered in its setUpClass; it is registered once at start-up:
//
//   NSImageRep::registerImageRepClass(NSEPSImageRep::staticClass());
#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"

#include <vector>

class NSArray;
class NSData;

class NSImageRep : public NSObject {
    QL_OBJECT(NSImageRep, NSObject)
public:
    ~NSImageRep() override;
    // The base answers no types, NO and nil.
    static void setUpClass(Class& record);

    // The registry: process-wide, single-threaded by design. A class registers once.
    static void registerImageRepClass(Class* repClass);
    static void unregisterImageRepClass(Class* repClass);
    static const std::vector<Class*>& registeredImageRepClasses();
    // The most recently registered class whose types hold the type exactly; nullptr when none.
    static Class* imageRepClassForFileType(const NSString& type);
    // The most recently registered class that can read the bytes; nullptr when none.
    static Class* imageRepClassForData(const NSData& data);
    // A class's answers to its class methods.
    static Ref<NSArray> imageUnfilteredFileTypesOfClass(const Class& repClass);
    static Ref<NSArray> imageUnfilteredPasteboardTypesOfClass(const Class& repClass);
    // The most recently registered class that reads the pasteboard type; nullptr when none.
    static Class* imageRepClassForPasteboardType(const std::string& type);
    static bool canClassInitWithData(const Class& repClass, const NSData& data);
    static Ref<NSImageRep> imageRepOfClassWithData(const Class& repClass, const Ref<NSData>& data);

    // The size it draws at, in points.
    NSSize size() const { return _size; }
    void setSize(NSSize size) { _size = size; }
    int pixelsWide() const { return _pixelsWide; }
    int pixelsHigh() const { return _pixelsHigh; }
    int bitsPerSample() const { return _bitsPerSample; }
    bool hasAlpha() const { return _hasAlpha; }
    const Ref<NSString>& colorSpaceName() const { return _colorSpaceName; }

    // Draws at the origin at its size into the current context; NO when it cannot draw. The
    // base draws nothing.
    virtual bool draw();
    bool drawAtPoint(NSPoint point);
    // Scaled into the rectangle; NO for an empty rectangle or size.
    bool drawInRect(NSRect rect);

protected:
    NSImageRep();
    NSImageRep(const NSImageRep& other);

    void setPixelsWide(int pixels) { _pixelsWide = pixels; }
    void setPixelsHigh(int pixels) { _pixelsHigh = pixels; }
    void setBitsPerSample(int bits) { _bitsPerSample = bits; }
    void setAlpha(bool hasAlpha) { _hasAlpha = hasAlpha; }
    void setColorSpaceName(Ref<NSString> name) { _colorSpaceName = std::move(name); }

private:
    NSSize _size;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    int _bitsPerSample = 0;
    bool _hasAlpha = false;
    Ref<NSString> _colorSpaceName;
};
