/*
 * Lets a view take drops simply by implementing accept methods: the methods it responds to decide
 * both which drag types it registers and where the dropped data goes. Registration asks the view
 * for its types; at the drop the same list is asked for again, one type on the pasteboard is
 * picked from it, and the payload is sent to a matching acceptor. Files are handled one by one by
 * extension, other types by a fixed table and then by a selector built from the type's name.
 */
#include "designer/widgets/NSView+QLViewDrag.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSView.h"

#include <algorithm>

namespace ql {

namespace {

// Each acceptor takes two arguments, the payload and the dragging info, and is looked up at run
// time, so a view opts in by implementing it and needs no common base class.
const SEL acceptFilename("acceptFilename:fromDraggingInfo:");
const SEL acceptPSData("acceptPSData:fromDraggingInfo:");
const SEL acceptImagePath("acceptImagePath:fromDraggingInfo:");
const SEL acceptNSImage("acceptNSImage:fromDraggingInfo:");
const SEL acceptRTFData("acceptRTFData:fromDraggingInfo:");
const SEL acceptAsciiString("acceptAsciiString:fromDraggingInfo:");
const SEL acceptNSColor("acceptNSColor:fromDraggingInfo:");

void send(NSView& view, SEL selector, Ref<NSObject> payload, NSDraggingInfo& info)
{
    view.performSelector(selector, payload, Ref<NSObject>(&info));
}

// Lowercasing lets "EPS" match "eps" in the comparisons below. The lambda takes an unsigned char
// because tolower is undefined for negative values, which a plain char can hold for bytes outside
// ASCII.
std::string lowercaseExtension(const NSString& path)
{
    std::string extension = path.pathExtension()->UTF8String();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

// Null data or data the class cannot read gives a null image, and the callers pass that on, so an
// image acceptor must be ready for a null payload.
Ref<NSImage> imageWithData(const Ref<NSData>& data, Class& repClass)
{
    Ref<NSImageRep> rep = data ? NSImageRep::imageRepOfClassWithData(repClass, data) : nullptr;
    if (!rep)
        return nullptr;
    Ref<NSImage> image = make<NSImage>(rep->size());
    image->addRepresentation(rep);
    return image;
}

// One dropped file, to the first acceptor that takes its kind; NO when none does.
bool dispatchFile(NSView& view, const Ref<NSString>& path, NSDraggingInfo& info)
{
    std::string extension = lowercaseExtension(*path);
    Class* repClass = NSImageRep::imageRepClassForFileType(*path->pathExtension());
    // The order of the tests sets the priority. An "eps" file goes as data to a PostScript
    // acceptor even if the view also takes images; an image file goes as a path before it is
    // loaded as an image; the plain filename acceptor comes last and takes whatever the earlier
    // tests left, such as an "rtf" file in a view without an RTF acceptor.
    if (extension == "eps" && view.respondsToSelector(acceptPSData)) {
        send(view, acceptPSData, NSData::dataWithContentsOfFile(path->UTF8String()), info);
    } else if (repClass && view.respondsToSelector(acceptImagePath)) {
        send(view, acceptImagePath, path, info);
    } else if (repClass && view.respondsToSelector(acceptNSImage)) {
        send(view, acceptNSImage, imageWithData(NSData::dataWithContentsOfFile(path->UTF8String()), *repClass), info);
    } else if ((extension == "rtf" || extension == "rtfd") && view.respondsToSelector(acceptRTFData)) {
        send(view, acceptRTFData, NSData::dataWithContentsOfFile(path->UTF8String()), info);
    } else if (view.respondsToSelector(acceptFilename)) {
        send(view, acceptFilename, path, info);
    } else {
        return false;
    }
    return true;
}

bool dispatchFiles(NSView& view, NSPasteboard& pasteboard, NSDraggingInfo& info)
{
    Ref<NSObject> list = pasteboard.propertyListForType(NSFilenamesPboardType);
    auto* paths = dynamic_cast<NSArray*>(list.get());
    if (!paths)
        return false;
    bool sent = false;
    for (const Ref<NSObject>& entry : *paths) {
        // The dispatch stands left of the || so that it runs for every file; the other way round,
        // the first success would stop the later files from being sent.
        if (Ref<NSString> path = ref_cast<NSString>(entry))
            sent = dispatchFile(view, path, info) || sent;
    }
    return sent;
}

bool dispatchWellKnown(NSView& view, const std::string& type, NSPasteboard& pasteboard, NSDraggingInfo& info)
{
    // PostScript is tested before images, so a view with both acceptors gets the raw data even if
    // an image class also claims the type.
    Class* imageClass = NSImageRep::imageRepClassForPasteboardType(type);
    if (type == NSPostScriptPboardType && view.respondsToSelector(acceptPSData))
        send(view, acceptPSData, pasteboard.dataForType(type), info);
    else if (imageClass && view.respondsToSelector(acceptNSImage))
        send(view, acceptNSImage, imageWithData(pasteboard.dataForType(type), *imageClass), info);
    else if (type == NSRTFPboardType && view.respondsToSelector(acceptRTFData))
        send(view, acceptRTFData, pasteboard.dataForType(type), info);
    else if (type == NSStringPboardType && view.respondsToSelector(acceptAsciiString))
        send(view, acceptAsciiString, pasteboard.stringForType(type), info);
    else if (type == NSColorPboardType && view.respondsToSelector(acceptNSColor))
        send(view, acceptNSColor, NSColor::colorFromPasteboard(pasteboard), info);
    else
        return false;
    return true;
}

// "accept" + T + "Data:fromDraggingInfo:", else "accept" + T + "Pasteboard:fromDraggingInfo:".
bool dispatchByName(NSView& view, const std::string& type, NSPasteboard& pasteboard, NSDraggingInfo& info)
{
    // The selector is assembled from the type itself: a type "Foo" looks for
    // "acceptFooData:fromDraggingInfo:". A view can thus take a type of its own without any change
    // here, provided its supportedDragTypes lists it.
    SEL dataAcceptor("accept" + type + "Data:fromDraggingInfo:");
    if (view.respondsToSelector(dataAcceptor)) {
        send(view, dataAcceptor, pasteboard.dataForType(type), info);
        return true;
    }
    // This second form hands over the pasteboard itself, for views that want to read it in their
    // own way.
    SEL pasteboardAcceptor("accept" + type + "Pasteboard:fromDraggingInfo:");
    if (view.respondsToSelector(pasteboardAcceptor)) {
        send(view, pasteboardAcceptor, Ref<NSObject>(&pasteboard), info);
        return true;
    }
    return false;
}

} // namespace

Ref<NSArray> acceptorDragTypes(NSView& view)
{
    // The order matters beyond registration: the drop takes the first type in this list that the
    // pasteboard offers, so a drag carrying both filenames and a string arrives as files when the
    // view accepts both.
    Ref<NSMutableArray> types = NSMutableArray::array();
    auto add = [&types](const std::string& type) { types->addObject(NSString::stringWithUTF8String(type)); };
    if (view.respondsToSelector(acceptFilename))
        add(NSFilenamesPboardType);
    if (view.respondsToSelector(acceptPSData))
        add(NSPostScriptPboardType);
    if (view.respondsToSelector(acceptImagePath) || view.respondsToSelector(acceptNSImage)) {
        for (const std::string& type : NSImage::imagePasteboardTypes())
            add(type);
    }
    if (view.respondsToSelector(acceptRTFData))
        add(NSRTFPboardType);
    if (view.respondsToSelector(acceptAsciiString))
        add(NSStringPboardType);
    if (view.respondsToSelector(acceptNSColor))
        add(NSColorPboardType);
    return types;
}

std::vector<std::string> supportedDragTypes(NSView& view)
{
    // Going through the selector rather than calling acceptorDragTypes lets a view class override
    // the list. An answer that is not an array gives an empty list, and entries that are not
    // strings are dropped.
    Ref<NSObject> answer = view.performSelector(SEL("supportedDragTypes")).objectValue();
    std::vector<std::string> types;
    if (auto* list = dynamic_cast<NSArray*>(answer.get())) {
        for (const Ref<NSObject>& type : *list) {
            if (auto* name = dynamic_cast<NSString*>(type.get()))
                types.push_back(name->UTF8String());
        }
    }
    return types;
}

void registerSupportedTypes(NSView& view)
{
    view.registerForDraggedTypes(supportedDragTypes(view));
}

bool concludeDragOperation(NSView& view, NSDraggingInfo& info)
{
    const Ref<NSPasteboard>& pasteboard = info.draggingPasteboard();
    if (!pasteboard)
        return false;
    // An empty type means the pasteboard has nothing from the view's list, and the drop is then
    // left undelivered.
    std::string type = pasteboard->availableTypeFromArray(supportedDragTypes(view));
    if (type.empty())
        return false;
    if (type == NSFilenamesPboardType)
        return dispatchFiles(view, *pasteboard, info);
    // The lookup by name runs only when the fixed table declines, so a well-known acceptor wins
    // over one built from the same type.
    return dispatchWellKnown(view, type, *pasteboard, info) || dispatchByName(view, type, *pasteboard, info);
}

// Installs the defaults on the view class record, where subclasses can override them by selector.
// The two dragging answers accept without looking at the drag, because only registered types reach
// the view.
void registerViewDragMethods(Class& viewRecord)
{
    viewRecord.addMethod("supportedDragTypes", +[](NSView& view) { return acceptorDragTypes(view); });
    viewRecord.addMethod("draggingEntered:", +[](NSView&, NSObject*) { return NSDragOperationGeneric; });
    viewRecord.addMethod("draggingUpdated:", +[](NSView&, NSObject*) { return NSDragOperationGeneric; });
    // Nothing is delivered at this stage; answering true is what makes the kit go on to
    // concludeDragOperation:, where the payload is sent.
    viewRecord.addMethod("performDragOperation:", +[](NSView&, NSObject*) { return true; });
    viewRecord.addMethod("concludeDragOperation:", +[](NSView& view, NSObject* info) {
        if (auto* draggingInfo = dynamic_cast<NSDraggingInfo*>(info))
            concludeDragOperation(view, *draggingInfo);
    });
}

} // namespace ql
