// DrawView: drops. Dropped bytes are outside input: pictures go through the engine's readers,
// templates through the archive reader, shapes through the archive's class registry; what
// cannot be read is named in an alert and changes nothing.
#include "designer/editor/DrawView.h"

#include "designer/editor/QLAnim.h"
#include "designer/editor/QLColor+AppKitInterface.h"
#include "designer/editor/QLImageData+AppKit.h"
#include "designer/widgets/NSView+QLViewDrag.h"

#include "engine/archive/QLArchiver.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "engine/graphics/QLFill.h"
#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"
#include "engine/model/QLRptShape.h"
#include "engine/model/QLTableRow.h"
#include "engine/model/QLText.h"
#include "engine/text/QLFont.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSException.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSDragging.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSPasteboard.h"

#include <algorithm>
#include <cmath>

const char* const DrawPboardType = "DrawPboardType";
const char* const QuilloraSubstitutionTagPboardType = "QuilloraSubstitutionTag";
const char* const EOModelPropertyPboardType = "EOModelProperty";

namespace {

Ref<NSString> text(const std::string& utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

bool ql::isSubstitutionTag(const std::string& tag)
{
    // The length test runs first, so front and back are not called on an empty string. "@a.b@"
    // passes; "@@" is too short, and "@a b@" and "@a@b@" fail on the inner characters.
    constexpr std::size_t maximumTagLength = 1024;
    if (tag.size() < 3 || tag.size() > maximumTagLength || tag.front() != '@' || tag.back() != '@')
        return false;
    // The parameter is unsigned because isalnum is undefined for negative char values, which bytes
    // above 127 can be.
    return std::all_of(tag.begin() + 1, tag.end() - 1, [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '[' || c == ']' || c == '-';
    });
}

Ref<NSArray> DrawView::supportedDragTypes()
{
    // The extra types go into a mutable copy, so the array from acceptorDragTypes is not altered.
    Ref<NSMutableArray> types = NSMutableArray::arrayWithArray(*ql::acceptorDragTypes(*this));
    for (const char* type : {EOModelPropertyPboardType, QuilloraSubstitutionTagPboardType, DrawPboardType})
        types->addObject(text(type));
    return types;
}

NSPoint DrawView::dropPoint(NSDraggingInfo& info) const
{
    // A null view stands for window coordinates, which is how the dragging info gives its
    // location.
    return convertPointFromView(info.draggingLocation(), nullptr);
}

// The centre is in this view's coordinates and is converted to the container's before the shape is
// added. The inner block closes the undo group straight after addChild, so the tool switch and the
// new selection stay outside it.
void DrawView::addDroppedShape(Ref<QLShape> shape, NSPoint centre, QLShape& container, const char* title)
{
    shape->translateToPoint(container.convertPointFromShape(centre, nullptr));
    {
        QLUndoGroup group(title);
        container.addChild(shape);
    }
    sendToToolManager("setCurrentToolToSelectTool", nullptr);
    selectShape(shape.get());
    setNeedsDisplay(true);
}

// The picture is read before anything is touched. A shape under the pointer that takes no children
// gets the picture as its texture; otherwise a new image shape is added to a container.
void DrawView::acceptImagePath(NSObject* pathObject, NSObject* infoObject)
{
    auto* path = dynamic_cast<NSString*>(pathObject);
    auto* info = dynamic_cast<NSDraggingInfo*>(infoObject);
    if (!path || !info)
        return;
    std::string problem;
    Ref<QLImageData> imageData = ql::readableImageData(*path, problem);
    if (!imageData) {
        NSRunAlertPanel("Drop", "Couldn't read the picture " + path->UTF8String() + ": " + problem, "OK");
        return;
    }
    NSPoint point = dropPoint(*info);
    QLShape* target = shapeAtPoint(point);
    if (target && !acceptsChildren(*target)) {
        QLUndoGroup group("Texture Change");
        // A texture on a shape that draws no fill would not show, so the fill is switched on
        // within the same undo group.
        if (!target->drawsFill())
            target->setDrawsFill(true);
        // Colour and style carry over from the old fill; only the image data is new.
        const Ref<QLFill>& old = target->fill();
        target->setFill(QLFill::fillWithColorStyleImageData(old->color(), old->style(), imageData));
        setNeedsDisplay(true);
        return;
    }
    // This container follows from the selection, not from the drop point. Without one the drop is
    // ignored without an alert.
    QLShape* container = firstSuperSelectedShapeThatAcceptsChildren();
    if (!container)
        return;
    Ref<QLImage> image = make<QLImage>();
    image->setImageData(imageData);
    NSSize size = ql::imageRep(*imageData)->size();
    image->setWidth(size.width);
    image->setHeight(size.height);
    addDroppedShape(image, point, *container, "Add Image");
}

void DrawView::acceptNSColor(NSObject* colorObject, NSObject* infoObject)
{
    auto* color = dynamic_cast<NSColor*>(colorObject);
    auto* info = dynamic_cast<NSDraggingInfo*>(infoObject);
    // A wrong argument type gives a null target too, so one test covers bad arguments and a drop
    // on no shape.
    QLShape* target = color && info ? shapeAtPoint(dropPoint(*info)) : nullptr;
    if (!target)
        return;
    {
        // Switching the fill on and setting the colour share one group, so a single undo takes
        // back both.
        QLUndoGroup group("Color Change");
        if (!target->drawsFill())
            target->setDrawsFill(true);
        target->setColor(ql::nonAppKitVersion(*color));
    }
    setNeedsDisplay(true);
}

void DrawView::acceptFilename(NSObject* pathObject, NSObject* infoObject)
{
    Ref<NSString> path(dynamic_cast<NSString*>(pathObject));
    Ref<NSDraggingInfo> info(dynamic_cast<NSDraggingInfo*>(infoObject));
    if (!path || !info)
        return;
    std::string extension = path->pathExtension()->UTF8String();
    if (extension == "eomodeld") {
        // Model files are handed on by selector, and only if this object responds to it; otherwise
        // the drop does nothing.
        SEL acceptor("acceptEomodeldFile:fromDraggingInfo:");
        if (respondsToSelector(acceptor))
            performSelector(acceptor, path, info);
        return;
    }
    QLShape* container = firstSuperSelectedShapeThatAcceptsChildren();
    if (!container || (extension != "rpt" && extension != "anim"))
        return;
    Ref<QLShape> shape;
    // Both builders run before the document is changed, so an exception ends in the alert with
    // nothing added. A nil shape is passed over silently below.
    try {
        shape = extension == "rpt" ? embeddedReport(*path) : animation(*path);
    } catch (const std::exception& exception) {
        NSRunAlertPanel("Drop", "Couldn't read " + path->UTF8String() + ": " + exception.what(), "OK");
        return;
    }
    if (shape)
        addDroppedShape(shape, dropPoint(*info), *container, "Add Image");
}

// A template read through the archive reader, sized like its last page.
Ref<QLShape> DrawView::embeddedReport(const NSString& path)
{
    Ref<QLDocumentInfo> document = QLDocumentInfo::documentInfoWithPath(&path);
    // The size is taken from the last page, so a document without pages cannot be used. Raising
    // gives the user a reason, where returning nil would end the drop without a word.
    if (!document || document->pages()->count() == 0)
        NSException::raise(NSGenericException, "it holds no pages");
    // The class is looked up by name at run time, and the result is nil when it is not registered.
    Class* record = Class::classNamed("QLRptShape");
    Ref<QLRptShape> shape = record ? ref_cast<QLRptShape>(record->createInstance()) : nullptr;
    if (!shape)
        return nullptr;
    shape->setDocumentInfo(document);
    auto& last = static_cast<QLShape&>(*document->pages()->lastObject());
    shape->setWidth(last.width());
    shape->setHeight(last.height());
    return shape;
}

Ref<QLShape> DrawView::animation(const NSString& path)
{
    Class* record = Class::classNamed("QLAnim");
    Ref<QLAnim> shape = record ? ref_cast<QLAnim>(record->createInstance()) : nullptr;
    if (shape)
        shape->setImagePath(NSString::stringWithString(path));
    return shape;
}

// The text tool's font when the text tool is there, else Helvetica 12.
Ref<NSFont> DrawView::textToolFont()
{
    // The tool is reached by class name and selector alone. A missing class, instance, method or
    // font each falls through to the fixed font below.
    Class* record = Class::classNamed("QLTextTool");
    Ref<NSObject> tool = record ? ql::sharedInstanceOfClass(record) : nullptr;
    SEL defaultFont("defaultFont");
    if (tool && tool->respondsToSelector(defaultFont)) {
        if (Ref<NSFont> font = ref_cast<NSFont>(tool->performSelector(defaultFont).objectValue()))
            return font;
    }
    return NSFont::fontWithNameSize(*text("Helvetica"), 12);
}

Ref<NSAttributedString> DrawView::textWithToolFont(const NSString& string)
{
    Ref<NSMutableDictionary> attributes = NSMutableDictionary::dictionary();
    // The attribute holds the converted font, not the NSFont itself, although its key is "NSFont".
    attributes->setObjectForKey(ql::nonAppKitVersion(*textToolFont()), "NSFont");
    return NSAttributedString::attributedStringWithString(string, attributes);
}

// A tag dropped on a text cell of a structured table row joins that cell's text; elsewhere it
// becomes a new text shape. The tag is checked before it is measured or stored.
void DrawView::acceptQuilloraSubstitutionTagPasteboard(NSObject* pasteboardObject, NSObject* infoObject)
{
    auto* pasteboard = dynamic_cast<NSPasteboard*>(pasteboardObject);
    auto* info = dynamic_cast<NSDraggingInfo*>(infoObject);
    Ref<NSString> tag = pasteboard && info ? pasteboard->stringForType(QuilloraSubstitutionTagPboardType) : nullptr;
    if (!tag)
        return;
    if (!ql::isSubstitutionTag(tag->UTF8String())) {
        NSRunAlertPanel("Drop", "The dropped text is no substitution tag (\"@key.path@\")", "OK");
        return;
    }
    Ref<NSFont> font = textToolFont();
    float width = font->widthOfString(*tag);
    float height = std::ceil(font->boundingRectForFont().size.height);
    NSPoint imageCorner = convertPointFromView(info->draggedImageLocation(), nullptr);
    // The box is the text plus 5 across and 4 up, and its centre is set so that its corner meets
    // the dragged image's. With the corner at (100, 200) and text 55 by 16, the box is 60 by 20
    // and its centre (130, 210).
    NSPoint centre = NSMakePoint(imageCorner.x + (5 + width) / 2, imageCorner.y + (4 + height) / 2);
    // Two points are in use: the container is sought at the centre of the future box, the target
    // cell at the pointer.
    QLShape* container = firstSuperSelectedShapeThatAcceptsChildrenAtPoint(centre);
    QLShape* target = shapeAtPoint(dropPoint(*info));
    auto* row = target ? dynamic_cast<QLTableRow*>(target->parent()) : nullptr;
    // This case comes before the container test, so a cell can take a tag even when no container
    // was found. A child of the row that is not text ignores the drop.
    if (row && row->structured()) {
        auto* cell = dynamic_cast<QLText*>(target);
        if (!cell)
            return;
        Ref<NSAttributedString> old = cell->attributedString();
        // "Total" and "@sum@" give "Total @sum@"; an empty cell takes the tag alone, without a
        // leading space. Joining uses the plain string, so the whole cell gets the tool font.
        Ref<NSString> joined = old && old->length() > 0 ? NSString::stringWithFormat("%@ %@", old->string(), tag) : tag;
        QLUndoGroup group("Add Text Tag");
        cell->setAttributedString(textWithToolFont(*joined));
        setNeedsDisplay(true);
        return;
    }
    if (!container)
        return;
    Ref<QLText> shape = make<QLText>();
    shape->setAttributedString(textWithToolFont(*tag));
    shape->setWidth(5 + width);
    shape->setHeight(4 + height);
    addDroppedShape(shape, centre, *container, "Add Text Tag");
}

void DrawView::acceptDrawPboardTypePasteboard(NSObject* pasteboardObject, NSObject* infoObject)
{
    auto* pasteboard = dynamic_cast<NSPasteboard*>(pasteboardObject);
    auto* info = dynamic_cast<NSDraggingInfo*>(infoObject);
    Ref<NSData> data = pasteboard && info ? pasteboard->dataForType(DrawPboardType) : nullptr;
    if (!data)
        return;
    // readShapeData also lets lists of shapes through, but this drop goes on only with a single
    // shape.
    Ref<QLShape> shape = ref_cast<QLShape>(readShapeData(*data, "Drop"));
    if (!shape)
        return;
    NSPoint corner = convertPointFromView(info->draggedImageLocation(), nullptr);
    // The dragged image's corner plus half the shape's size gives the centre, so the shape lands
    // where its image was shown.
    NSPoint centre = NSMakePoint(corner.x + shape->width() / 2, corner.y + shape->height() / 2);
    QLShape* container = firstSuperSelectedShapeThatAcceptsChildrenAtPoint(centre);
    if (!container)
        return;
    // The shape is moved into the container's coordinates before it is added, and only once a
    // container is known.
    shape->translateToPoint(container->convertPointFromShape(centre, nullptr));
    {
        QLUndoGroup group("Accept Dragged Shape");
        addShapesToShapeWithCorrection(NSArray::arrayWithObject(shape).get(), container, false);
    }
    selectShape(shape.get());
    setNeedsDisplay(true);
}

// Shapes from another process: only registered classes are built, within the reader's caps.
// nil (after an alert naming the problem) when the bytes are no archive of shapes.
Ref<NSObject> DrawView::readShapeData(const NSData& data, const char* title)
{
    Ref<NSObject> object;
    try {
        object = make<QLArchiver>()->readObjectFromData(data);
    } catch (const std::exception& exception) {
        NSRunAlertPanel(title, std::string("Couldn't read the shapes: ") + exception.what(), "OK");
        return nullptr;
    }
    bool shapes = dynamic_cast<QLShape*>(object.get()) != nullptr;
    // An array counts only if each entry is a shape, so one foreign object refuses the whole list.
    // The count test is needed because all_of is true for an empty array.
    if (auto* list = dynamic_cast<NSArray*>(object.get()))
        shapes = list->count() > 0 && std::all_of(list->begin(), list->end(), [](const Ref<NSObject>& entry) {
            return dynamic_cast<QLShape*>(entry.get()) != nullptr;
        });
    if (!shapes) {
        NSRunAlertPanel(title, "Couldn't read the shapes: the data holds no shapes", "OK");
        return nullptr;
    }
    return object;
}
