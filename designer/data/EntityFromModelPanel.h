// EntityFromModelPanel: the user picks an entity of a model file and, with relationship selection
// allowed, a path of relationships from it that ends in a to-many relationship (Customer.orders),
// and the kind of shape to make for it: a table, a label sheet or a graph.
#pragma once

#include "engine/report/QLEOFDataSource.h"

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSBrowser.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"

class EntityFromModelPanel : public NSObject {
    QL_OBJECT(EntityFromModelPanel, NSObject)
public:
    ~EntityFromModelPanel() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // Lists the model's entities, the first selected; a double click or OK ends the question. The
    // point is not used. The modal loop's answer (NSRunStoppedResponse for OK).
    int runModalWithModelPathAtPoint(const NSString& modelPath, NSPoint point);

    // The panel's data source on the chosen entity key path.
    Ref<QLEOFDataSource> dataSource();
    // The entity selected in the first column.
    Ref<NSString> entityName() const;
    // With relationship selection allowed, the browser's key path; else the entity.
    Ref<NSString> entityKeyPath() const;
    // The class of the shape to make: "QLLabels", "QLGraph" or QLTable.
    Class* dataViewClass() const;
    bool tableRowsDefaultToStructured() const;

    void allowRelationshipSelectionSwitchWasClicked(NSObject* sender);
    // A new relationship from the entity the current key path reaches, selected at the path's end.
    void addRelationships(NSObject* sender);
    // OK is enabled unless a relationship that is not to-many is selected.
    void browserWasClicked(NSObject* sender);
    void browserCreateRowsForColumnInMatrix(NSObject* browser, int column, NSObject* matrix);
    void dataViewClassMatrixDidChangeSelection(NSObject* sender);
    // Ends the question only while OK is enabled.
    void stopModal(NSObject* sender);
    void abortModal(NSObject* sender);

    NSPanel& panel() const { return *_panel; }
    NSBrowser& entityBrowser() const { return *_entityBrowser; }
    NSButton& allowRelationshipSelectionSwitch() const { return *_allowRelationshipSelectionSwitch; }
    NSButton& addRelationshipsButton() const { return *_addRelationshipsButton; }
    NSMatrix& dataViewClassMatrix() const { return *_dataViewClassMatrix; }
    NSButton& tableRowsDefaultToStructuredSwitch() const { return *_tableRowsDefaultToStructuredSwitch; }
    NSButton& okButton() const { return *_okButton; }

protected:
    EntityFromModelPanel();
    EntityFromModelPanel(const EntityFromModelPanel&) = delete;

private:
    bool allowsRelationshipSelection() const;
    // The key path to the column without its root entity ("" for column 1).
    Ref<NSString> chainToColumn(int column) const;
    // Loads column 0 again and selects the same titles, column by column.
    void reloadKeepingSelection();

    Ref<NSString> _modelPath;
    Ref<QLEOFDataSource> _dataSource;
    Ref<NSPanel> _panel;
    Ref<NSBrowser> _entityBrowser;
    Ref<NSButton> _allowRelationshipSelectionSwitch;
    Ref<NSButton> _addRelationshipsButton;
    Ref<NSMatrix> _dataViewClassMatrix;
    Ref<NSButton> _tableRowsDefaultToStructuredSwitch;
    Ref<NSButton> _okButton;
};
