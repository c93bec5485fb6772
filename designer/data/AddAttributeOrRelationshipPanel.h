// AddAttributeOrRelationshipPanel: asks for a new attribute or relationship of an entity: its
// name, the entity, and for a relationship its destination and whether it is to-many. While the
// user types the name, the destination follows the longest entity name found in it (ignoring
// case) until the user picks one. New entities can be added from the panel.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSTextField.h"

class QLDataSource;

class AddAttributeOrRelationshipPanel : public NSObject {
    QL_OBJECT(AddAttributeOrRelationshipPanel, NSObject)
public:
    ~AddAttributeOrRelationshipPanel() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // Both pop-ups list the data source's entities with the entity selected; OK is the default
    // button and the name field takes the typing. The modal loop's answer (NSRunStoppedResponse
    // for OK).
    int runModalForDataSourceRootEntityName(QLDataSource& dataSource, const NSString& rootEntityName);

    Ref<NSString> name() const;
    Ref<NSString> entityName() const;
    bool isRelationship() const;
    Ref<NSString> destinationEntityName() const;
    bool isToMany() const;

    void fillPopUpsAndSelectItemWithName(const NSString* name);
    // The user picked a destination: typing no longer changes it.
    void destinationEntityNameWasSet(NSObject* sender);
    // The destination follows the name typed, unless the user picked one.
    void controlTextDidChange(NSObject* notification);
    // Asks for a new entity's name ("Add Entity", undoable) and lists it.
    void addEntity(NSObject* sender);
    void stopModal(NSObject* sender);
    void abortModal(NSObject* sender);

    // The longest of the names that occurs in the text, compared without regard to case; nil
    // when none does.
    static Ref<NSString> longestEntityNameInString(const NSArray& entityNames, const NSString& string);

    NSPanel& panel();
    NSButton& isRelationshipSwitch();
    NSButton& isToManySwitch();
    NSTextField& nameTextField();
    NSPopUpButton& destinationEntityNamePopUp();
    NSPopUpButton& entityNamePopUp();
    NSButton& okButton();

protected:
    AddAttributeOrRelationshipPanel();
    AddAttributeOrRelationshipPanel(const AddAttributeOrRelationshipPanel&) = delete;

private:
    QLDataSource* _dataSource = nullptr; // not retained: the caller's, for one run
    Ref<NSPopUpButton> _entityNamePopUp;
    Ref<NSPopUpButton> _destinationEntityNamePopUp;
    bool _userHasExplicitlySetDestinationEntityName = false;
    Ref<NSTextField> _nameTextField;
    Ref<NSButton> _isRelationshipSwitch;
    Ref<NSButton> _isToManySwitch;
    Ref<NSButton> _okButton;
    Ref<NSPanel> _panel;
};
