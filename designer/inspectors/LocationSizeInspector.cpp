/*
 * Shows position, size and bounds of the selected shape and writes edits back to the whole
 * selection. Loading the interface fills the controls, resetInspector copies the shape into them,
 * and each control's action passes through takePair or applyBool to the shared apply functions.
 * The _pairs array ties this together: its order, the Pair enum and the list of actions in
 * buildInterface must agree. Display follows one inspected shape, while a change goes to every
 * shape inspectedShapes returns.
 */
#include "designer/inspectors/LocationSizeInspector.h"

#include "designer/widgets/QLInspectorView.h"

#include "engine/model/QLShape.h"
#include "platform/foundation/Format.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"

using namespace ql::inspector;

// The rows must stand in the order of the Pair enum, since takePair, textField and thumbWheel
// index the array with it. The two empty members of each row are its field and wheel, null until
// buildInterface fills them.
LocationSizeInspector::LocationSizeInspector()
    : _pairs {{
          {"X", &QLShape::translationX, "setTranslationX:", "Move", PairDisplay::WholeNumbers, {}, {}},
          {"Y", &QLShape::translationY, "setTranslationY:", "Move", PairDisplay::WholeNumbers, {}, {}},
          {"Width", &QLShape::width, "setWidthDeep:", "Width Change", PairDisplay::WholeNumbers, {}, {}},
          {"Height", &QLShape::height, "setHeightDeep:", "Height Change", PairDisplay::WholeNumbers, {}, {}},
      }}
{
}

LocationSizeInspector::~LocationSizeInspector() = default;

void LocationSizeInspector::setUpClass(Class& record)
{
    // Controls and callers reach these methods by selector, so each string must match, colon
    // included, the name used in buildInterface or sent by the inspector view.
    record.addMethod("inspectorForInspectorView:", &LocationSizeInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &LocationSizeInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &LocationSizeInspector::inspectorWindowTitle);
    record.addMethod("takeTranslationXFromControl:", &LocationSizeInspector::takeTranslationXFromControl);
    record.addMethod("takeTranslationYFromControl:", &LocationSizeInspector::takeTranslationYFromControl);
    record.addMethod("takeWidthFromControl:", &LocationSizeInspector::takeWidthFromControl);
    record.addMethod("takeHeightFromControl:", &LocationSizeInspector::takeHeightFromControl);
    record.addMethod("takeSizesToFitChildrenFromButton:", &LocationSizeInspector::takeSizesToFitChildrenFromButton);
    record.addMethod("control:textShouldEndEditing:", &LocationSizeInspector::controlTextShouldEndEditing);
}

void LocationSizeInspector::buildInterface(NSObject& owner)
{
    // A cast to a reference throws std::bad_cast when the owner is of another class, so no control
    // is built for a wrong owner.
    auto& inspector = dynamic_cast<LocationSizeInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 310), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    const char* actions[] = {"takeTranslationXFromControl:", "takeTranslationYFromControl:", "takeWidthFromControl:",
                             "takeHeightFromControl:"};
    // addPairs gives one action to all the pairs it gets, but here each row has its own, so it is
    // called with spans of one pair. The tops come out as 270, 240, 210 and 180.
    for (std::size_t index = 0; index < inspector._pairs.size(); ++index)
        addPairs(view, 270 - 30 * static_cast<float>(index), std::span(&inspector._pairs[index], 1), -100, 100, &inspector,
                 actions[index]);
    inspector._sizesToFitChildrenSwitch =
        addSwitch(view, NSMakeRect(10, 140, 220, 22), "Size To Fit Children", &inspector, "takeSizesToFitChildrenFromButton:");
    inspector._boundsTextField = addLabel(view, NSMakeRect(10, 70, 252, 60), "");
    // The panel is only parked here; inspectorForInspectorView replaces it with its content view.
    inspector._inspector = panel;
}

Ref<NSObject> LocationSizeInspector::inspectorForInspectorView(NSObject*)
{
    // The file is loaded once, with this object as its owner; later calls find _inspector set and
    // skip the load.
    if (!_inspector)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("LocationSizeInspector"), this);
    // On the first call the member holds the panel, and its content view takes its place. On later
    // calls it holds that view, which is no window, so the cast gives null and the view is
    // returned as it is.
    if (auto panel = ref_cast<NSWindow>(_inspector))
        _inspector = ql::takeContentView(*panel);
    return _inspector;
}

Ref<NSString> LocationSizeInspector::inspectorWindowTitle() const
{
    return NSString::stringWithUTF8String("Attributes Inspector(Location/Size)");
}

void LocationSizeInspector::resetInspector(NSObject*)
{
    // The label is null until the interface is built, and so are the other controls, so a reset
    // that comes earlier must stop here.
    if (!_boundsTextField)
        return;
    QLShape* shape = inspectedShape();
    bool editable = isEditable(shape);
    // A locked shape, or one without a parent, is passed on as null, which empties and disables
    // all four rows just as having no selection does.
    showPairs(_pairs, editable ? shape : nullptr);
    _sizesToFitChildrenSwitch->setEnabled(editable);
    if (!editable)
        return;
    _sizesToFitChildrenSwitch->setState(shape->sizesToFitChildren() ? NSOnState : NSOffState);
    NSRect inParent = shape->boundsInParentCoords();
    // The shape's own bounds are converted with a null destination, which stands for world
    // coordinates; the other rectangle is relative to the parent.
    NSRect inWorld = shape->convertRectToShape(shape->bounds(), nullptr);
    _boundsTextField->setStringValue(*NSString::stringWithUTF8String(
        formatText("Bounds in parent's coords: %.2f,%.2f,%.2f,%.2f\nBounds in world coords: %.2f,%.2f,%.2f,%.2f",
                   inParent.origin.x, inParent.origin.y, inParent.size.width, inParent.size.height, inWorld.origin.x,
                   inWorld.origin.y, inWorld.size.width, inWorld.size.height)));
}

// The span holds just the one row, so a sender from another row matches nothing and leaves the
// shapes alone.
void LocationSizeInspector::takePair(Pair pair, NSObject* sender)
{
    applyPairValue(std::span(&_pairs[pair], 1), sender);
}

void LocationSizeInspector::takeTranslationXFromControl(NSObject* sender)
{
    takePair(TranslationX, sender);
}

void LocationSizeInspector::takeTranslationYFromControl(NSObject* sender)
{
    takePair(TranslationY, sender);
}

void LocationSizeInspector::takeWidthFromControl(NSObject* sender)
{
    takePair(Width, sender);
}

void LocationSizeInspector::takeHeightFromControl(NSObject* sender)
{
    takePair(Height, sender);
}

void LocationSizeInspector::takeSizesToFitChildrenFromButton(NSObject*)
{
    // The state is read from the switch itself, so the sender argument plays no part, and every
    // inspected shape gets the same value even where they differed before.
    applyBool("Size To Fit Change", "setSizesToFitChildren:", _sizesToFitChildrenSwitch->state() == NSOnState);
}

// The kit's fields send their action whenever editing ends.
bool LocationSizeInspector::controlTextShouldEndEditing(NSObject*, NSObject*)
{
    return true;
}
