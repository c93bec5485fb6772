// DrawView: cut, copy and paste on the general pasteboard, the font change, and the entry points
// of a services menu (which this platform does not have: nothing calls them but tests).
#include "designer/editor/DrawView.h"

#include "designer/editor/QLImageData+AppKit.h"

#include "engine/archive/QLArchiver.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLText.h"
#include "engine/report/QLRTFText.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSFontManager.h"
#include "platform/kit/NSImage.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPasteboard.h"
#include "platform/kit/NSWindow.h"

namespace {

bool hasFilename(const Ref<NSString>& name)
{
    return name && name->length() > 0;
}

} // namespace

// The archive's root is an array, even for a single shape, because addShapeData expects an array
// when it reads the data back.
Ref<NSData> DrawView::shapeDataForSelection()
{
    return make<QLArchiver>()->dataForObject(NSArray::arrayWithArray(*_selectedShapes).get());
}

// Offers the file name when the document has one, and the shapes when some are selected. With
// neither, the pasteboard is not touched and keeps its former contents.
void DrawView::copy(NSObject*)
{
    Ref<NSString> name = filename();
    bool selected = _selectedShapes->count() > 0;
    std::vector<std::string> types;
    if (hasFilename(name))
        types.push_back(NSFilenamesPboardType);
    if (selected)
        types.push_back(DrawPboardType);
    if (types.empty())
        return;
    Ref<NSPasteboard> pasteboard = NSPasteboard::generalPasteboard();
    // The types are declared together, before any data is set, because declaring clears what the
    // pasteboard held.
    pasteboard->declareTypes(types);
    if (hasFilename(name))
        pasteboard->setPropertyListForType(*NSArray::arrayWithObject(name), NSFilenamesPboardType);
    if (!selected)
        return;
    pasteboard->setDataForType(shapeDataForSelection(), DrawPboardType);
    // Copying starts a new series of pastes: the copied shape is the anchor and no pasted one is
    // known yet. addShapeData carries the series on.
    setAnchorShape(selectedShape());
    setSmartPastedShape(nullptr);
}

void DrawView::cut(NSObject* sender)
{
    // The copy must come first, as the deletion takes the selected shapes away. With them gone
    // there is no anchor for the next paste, so both marks are cleared.
    copy(sender);
    deleteSelection(sender);
    setAnchorShape(nullptr);
    setSmartPastedShape(nullptr);
}

void DrawView::paste(NSObject*)
{
    QLShape* container = firstSuperSelectedShapeThatAcceptsChildren();
    if (!container)
        return;
    Ref<NSPasteboard> pasteboard = NSPasteboard::generalPasteboard();
    // The program's own shapes win over a picture, and a picture over text. Shape data ends the
    // search even when addShapeData can use none of it.
    if (Ref<NSData> data = pasteboard->dataForType(DrawPboardType)) {
        addShapeData(data.get());
        return;
    }
    Ref<QLShape> shape = pastedImage(*pasteboard);
    if (!shape)
        shape = pastedText(*pasteboard, *container);
    if (!shape)
        return;
    // The shape is placed before it joins the container, so the undo group holds just the adding.
    shape->translateToPoint(NSZeroPoint);
    {
        QLUndoGroup group("Paste");
        container->addChild(shape);
    }
    selectShape(shape.get());
    sendToToolManager("setCurrentToolToSelectTool", nullptr);
    setNeedsDisplay(true);
}

void DrawView::addShapeData(NSData* data)
{
    QLShape* container = firstSuperSelectedShapeThatAcceptsChildren();
    Ref<NSArray> shapes = data ? ref_cast<NSArray>(readShapeData(*data, "Paste")) : nullptr;
    if (!container || !shapes)
        return;
    {
        QLUndoGroup group("Paste Shapes");
        addShapesToShapeWithCorrection(shapes.get(), container, true);
    }
    selectShapes(shapes.get());
    // The anchor trails one paste behind. After copying A, pasting B leaves A as the anchor and
    // remembers B; pasting again gives C, moves the anchor to B and remembers C.
    if (_smartPastedShape)
        setAnchorShape(_smartPastedShape.get());
    setSmartPastedShape(selectedShape());
    setNeedsDisplay(true);
}

// An image from the pasteboard's picture data, of its natural size; nil when there is none or
// the engine's readers cannot decode it (then an alert says so).
Ref<QLShape> DrawView::pastedImage(NSPasteboard& pasteboard)
{
    std::string type = pasteboard.availableTypeFromArray(NSImage::imagePasteboardTypes());
    Class* repClass = type.empty() ? nullptr : NSImageRep::imageRepClassForPasteboardType(type);
    // The pasteboard type leads to the representation class that reads it, and the first file type
    // of that class becomes the type of the image data.
    Ref<NSArray> fileTypes = repClass ? NSImageRep::imageUnfilteredFileTypesOfClass(*repClass) : nullptr;
    Ref<NSData> data = pasteboard.dataForType(type);
    if (!fileTypes || fileTypes->count() == 0 || !data)
        return nullptr;
    Ref<QLImageData> imageData = QLImageData::imageDataWithDataNameType(
        data, *NSString::stringWithUTF8String("Paste"), static_cast<NSString&>(*fileTypes->objectAtIndex(0)));
    std::string problem;
    if (!ql::isReadableImageData(*imageData, problem)) {
        NSRunAlertPanel("Paste", "Couldn't paste the picture: " + problem, "OK");
        return nullptr;
    }
    Ref<QLImage> image = make<QLImage>();
    image->setImageData(imageData);
    NSSize size = ql::imageRep(*imageData)->size();
    image->setWidth(size.width);
    image->setHeight(size.height);
    return image;
}

// A text of the pasteboard's RTF or plain string, sized to its text within the container.
Ref<QLShape> DrawView::pastedText(NSPasteboard& pasteboard, QLShape& container)
{
    Ref<NSAttributedString> string;
    // RTF carries formatting, so it is tried first. Plain text, in the tool's font, serves when
    // there is no RTF or it gives no string.
    if (Ref<NSData> rtf = pasteboard.dataForType(NSRTFPboardType))
        string = ql::attributedStringWithRTFData(*rtf);
    if (!string) {
        if (Ref<NSString> plain = pasteboard.stringForType(NSStringPboardType))
            string = textWithToolFont(*plain);
    }
    if (!string)
        return nullptr;
    Ref<QLText> shape = make<QLText>();
    shape->setAttributedString(string);
    // Both sizes-to-fit flags are on just for the sizeToFit call, which is given the container's
    // size. The finished text leaves with them off and keeps the size found here.
    shape->setWidthSizesToFit(true);
    shape->setHeightSizesToFit(true);
    shape->setWidthGrowthDirection(1);
    shape->setHeightGrowthDirection(1);
    shape->sizeToFit(container.bounds().size);
    shape->setWidthSizesToFit(false);
    shape->setHeightSizesToFit(false);
    shape->setWidthGrowthDirection(3);
    shape->setHeightGrowthDirection(3);
    return shape;
}

void DrawView::changeFont(NSObject* sender)
{
    auto* manager = dynamic_cast<NSFontManager*>(sender);
    // The font manager applies its change to Helvetica 12, and that one result goes to each
    // selected shape, whatever font it had. A sender that is no font manager changes nothing.
    Ref<NSFont> font = manager ? manager->convertFont(NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Helvetica"), 12).get())
                               : nullptr;
    if (!font)
        return;
    {
        QLUndoGroup group("Font Change");
        for (const Ref<NSObject>& shape : *NSArray::arrayWithArray(*_selectedShapes))
            shape->performSelector(SEL("setFont:"), Ref<NSObject>(font));
    }
    setNeedsDisplay(true);
}

// The view offers itself for sending its file name only; a request that also wants data back gets
// no requestor.
Ref<NSObject> DrawView::validRequestorForSendTypeReturnType(const std::string& sendType, const std::string& returnType)
{
    if (hasFilename(filename()) && sendType == NSFilenamesPboardType && returnType.empty())
        return Ref<NSObject>(this);
    return nullptr;
}

// The document's file as a one-element file-name list, the same form copy writes.
bool DrawView::writeSelectionToPasteboardTypes(NSPasteboard& pasteboard, const std::vector<std::string>& types)
{
    Ref<NSString> name = filename();
    if (!hasFilename(name) || std::find(types.begin(), types.end(), NSFilenamesPboardType) == types.end())
        return false;
    NSWindow* window = this->window();
    // The receiver gets a name and reads the file on disk, so unsaved edits reach it only if they
    // are saved here. After Don't Save the file goes as last written.
    if (window && window->isDocumentEdited()
        && NSRunAlertPanel("Service", "Do you wish to save this document before your request is serviced?", "Save",
                           "Don't Save")
               == NSAlertDefaultReturn)
        save(nullptr);
    pasteboard.declareTypes({NSFilenamesPboardType});
    return pasteboard.setPropertyListForType(*NSArray::arrayWithObject(name), NSFilenamesPboardType);
}
