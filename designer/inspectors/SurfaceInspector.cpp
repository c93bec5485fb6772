/*
 * Shows the line width, fill, stroke, texture, lock, URL and name of the inspected shape and
 * applies changes made to them. Data flows in two directions: resetInspector copies the shape's
 * values into the controls, and takeValueFromControl finds out which control sent the action and
 * applies its value under an undo title. Textures take a separate path through applyTexture, which
 * gives every inspected shape a new fill. The controls exist only after the interface is loaded,
 * which the first call of inspectorForInspectorView does.
 */
#include "designer/inspectors/SurfaceInspector.h"

#include "designer/inspectors/InspectorControls.h"

#include "designer/editor/QLColor+AppKitInterface.h"
#include "designer/editor/QLImageData+AppKit.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/graphics/QLColor.h"
#include "engine/graphics/QLFill.h"
#include "engine/images/QLImageData.h"
#include "engine/images/QLImageReader.h"
#include "engine/model/QLShape.h"
#include "platform/foundation/NSException.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSColorPanel.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanels.h"
#include "platform/kit/NSSavePanel.h"

#include <cmath>
#include <string>
#include <vector>

using namespace ql::inspector;

namespace {

// The picture types the screen can show, as the open panel offers them.
std::vector<std::string> imageFileTypes()
{
    // Asks every registered image class in turn, so the list follows whatever classes are
    // registered at the time of the call. A type that two classes name appears twice.
    std::vector<std::string> types;
    for (Class* repClass : NSImageRep::registeredImageRepClasses()) {
        Ref<NSArray> classTypes = NSImageRep::imageUnfilteredFileTypesOfClass(*repClass);
        for (const Ref<NSObject>& type : *classTypes)
            types.push_back(static_cast<NSString&>(*type).UTF8String());
    }
    return types;
}

} // namespace

SurfaceInspector::SurfaceInspector() = default;

SurfaceInspector::~SurfaceInspector() = default;

void SurfaceInspector::setUpClass(Class& record)
{
    record.addMethod("inspectorForInspectorView:", &SurfaceInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &SurfaceInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &SurfaceInspector::inspectorWindowTitle);
    record.addMethod("takeValueFromControl:", &SurfaceInspector::takeValueFromControl);
    record.addMethod("setTexture:", &SurfaceInspector::setTexture);
    record.addMethod("clearTexture:", &SurfaceInspector::clearTexture);
    record.addMethod("control:textShouldEndEditing:", &SurfaceInspector::controlTextShouldEndEditing);
}

void SurfaceInspector::buildInterface(NSObject& owner)
{
    // The reference cast throws std::bad_cast if the interface is loaded for an owner of another
    // class.
    auto& inspector = dynamic_cast<SurfaceInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 310), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    // All value controls share this one action, so takeValueFromControl has to tell them apart by
    // the sender's identity.
    const char* take = "takeValueFromControl:";
    addLabel(view, NSMakeRect(10, 272, 70, 18), "Line Width");
    inspector._lineWidthTextField = addField(view, NSMakeRect(82, 270, 50, 22), &inspector, take);
    inspector._lineWidthThumbWheel = addWheel(view, NSMakeRect(140, 272, 120, 18), 0, 20, &inspector, take);
    inspector._drawsFillSwitch = addSwitch(view, NSMakeRect(10, 232, 64, 22), "Fill", &inspector, take);
    inspector._fillColorWell = make<NSColorWell>(NSMakeRect(76, 228, 50, 30));
    inspector._stylePopUpButton = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(134, 232, 126, 22));
    const char* styles[] = {"Plain", "Raised", "Sunken", "Grooved"};
    // Title order matters: an item's index and its tag are both the fill style number.
    // resetInspector selects by index and takeValueFromControl reads the tag, so "Sunken" is shown
    // for style 2 and sends 2 back.
    for (int index = 0; index < 4; ++index) {
        inspector._stylePopUpButton->addItemWithTitle(*NSString::stringWithUTF8String(styles[index]));
        inspector._stylePopUpButton->itemAtIndex(index)->setTag(index);
    }
    inspector._drawsStrokeSwitch = addSwitch(view, NSMakeRect(10, 194, 64, 22), "Stroke", &inspector, take);
    inspector._strokeColorWell = make<NSColorWell>(NSMakeRect(76, 190, 50, 30));
    // These three are made directly rather than by the add helpers, so their target, action and
    // place in the view are set here.
    for (const Ref<NSControl>& control : std::initializer_list<Ref<NSControl>> {
             inspector._fillColorWell, inspector._stylePopUpButton, inspector._strokeColorWell}) {
        control->setTarget(&inspector);
        control->setAction(SEL(take));
        view.addSubview(control);
    }
    inspector._lockedSwitch = addSwitch(view, NSMakeRect(10, 158, 120, 22), "Locked", &inspector, take);
    addLabel(view, NSMakeRect(10, 124, 40, 18), "URL");
    inspector._urlTextField = addField(view, NSMakeRect(52, 122, 208, 22), &inspector, take);
    addLabel(view, NSMakeRect(10, 94, 40, 18), "Name");
    inspector._nameTextField = addField(view, NSMakeRect(52, 92, 208, 22), &inspector, take);
    addLabel(view, NSMakeRect(10, 66, 70, 18), "Texture");
    // This button has no target and an empty action: it serves only to display the texture.
    inspector._imageView = addButton(view, NSMakeRect(10, 8, 64, 56), "", nullptr, "");
    inspector._imageView->setBordered(false);
    addButton(view, NSMakeRect(90, 38, 130, 24), "Set Texture...", &inspector, "setTexture:");
    addButton(view, NSMakeRect(90, 8, 130, 24), "Clear Texture", &inspector, "clearTexture:");
    inspector._inspector = panel;
}

Ref<NSObject> SurfaceInspector::inspectorForInspectorView(NSObject*)
{
    // Before the first call _inspector is null and the load stores the panel in it. The cast to a
    // window then succeeds once, and the panel is replaced by its content view; on later calls the
    // cast yields null and the same view is returned.
    if (!_inspector)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("SurfaceInspector"), this);
    if (auto panel = ref_cast<NSWindow>(_inspector))
        _inspector = ql::takeContentView(*panel);
    return _inspector;
}

Ref<NSString> SurfaceInspector::inspectorWindowTitle() const
{
    return NSString::stringWithUTF8String("Attributes Inspector(Fill/Stroke)");
}

// Fill colour and style need an editable shape that draws its fill, and the stroke colour one that
// draws its stroke. The lock switch is left out because it follows another rule, set in
// resetInspector.
void SurfaceInspector::enableControls(bool editable, bool drawsFill, bool drawsStroke)
{
    for (NSControl* control : std::initializer_list<NSControl*> {_lineWidthTextField.get(), _lineWidthThumbWheel.get(),
                                                                  _drawsFillSwitch.get(), _drawsStrokeSwitch.get(),
                                                                  _urlTextField.get(), _nameTextField.get()})
        control->setEnabled(editable);
    _fillColorWell->setEnabled(editable && drawsFill);
    _stylePopUpButton->setEnabled(editable && drawsFill);
    _strokeColorWell->setEnabled(editable && drawsStroke);
    // The grey background makes a field that can't be edited look different from one that can.
    _lineWidthTextField->setBackgroundColor(editable ? NSColor::whiteColor() : NSColor::lightGrayColor());
}

void SurfaceInspector::resetInspector(NSObject*)
{
    // A reset may come before the interface is loaded. The lock switch stands for all the controls
    // here, as buildInterface creates them together.
    if (!_lockedSwitch)
        return;
    QLShape* shape = inspectedShape();
    bool editable = isEditable(shape);
    // A locked shape can always be unlocked.
    _lockedSwitch->setEnabled(shape != nullptr);
    _lockedSwitch->setState(shape && shape->locked() ? NSOnState : NSOffState);
    // The && keeps a null shape from being dereferenced, which relies on isEditable being false
    // for null.
    enableControls(editable, editable && shape->drawsFill(), editable && shape->drawsStroke());
    // For a locked shape or none, the disabled controls keep the values they last showed; only the
    // lock switch and the enabled states are brought up to date.
    if (!editable)
        return;
    float lineWidth = shape->lineWidth();
    _lineWidthTextField->setFloatValue(lineWidth);
    // The wheel gets the whole part while the field keeps the exact width: 2.75 shows as 2.75 in
    // the field and puts the wheel at 2.
    _lineWidthThumbWheel->setFloatValue(std::trunc(lineWidth));
    _fillColorWell->setColor(ql::appKitVersion(*shape->color()));
    _strokeColorWell->setColor(ql::appKitVersion(*shape->strokeColor()));
    _stylePopUpButton->selectItemAtIndex(shape->fill()->style());
    _drawsFillSwitch->setState(shape->drawsFill() ? NSOnState : NSOffState);
    _drawsStrokeSwitch->setState(shape->drawsStroke() ? NSOnState : NSOffState);
    // A shape may have no URL or name; the field needs a string, so it is emptied rather than left
    // with the previous shape's text.
    _urlTextField->setStringValue(shape->url() ? *shape->url() : *NSString::string());
    _nameTextField->setStringValue(shape->name() ? *shape->name() : *NSString::string());
    Ref<QLImageData> texture = shape->fill()->imageData();
    // A fill without a texture passes null, which takes away the picture of the shape shown
    // before.
    _imageView->cell()->setImage(texture ? ql::imageRep(*texture) : nullptr);
    _imageView->setNeedsDisplay(true);
}

// An active well (connected to the colour panel) acts only for the panel's own colour: the
// panel may still hold another well's change.
bool SurfaceInspector::colorWellMayAct(const NSColorWell& well) const
{
    // An inactive well passes without a comparison. An active one passes only while its colour
    // equals the panel's, so a well showing red is ignored while the panel still holds blue.
    return !well.isActive() || well.color()->isEqual(NSColorPanel::sharedColorPanel()->color().get());
}

void SurfaceInspector::takeValueFromControl(NSObject* sender)
{
    if (sender == _lineWidthThumbWheel.get() || sender == _lineWidthTextField.get()) {
        // The field and the wheel are two views of one number: whichever sent the action supplies
        // the value, and the helper is given both so that they can be kept equal.
        float width = takePairedValue(sender, *_lineWidthTextField, *_lineWidthThumbWheel, PairDisplay::WholeNumbers, true);
        applyFloat("Line Width Change", "setLineWidth:", width);
    } else if (sender == _fillColorWell.get() || sender == _strokeColorWell.get()) {
        auto& well = static_cast<NSColorWell&>(*sender);
        if (!colorWellMayAct(well))
            return;
        bool fill = sender == _fillColorWell.get();
        // The well holds a kit colour and the shapes store the engine's own kind, so it is
        // converted on the way out, the reverse of the conversion in resetInspector.
        applyObject(fill ? "Fill Color Change" : "Stroke Color Change", fill ? "setColor:" : "setStrokeColor:",
                    ql::nonAppKitVersion(*well.color()));
        // Dragging in the colour panel can send many colours in a row. The change is applied first
        // and undo is switched off afterwards; in the other order this change would be made with
        // undo already off.
        if (QLUndoManager* manager = QLUndoManager::processUndoManager())
            manager->disableTillEndOfMouseLoop();
    } else if (sender == _stylePopUpButton.get()) {
        applyInt("Change Fill Style", "setFillStyle:", _stylePopUpButton->selectedTag());
    } else if (sender == _drawsFillSwitch.get()) {
        bool on = _drawsFillSwitch->state() == NSOnState;
        applyBool(on ? "Turn Fill On" : "Turn Fill Off", "setDrawsFill:", on);
        // The well follows the switch at once, without waiting for a reset.
        _fillColorWell->setEnabled(on);
    } else if (sender == _drawsStrokeSwitch.get()) {
        bool on = _drawsStrokeSwitch->state() == NSOnState;
        applyBool(on ? "Turn Stroke On" : "Turn Stroke Off", "setDrawsStroke:", on);
        _strokeColorWell->setEnabled(on);
    } else if (sender == _lockedSwitch.get()) {
        bool on = _lockedSwitch->state() == NSOnState;
        applyBool(on ? "Shape Lock" : "Shape Unlock", "setLocked:", on);
    } else if (sender == _urlTextField.get()) {
        applyObject("Url Change", "setUrl:", _urlTextField->stringValue());
    } else if (sender == _nameTextField.get()) {
        applyObject("Name Change", "setName:", _nameTextField->stringValue());
    }
}

void SurfaceInspector::applyTexture(const char* title, const Ref<QLImageData>& imageData, bool turnFillOn)
{
    // One group spans the loop, so a texture set on several shapes is undone in a single step.
    QLUndoGroup group(title);
    for (const Ref<NSObject>& object : *inspectedShapes()) {
        auto* shape = dynamic_cast<QLShape*>(object.get());
        if (!shape)
            continue;
        // Setting a texture turns the fill on so that the picture can be seen; clearing one passes
        // false and leaves each shape's switch alone.
        if (turnFillOn && !shape->drawsFill())
            shape->setDrawsFill(true);
        const Ref<QLFill>& old = shape->fill();
        // A new fill is built for each shape instead of changing the old one. It takes over that
        // shape's colour and style and differs only in the image, which may be null to remove the
        // texture.
        shape->setFill(QLFill::fillWithColorStyleImageData(old->color(), old->style(), imageData));
    }
}

void SurfaceInspector::setTexture(NSObject*)
{
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    Ref<NSString> home = NSString::stringWithUTF8String("~")->stringByExpandingTildeInPath();
    // Cancelling the panel, or closing it without a file name, ends here with no shape touched.
    if (panel->runModalForDirectoryFileTypes(home.get(), nullptr, imageFileTypes()) != NSOKButton || !panel->filename())
        return;
    std::string problem;
    // The file is read before any shape is changed, so an unreadable one leads only to the alert,
    // which shows the reason placed in problem.
    Ref<QLImageData> imageData = ql::readableImageData(*panel->filename(), problem);
    if (!imageData) {
        NSRunAlertPanel("Set Texture", "Couldn't use " + panel->filename()->UTF8String() + " as a texture: " + problem, "OK");
        return;
    }
    applyTexture("Set Texture", imageData, true);
}

void SurfaceInspector::clearTexture(NSObject*)
{
    applyTexture("Clear Texture", nullptr, false);
}

// The kit's fields send their action whenever editing ends (Return, Tab or a click elsewhere),
// so leaving a field applies its value without a second send here.
bool SurfaceInspector::controlTextShouldEndEditing(NSObject*, NSObject*)
{
    return true;
}
