/*
 * Keeps the list of representation classes and chooses among them, and places a representation's
 * drawing in the current context. Choosing walks the registry from the newest class back, asking
 * each by selector for its types or whether it can read the bytes. Drawing moves or scales the
 * coordinates inside a saved graphics state and then calls the virtual draw, whose answer is
 * passed back.
 */
#include "platform/kit/NSImageRep.h"

#include "platform/kit/NSPasteboard.h"

#include "platform/dps/PSOperators.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"

#include <algorithm>

namespace {

// Registered classes, oldest first: process-wide, single-threaded by design.
std::vector<Class*>& registry()
{
    static std::vector<Class*> classes;
    return classes;
}

// Ends a gsave when drawing raises.
class SavedState {
public:
    SavedState() { PSgsave(); }
    ~SavedState() { PSgrestore(); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};

} // namespace

NSImageRep::NSImageRep() = default;

NSImageRep::NSImageRep(const NSImageRep& other) = default;

NSImageRep::~NSImageRep() = default;

void NSImageRep::setUpClass(Class& record)
{
    // These are class methods looked up by name because the registry holds Class records, through
    // which a C++ static function of the subclass could not be reached.
    record.addClassMethod(SEL("imageUnfilteredFileTypes"),
                          [](std::span<const Value>) { return Value::ofObject(NSArray::array()); });
    record.addClassMethod(SEL("canInitWithData:"), [](std::span<const Value>) { return Value::ofBool(false); });
    record.addClassMethod(SEL("imageRepWithData:"), [](std::span<const Value>) { return Value::ofObject(nullptr); });
    record.addClassMethod(SEL("imageUnfilteredPasteboardTypes"),
                          [](std::span<const Value>) { return Value::ofObject(NSArray::array()); });
}

void NSImageRep::registerImageRepClass(Class* repClass)
{
    // Registering again does not move a class to the newest place. To raise its precedence,
    // unregister it first.
    if (!repClass || std::find(registry().begin(), registry().end(), repClass) != registry().end())
        return;
    registry().push_back(repClass);
}

void NSImageRep::unregisterImageRepClass(Class* repClass)
{
    // A class that is not registered is simply not found, and nothing changes.
    std::erase(registry(), repClass);
}

const std::vector<Class*>& NSImageRep::registeredImageRepClasses()
{
    return registry();
}

Class* NSImageRep::imageRepClassForFileType(const NSString& type)
{
    // Walking backwards lets a later class take over a type: if A and then B both list "tiff", B
    // is returned, and A again once B is unregistered.
    for (auto repClass = registry().rbegin(); repClass != registry().rend(); ++repClass) {
        Ref<NSArray> types = imageUnfilteredFileTypesOfClass(**repClass);
        if (types && types->containsObject(&type))
            return *repClass;
    }
    return nullptr;
}

Class* NSImageRep::imageRepClassForData(const NSData& data)
{
    for (auto repClass = registry().rbegin(); repClass != registry().rend(); ++repClass) {
        // Classes are asked in turn until one answers YES, so a class that accepts too much hides
        // those registered before it.
        if (canClassInitWithData(**repClass, data))
            return *repClass;
    }
    return nullptr;
}

Ref<NSArray> NSImageRep::imageUnfilteredFileTypesOfClass(const Class& repClass)
{
    // The answer may be nil, which is why callers test it before use.
    return ref_cast<NSArray>(repClass.performClassSelector(SEL("imageUnfilteredFileTypes")).objectValue());
}

Ref<NSArray> NSImageRep::imageUnfilteredPasteboardTypesOfClass(const Class& repClass)
{
    return ref_cast<NSArray>(repClass.performClassSelector(SEL("imageUnfilteredPasteboardTypes")).objectValue());
}

// TIFF is matched by file type only, so a class that lists "tiff" there need not repeat it among
// its pasteboard types. Other types are compared exactly with the pasteboard types of the classes.
Class* NSImageRep::imageRepClassForPasteboardType(const std::string& type)
{
    // TIFF is the window system's own picture type: the class that reads TIFF files reads it.
    if (type == NSTIFFPboardType)
        return imageRepClassForFileType(*NSString::stringWithUTF8String("tiff"));
    Ref<NSString> name = NSString::stringWithUTF8String(type);
    for (auto repClass = registry().rbegin(); repClass != registry().rend(); ++repClass) {
        Ref<NSArray> types = imageUnfilteredPasteboardTypesOfClass(**repClass);
        if (types && types->containsObject(name.get()))
            return *repClass;
    }
    return nullptr;
}

bool NSImageRep::canClassInitWithData(const Class& repClass, const NSData& data)
{
    // The const is cast away only to fit the argument into a Value; a class answering
    // "canInitWithData:" must treat the data as read-only.
    const Value arguments[] = {Value::ofObject(Ref<NSObject>(const_cast<NSData*>(&data)))};
    return repClass.performClassSelector(SEL("canInitWithData:"), arguments).boolValue();
}

Ref<NSImageRep> NSImageRep::imageRepOfClassWithData(const Class& repClass, const Ref<NSData>& data)
{
    const Value arguments[] = {Value::ofObject(data)};
    return ref_cast<NSImageRep>(repClass.performClassSelector(SEL("imageRepWithData:"), arguments).objectValue());
}

bool NSImageRep::draw()
{
    return false;
}

bool NSImageRep::drawAtPoint(NSPoint point)
{
    // Restores the coordinates on return, after draw has run, and also when draw raises.
    SavedState saved;
    PStranslate(point.x, point.y);
    return draw();
}

bool NSImageRep::drawInRect(NSRect rect)
{
    // The size is a divisor below, so zero must be turned away here; a negative one would mirror
    // the picture.
    if (NSIsEmptyRect(rect) || _size.width <= 0 || _size.height <= 0)
        return false;
    SavedState saved;
    // Translation comes before scaling so that the rectangle's origin is not scaled too. A 72 by
    // 36 representation in a 144 by 36 rectangle at (10, 20) is scaled by 2 and 1, and its far
    // corner lands at (154, 56).
    PStranslate(rect.origin.x, rect.origin.y);
    PSscale(rect.size.width / _size.width, rect.size.height / _size.height);
    return draw();
}
