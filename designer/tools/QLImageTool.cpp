/*
 * Carries names, types and page numbers between the inspector's fields and the images selected in
 * the main view. resetInspector fills the fields from a single image; the take methods go the
 * other way, reading the sender once and passing changeImages a setter to run on the selected
 * images. The fields are registered as properties and stay null until set, so they are tested
 * before use.
 */
#include "designer/tools/QLImageTool.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"

#include "engine/images/QLImageData.h"
#include "engine/model/QLImage.h"

#include "platform/foundation/NSArray.h"

#include <functional>

namespace {

// Each selected image (or the super-selected one) changed under one undo title.
void changeImages(const char* title, const std::function<void(QLImage&)>& change)
{
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    // Opened before the loop, so that changing three images makes one group and not three.
    QLUndoGroup group(title);
    for (const Ref<NSObject>& object : *view->selectedShapesOrSuperSelectedShape()) {
        // A mixed selection is allowed: shapes that are not images are passed over.
        if (auto* image = dynamic_cast<QLImage*>(object.get()))
            change(*image);
    }
}

// A sender that is not a control counts as empty text.
Ref<NSString> textOf(NSObject* sender)
{
    auto* field = dynamic_cast<NSControl*>(sender);
    return field ? field->stringValue() : NSString::string();
}

} // namespace

QLImageTool::QLImageTool() = default;

QLImageTool::~QLImageTool() = default;

void QLImageTool::setUpClass(Class& record)
{
    // Selectors and property names are strings that the compiler does not check against the
    // methods, so renaming a method leaves its registered name as it was.
    record.addMethod("takeNameFromTextField:", &QLImageTool::takeNameFromTextField);
    record.addMethod("takeTypeFromTextField:", &QLImageTool::takeTypeFromTextField);
    record.addMethod("takePageNumberFromTextField:", &QLImageTool::takePageNumberFromTextField);
    record.addProperty("_nameTextField", &QLImageTool::nameTextField, &QLImageTool::setNameTextField);
    record.addProperty("_typeTextField", &QLImageTool::typeTextField, &QLImageTool::setTypeTextField);
    record.addProperty("_pageNumberTextField", &QLImageTool::pageNumberTextField, &QLImageTool::setPageNumberTextField);
}

Class* QLImageTool::shapeClass() const
{
    return QLImage::staticClass();
}

void QLImageTool::resetInspector(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    auto* image = dynamic_cast<QLImage*>(view ? view->selectedOrSuperSelectedShape() : nullptr);
    // Without an image to show, the fields keep what they last held.
    if (!image)
        return;
    auto show = [](NSTextField* field, const Ref<NSString>& text) {
        // An image without a name or type shows as an empty field, as setStringValue takes a
        // reference and needs a string.
        if (field)
            field->setStringValue(text ? *text : *NSString::string());
    };
    show(_nameTextField.get(), image->name());
    show(_typeTextField.get(), image->type());
    if (_pageNumberTextField)
        _pageNumberTextField->setIntValue(image->pageNumber());
}

void QLImageTool::takeNameFromTextField(NSObject* sender)
{
    Ref<NSString> name = textOf(sender);
    changeImages("Image Name Change", [&](QLImage& image) { image.setName(name); });
}

void QLImageTool::takeTypeFromTextField(NSObject* sender)
{
    Ref<NSString> type = textOf(sender);
    changeImages("Image Type Change", [&](QLImage& image) { image.setType(type); });
}

void QLImageTool::takePageNumberFromTextField(NSObject* sender)
{
    auto* field = dynamic_cast<NSControl*>(sender);
    int pageNumber = field ? field->intValue() : 0;
    // The setter captures pageNumber by reference, which holds because changeImages calls it
    // before returning and does not store it.
    changeImages("Image Page Number Change", [&](QLImage& image) { image.setPageNumber(pageNumber); });
}
