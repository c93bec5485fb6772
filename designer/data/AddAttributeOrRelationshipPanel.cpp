/*
 * Collects a name, two entities and two switches in a modal form whose controls are built the
 * first time panel() is asked for them. A run borrows the caller's data source, fills both pop-ups
 * from its entity names and enters the modal loop; typing, picking a destination and adding an
 * entity then come in as actions. Those actions share the borrowed pointer and the flag that
 * records a manual pick, and each run sets both afresh. The controls outlive the loop, so the
 * caller reads the answers after it has ended.
 */
#include "designer/data/AddAttributeOrRelationshipPanel.h"

#include "designer/data/DataPanelControls.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInputPanel.h"

#include "engine/report/QLDataSource.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMenuItem.h"

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

AddAttributeOrRelationshipPanel::AddAttributeOrRelationshipPanel() = default;

AddAttributeOrRelationshipPanel::~AddAttributeOrRelationshipPanel() = default;

// The controls find these methods by selector, so each name must match the string given to SEL()
// or to the helpers that build the buttons.
void AddAttributeOrRelationshipPanel::setUpClass(Class& record)
{
    record.addMethod("destinationEntityNameWasSet:", &AddAttributeOrRelationshipPanel::destinationEntityNameWasSet);
    record.addMethod("controlTextDidChange:", &AddAttributeOrRelationshipPanel::controlTextDidChange);
    record.addMethod("addEntity:", &AddAttributeOrRelationshipPanel::addEntity);
    record.addMethod("stopModal:", &AddAttributeOrRelationshipPanel::stopModal);
    record.addMethod("abortModal:", &AddAttributeOrRelationshipPanel::abortModal);
}

// The name on top, the entity and the destination below it, the switches, then the buttons.
void AddAttributeOrRelationshipPanel::buildInterface(NSObject& owner)
{
    // An owner of another class makes this reference cast throw std::bad_cast before any control
    // is built.
    auto& self = dynamic_cast<AddAttributeOrRelationshipPanel&>(owner);
    self._panel = ql::dataPanel("Add Attribute or Relationship", 380, 206);
    NSPanel& panel = *self._panel;
    ql::addLabel(panel, NSMakeRect(16, 166, 90, 20), "Name:");
    // As the field's delegate, the panel object receives controlTextDidChange: while the user
    // types.
    self._nameTextField = ql::addField(panel, NSMakeRect(110, 164, 254, 22), &self);
    ql::addLabel(panel, NSMakeRect(16, 134, 90, 20), "Entity:");
    self._entityNamePopUp = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(110, 132, 160, 22));
    panel.contentView()->addSubview(self._entityNamePopUp);
    ql::addButton(panel, NSMakeRect(278, 132, 86, 22), "Add Entity...", "addEntity:", &self);
    // Neither switch sends an action; their states are read when the caller asks for them.
    self._isRelationshipSwitch = ql::addSwitch(panel, NSMakeRect(16, 100, 170, 20), "Relationship", nullptr, nullptr);
    self._isToManySwitch = ql::addSwitch(panel, NSMakeRect(190, 100, 170, 20), "To-Many", nullptr, nullptr);
    ql::addLabel(panel, NSMakeRect(16, 68, 90, 20), "Destination:");
    self._destinationEntityNamePopUp = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(110, 66, 160, 22));
    self._destinationEntityNamePopUp->setTarget(&self);
    self._destinationEntityNamePopUp->setAction(SEL("destinationEntityNameWasSet:"));
    panel.contentView()->addSubview(self._destinationEntityNamePopUp);
    self._okButton = ql::addOKAndCancelButtons(panel, self);
    panel.setInitialFirstResponder(self._nameTextField.get());
}

NSPanel& AddAttributeOrRelationshipPanel::panel()
{
    // Loading runs buildInterface, which sets _panel and the other outlets, so later calls find
    // them and skip the load.
    if (!_panel)
        NSLoadInterfaceFile(*text("AddAttributeOrRelationshipPanel"), this);
    return *_panel;
}

// Calls panel() first so that the outlet exists before a run too; EntityFromModelPanel presets the
// switches this way.
NSButton& AddAttributeOrRelationshipPanel::isRelationshipSwitch()
{
    panel();
    return *_isRelationshipSwitch;
}

NSButton& AddAttributeOrRelationshipPanel::isToManySwitch()
{
    panel();
    return *_isToManySwitch;
}

NSTextField& AddAttributeOrRelationshipPanel::nameTextField()
{
    panel();
    return *_nameTextField;
}

NSPopUpButton& AddAttributeOrRelationshipPanel::destinationEntityNamePopUp()
{
    panel();
    return *_destinationEntityNamePopUp;
}

NSPopUpButton& AddAttributeOrRelationshipPanel::entityNamePopUp()
{
    panel();
    return *_entityNamePopUp;
}

NSButton& AddAttributeOrRelationshipPanel::okButton()
{
    panel();
    return *_okButton;
}

int AddAttributeOrRelationshipPanel::runModalForDataSourceRootEntityName(QLDataSource& dataSource,
                                                                        const NSString& rootEntityName)
{
    // Keeps this object alive through the modal loop, even if the caller's reference goes away
    // meanwhile.
    Ref<AddAttributeOrRelationshipPanel> keepAlive(this);
    NSPanel& shown = panel();
    // Must be set before the pop-ups are filled, because their titles come from it.
    _dataSource = &dataSource;
    _userHasExplicitlySetDestinationEntityName = false;
    fillPopUpsAndSelectItemWithName(&rootEntityName);
    // Filling restores the destination left from an earlier run, so the root entity is selected
    // afterwards to give each run the same start.
    _destinationEntityNamePopUp->selectItemWithTitle(rootEntityName);
    shown.makeFirstResponder(_nameTextField.get());
    int code = ql::runPanelModally(shown);
    // The pointer is borrowed for the run only; once it is null, typing and Add Entity return
    // early.
    _dataSource = nullptr;
    return code;
}

// The const getters do not load the interface: before it is built they answer nil, or false for
// the switches.
Ref<NSString> AddAttributeOrRelationshipPanel::name() const
{
    return _nameTextField ? _nameTextField->stringValue() : nullptr;
}

Ref<NSString> AddAttributeOrRelationshipPanel::entityName() const
{
    return _entityNamePopUp ? _entityNamePopUp->titleOfSelectedItem() : nullptr;
}

bool AddAttributeOrRelationshipPanel::isRelationship() const
{
    return _isRelationshipSwitch && _isRelationshipSwitch->state() != 0;
}

Ref<NSString> AddAttributeOrRelationshipPanel::destinationEntityName() const
{
    return _destinationEntityNamePopUp ? _destinationEntityNamePopUp->titleOfSelectedItem() : nullptr;
}

bool AddAttributeOrRelationshipPanel::isToMany() const
{
    return _isToManySwitch && _isToManySwitch->state() != 0;
}

// Gives both pop-ups the same list, or empties them when there is no data source. A null name
// selects no entity explicitly.
void AddAttributeOrRelationshipPanel::fillPopUpsAndSelectItemWithName(const NSString* name)
{
    panel();
    // Read before the lists are emptied, since the selected title would be lost with its item.
    Ref<NSString> destination = destinationEntityName();
    Ref<NSArray> names = _dataSource ? _dataSource->entityNames() : nullptr;
    for (NSPopUpButton* popUp : {_entityNamePopUp.get(), _destinationEntityNamePopUp.get()}) {
        popUp->removeAllItems();
        if (names)
            for (const Ref<NSObject>& entity : *names)
                popUp->addItemWithTitle(static_cast<NSString&>(*entity));
    }
    if (name)
        _entityNamePopUp->selectItemWithTitle(*name);
    // The old destination is restored only if the new list still has it.
    if (destination && _destinationEntityNamePopUp->itemWithTitle(*destination))
        _destinationEntityNamePopUp->selectItemWithTitle(*destination);
}

void AddAttributeOrRelationshipPanel::destinationEntityNameWasSet(NSObject*)
{
    _userHasExplicitlySetDestinationEntityName = true;
}

Ref<NSString> AddAttributeOrRelationshipPanel::longestEntityNameInString(const NSArray& entityNames, const NSString& string)
{
    Ref<NSString> lowered = string.lowercaseString();
    Ref<NSString> longest;
    for (const Ref<NSObject>& object : entityNames) {
        auto* name = dynamic_cast<NSString*>(object.get());
        // An empty name would be found in any string, so it is skipped. Names no longer than the
        // best so far are skipped too, so the first of two equally long matches wins.
        if (!name || name->length() == 0 || (longest && name->length() <= longest->length()))
            continue;
        // With the names "Order" and "OrderItem" and the text "toOrderItem", "Order" matches first
        // with length 5, then "OrderItem" replaces it with length 9.
        if (lowered->characters().find(name->lowercaseString()->characters()) != std::u16string_view::npos)
            longest = Ref<NSString>(name);
    }
    return longest;
}

void AddAttributeOrRelationshipPanel::controlTextDidChange(NSObject*)
{
    if (_userHasExplicitlySetDestinationEntityName || !_dataSource || !_nameTextField)
        return;
    Ref<NSArray> names = _dataSource->entityNames();
    Ref<NSString> guess = names ? longestEntityNameInString(*names, *_nameTextField->stringValue()) : nullptr;
    // Without a match the destination stays as it was, so deleting the typed text does not undo an
    // earlier guess.
    if (guess)
        _destinationEntityNamePopUp->selectItemWithTitle(*guess);
}

void AddAttributeOrRelationshipPanel::addEntity(NSObject*)
{
    if (!_dataSource)
        return;
    Ref<NSString> entity = QLInputPanel::runInputPanelWithTitleMessageFirstButtonTitleSecondButtonTitle(
        *text("Add Entity"), *text("Enter name for new entity"), *text("OK"), *text("Cancel"));
    if (!entity || entity->length() == 0)
        return;
    // The entity selected now is remembered because refilling empties the pop-up; the new entity
    // is listed but not selected.
    Ref<NSString> selected = entityName();
    {
        // The inner block closes the undo group as soon as the entity is added, before the pop-ups
        // are refilled.
        QLUndoGroup group("Add Entity");
        _dataSource->addEntityNamed(entity);
    }
    fillPopUpsAndSelectItemWithName(selected.get());
}

// Does not look at the name, so a caller has to test name() for nil or empty after OK.
void AddAttributeOrRelationshipPanel::stopModal(NSObject*)
{
    ql::stopModalLoop();
}

void AddAttributeOrRelationshipPanel::abortModal(NSObject*)
{
    ql::abortModalLoop();
}
