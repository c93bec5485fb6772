/*
 * Offers the entities of a model in a browser and answers with a data source whose key path is the
 * one selected. Column 0 lists entities and, once relationships are allowed, further columns list
 * the relationships reached from there. The browser asks for rows through the delegate method,
 * while clicks, the switch and added relationships lead to browserWasClicked(), which decides
 * whether OK is enabled. The state of the OK button and of the switch is what the other methods
 * consult. The data source stays after the run, and dataSource() writes the selected path into it
 * when asked.
 */
#include "designer/data/EntityFromModelPanel.h"

#include "designer/data/AddAttributeOrRelationshipPanel.h"
#include "designer/data/DataPanelControls.h"
#include "designer/data/QLEOFDataSource+Quillora.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/QLToManyBrowserCell.h"

#include "engine/model/QLTable.h"
#include "engine/report/QLRelationship.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSInterfaceFile.h"

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

// The kinds of shape, by the tag of their cell.
constexpr const char* dataViewTitles[] = {"Table", "Labels", "Graph"};

} // namespace

EntityFromModelPanel::EntityFromModelPanel() = default;

EntityFromModelPanel::~EntityFromModelPanel() = default;

void EntityFromModelPanel::setUpClass(Class& record)
{
    record.addMethod("allowRelationshipSelectionSwitchWasClicked:", &EntityFromModelPanel::allowRelationshipSelectionSwitchWasClicked);
    record.addMethod("addRelationships:", &EntityFromModelPanel::addRelationships);
    record.addMethod("browserWasClicked:", &EntityFromModelPanel::browserWasClicked);
    record.addMethod("browser:createRowsForColumn:inMatrix:", &EntityFromModelPanel::browserCreateRowsForColumnInMatrix);
    record.addMethod("dataViewClassMatrixDidChangeSelection:", &EntityFromModelPanel::dataViewClassMatrixDidChangeSelection);
    record.addMethod("stopModal:", &EntityFromModelPanel::stopModal);
    record.addMethod("abortModal:", &EntityFromModelPanel::abortModal);
}

// The browser on top, the relationship controls under it, then the kind of shape and the buttons.
void EntityFromModelPanel::buildInterface(NSObject& owner)
{
    auto& self = dynamic_cast<EntityFromModelPanel&>(owner);
    self._panel = ql::dataPanel("Entity From Model", 440, 330);
    NSPanel& panel = *self._panel;
    ql::addLabel(panel, NSMakeRect(16, 300, 400, 20), "Choose the entity to report on:");
    self._entityBrowser = make<NSBrowser>(NSMakeRect(16, 134, 408, 162));
    // The row filling casts cells to this class unchecked, so the prototype and those casts must
    // change together.
    self._entityBrowser->setCellPrototype(make<QLToManyBrowserCell>());
    self._entityBrowser->setDelegate(&self);
    self._entityBrowser->setTarget(&self);
    self._entityBrowser->setAction(SEL("browserWasClicked:"));
    self._entityBrowser->setDoubleAction(SEL("stopModal:"));
    panel.contentView()->addSubview(self._entityBrowser);
    self._allowRelationshipSelectionSwitch = ql::addSwitch(panel, NSMakeRect(16, 106, 230, 20), "Allow relationship selection",
                                                           "allowRelationshipSelectionSwitchWasClicked:", &self);
    self._addRelationshipsButton = ql::addButton(panel, NSMakeRect(264, 104, 160, 24), "Add Relationship...", "addRelationships:", &self);
    // Matches the switch, which starts off; clicking the switch sets the button from then on.
    self._addRelationshipsButton->setEnabled(false);
    ql::addLabel(panel, NSMakeRect(16, 76, 60, 20), "Make a:");
    Ref<NSButtonCell> prototype = NSButtonCell::buttonCellWithTitle(*text(""));
    prototype->setButtonType(NSPushOnPushOffButton);
    prototype->setBordered(true);
    self._dataViewClassMatrix = NSMatrix::matrixWithFrame(NSMakeRect(80, 70, 240, 30), NSRadioModeMatrix, prototype, 1, 3);
    self._dataViewClassMatrix->setCellSize(NSMakeSize(80, 30));
    for (int tag = 0; tag < 3; ++tag) {
        NSCell& cell = *self._dataViewClassMatrix->cellAtRowColumn(0, tag);
        // The tag is both the index into dataViewTitles and the number dataViewClass() chooses by,
        // so the order of the titles matters.
        cell.setTag(tag);
        cell.setTitle(*text(dataViewTitles[tag]));
        // Label sheets and graphs are not made from a model here: only the table can be chosen.
        cell.setEnabled(tag == 0);
    }
    self._dataViewClassMatrix->selectCellWithTag(0);
    self._dataViewClassMatrix->setTarget(&self);
    self._dataViewClassMatrix->setAction(SEL("dataViewClassMatrixDidChangeSelection:"));
    self._dataViewClassMatrix->setDoubleAction(SEL("stopModal:"));
    panel.contentView()->addSubview(self._dataViewClassMatrix);
    self._tableRowsDefaultToStructuredSwitch =
        ql::addSwitch(panel, NSMakeRect(16, 44, 300, 20), "Table rows default to structured", nullptr, nullptr);
    self._okButton = ql::addOKAndCancelButtons(panel, self);
}

// Builds a new interface and a new data source on each run, so no selection carries over from an
// earlier one. The point is not used.
int EntityFromModelPanel::runModalWithModelPathAtPoint(const NSString& modelPath, NSPoint)
{
    Ref<EntityFromModelPanel> keepAlive(this);
    NSLoadInterfaceFile(*text("EntityFromModelPanel"), this);
    _modelPath = NSString::stringWithString(modelPath);
    _dataSource = make<QLEOFDataSource>();
    // The model path has to be set before the first column is loaded, since that column lists the
    // model's entities.
    _dataSource->setModelPath(_modelPath);
    _entityBrowser->loadColumnZero();
    _entityBrowser->selectRowInColumn(0, 0);
    // Called directly to give OK its first state before the panel is shown.
    browserWasClicked(nullptr);
    int code = ql::runPanelModally(*_panel);
    // Only the path is dropped; the data source is kept for dataSource(), which callers use after
    // the loop.
    _modelPath = nullptr;
    return code;
}

// Writes the browser's current path into the data source at the time of the call. With an empty
// path the earlier key path stays.
Ref<QLEOFDataSource> EntityFromModelPanel::dataSource()
{
    if (_dataSource)
        if (Ref<NSString> keyPath = entityKeyPath(); keyPath && keyPath->length())
            _dataSource->setEntityKeyPath(keyPath);
    return _dataSource;
}

Ref<NSString> EntityFromModelPanel::entityName() const
{
    NSCell* cell = _entityBrowser ? _entityBrowser->selectedCellInColumn(0) : nullptr;
    return cell ? cell->stringValue() : nullptr;
}

// With relationships allowed this is the whole path, such as "Customer.orders"; otherwise just the
// entity of column 0, "Customer".
Ref<NSString> EntityFromModelPanel::entityKeyPath() const
{
    return allowsRelationshipSelection() ? ql::keyPath(*_entityBrowser) : entityName();
}

// Without a matrix, or with a tag other than 1 or 2, the answer is the table.
Class* EntityFromModelPanel::dataViewClass() const
{
    int tag = _dataViewClassMatrix ? _dataViewClassMatrix->selectedTag() : 0;
    if (tag == 1)
        return Class::classNamed("QLLabels");
    if (tag == 2)
        return Class::classNamed("QLGraph");
    return QLTable::staticClass();
}

bool EntityFromModelPanel::tableRowsDefaultToStructured() const
{
    return _tableRowsDefaultToStructuredSwitch && _tableRowsDefaultToStructuredSwitch->state() != 0;
}

bool EntityFromModelPanel::allowsRelationshipSelection() const
{
    return _allowRelationshipSelectionSwitch && _allowRelationshipSelectionSwitch->state() != 0;
}

// Drops the entity from the front of the path, because the data source follows chains from its own
// entity. For "Customer.orders" the dot is at 8 and the rest from 9 is "orders"; for "Customer"
// alone there is no dot and the chain is empty.
Ref<NSString> EntityFromModelPanel::chainToColumn(int column) const
{
    Ref<NSString> path = ql::keyPathToColumn(*_entityBrowser, column);
    NSUInteger dot = path->characters().find(u'.');
    return dot == std::u16string_view::npos ? NSString::string() : path->substringFromIndex(dot + 1);
}

void EntityFromModelPanel::browserCreateRowsForColumnInMatrix(NSObject*, int column, NSObject* matrixObject)
{
    auto* matrix = dynamic_cast<NSMatrix*>(matrixObject);
    if (!matrix || !_dataSource)
        return;
    if (column == 0) {
        Ref<NSArray> names = ql::entityNames(*_dataSource);
        for (const Ref<NSObject>& name : *names) {
            matrix->addRow();
            auto& cell = static_cast<QLToManyBrowserCell&>(*matrix->cellAtRowColumn(matrix->numberOfRows() - 1, 0));
            cell.setTitle(static_cast<NSString&>(*name));
            // Entities open a further column only while relationships are allowed, so a change of
            // the switch takes effect through a reload.
            cell.setLeaf(!allowsRelationshipSelection());
        }
        return;
    }
    Ref<NSString> root = entityName();
    if (!root)
        return;
    // The chain below is followed from this entity, so it must be the one selected in column 0.
    // For column 2 with "Customer" and "orders" selected, the chain is "orders" and the rows are
    // the relationships of its destination.
    _dataSource->setEntityName(root);
    Ref<NSString> entity = _dataSource->entityNameForKeyChain(*chainToColumn(column));
    Ref<NSArray> relationships = entity ? _dataSource->relationshipsForEntityNamed(*entity) : nullptr;
    if (relationships)
        for (const Ref<NSObject>& object : *relationships) {
            auto& relationship = static_cast<QLRelationship&>(*object);
            matrix->addRow();
            auto& cell = static_cast<QLToManyBrowserCell&>(*matrix->cellAtRowColumn(matrix->numberOfRows() - 1, 0));
            cell.setTitle(*relationship.name());
            cell.setIsToMany(relationship.isToMany());
            // Unlike in DetailDataSourcePanel, a to-many relationship does not end the path here.
            cell.setLeaf(false);
        }
    matrix->setEnabled(allowsRelationshipSelection());
}

// Decides whether the selection may be accepted. An entity in column 0 is accepted; a longer path
// must end in a to-many relationship, and one that cannot be resolved disables OK.
void EntityFromModelPanel::browserWasClicked(NSObject*)
{
    int column = _entityBrowser->selectedColumn();
    bool enabled = true;
    if (column > 0 && allowsRelationshipSelection()) {
        Ref<NSString> root = entityName();
        // The added 1 takes in the selected column: with "orders" selected in column 1, column 2
        // is passed and the chain is "orders".
        Ref<NSString> chain = chainToColumn(column + 1);
        Ref<QLRelationship> relationship = root ? _dataSource->relationshipNamedForEntityNamed(*chain, *root) : nullptr;
        enabled = relationship && relationship->isToMany();
    }
    _okButton->setEnabled(enabled);
}

// Rebuilds the browser and selects the same titles again, since row numbers may have shifted. The
// titles must be collected first, because loading column zero discards the selection.
void EntityFromModelPanel::reloadKeepingSelection()
{
    std::vector<Ref<NSString>> titles;
    for (int column = 0; column <= _entityBrowser->lastColumn(); ++column)
        if (NSCell* cell = _entityBrowser->selectedCellInColumn(column))
            titles.push_back(cell->stringValue());
    _entityBrowser->loadColumnZero();
    // Goes from left to right because selecting a row is what fills the next column.
    for (std::size_t column = 0; column < titles.size(); ++column) {
        NSMatrix* matrix = _entityBrowser->matrixInColumn(static_cast<int>(column));
        // Stays -1 when the column is missing or the title is gone; the selection then ends at the
        // column before. Of several equal titles the last one is taken.
        int row = -1;
        for (int index = 0; matrix && index < matrix->numberOfRows(); ++index)
            if (matrix->cellAtRowColumn(index, 0)->stringValue()->isEqualToString(titles[column].get()))
                row = index;
        if (row < 0)
            break;
        _entityBrowser->selectRowInColumn(row, static_cast<int>(column));
    }
}

void EntityFromModelPanel::allowRelationshipSelectionSwitchWasClicked(NSObject*)
{
    reloadKeepingSelection();
    // With the switch off this enables OK whatever column is selected, as the answer is then the
    // entity alone.
    browserWasClicked(nullptr);
    bool allowed = allowsRelationshipSelection();
    // Columns to the right of the entities would show a path that no longer counts.
    if (!allowed)
        _entityBrowser->setLastColumn(0);
    _addRelationshipsButton->setEnabled(allowed);
}

// Adds a relationship to the entity at the end of the selected path, or to another one chosen in
// the second panel, then tries to select it in the next column.
void EntityFromModelPanel::addRelationships(NSObject*)
{
    Ref<NSString> root = entityName();
    if (!root || !_dataSource)
        return;
    _dataSource->setEntityName(root);
    // With nothing selected the column is negative, and column 0 is used instead.
    int column = std::max(0, _entityBrowser->selectedColumn());
    // In column 0 the chain is empty and gives the root entity; with "orders" selected in column 1
    // it gives the destination of "orders".
    Ref<NSString> entity = _dataSource->entityNameForKeyChain(*chainToColumn(column + 1));
    Ref<AddAttributeOrRelationshipPanel> adder = make<AddAttributeOrRelationshipPanel>();
    // These accessors build the second panel's interface, so the switches can be set before it
    // runs. The first is then locked, because only relationships are added from here.
    adder->isRelationshipSwitch().setState(1);
    adder->isRelationshipSwitch().setEnabled(false);
    adder->isToManySwitch().setState(1);
    if (adder->runModalForDataSourceRootEntityName(*_dataSource, *entity) != NSRunStoppedResponse)
        return;
    Ref<NSString> name = adder->name();
    if (!name || name->length() == 0)
        return;
    _dataSource->addRelationshipToEntityNamed(
        QLRelationship::relationshipWithNameDestinationEntityNameIsToMany(name, adder->destinationEntityName(), adder->isToMany()),
        adder->entityName());
    // The columns were filled before the addition, so they are loaded again to show the new row.
    reloadKeepingSelection();
    int next = column + 1;
    // The row is looked up by name. If the relationship went to another entity, there may be no
    // such row, and the restored selection stands.
    if (NSMatrix* matrix = _entityBrowser->matrixInColumn(next))
        for (int row = 0; row < matrix->numberOfRows(); ++row)
            if (matrix->cellAtRowColumn(row, 0)->stringValue()->isEqualToString(name.get()))
                _entityBrowser->selectRowInColumn(row, next);
    // The selection may have moved to the new relationship: a to-many one enables OK, a to-one one
    // disables it.
    browserWasClicked(nullptr);
}

void EntityFromModelPanel::dataViewClassMatrixDidChangeSelection(NSObject*)
{
    // The switch concerns table rows, so it is enabled only for tag 0, the table.
    _tableRowsDefaultToStructuredSwitch->setEnabled(_dataViewClassMatrix->selectedTag() == 0);
}

void EntityFromModelPanel::stopModal(NSObject*)
{
    // Double clicks in the browser and the matrix also arrive here without passing through the
    // button, so its state is tested to keep them from accepting a path that OK would refuse.
    if (_okButton && _okButton->isEnabled())
        ql::stopModalLoop();
}

void EntityFromModelPanel::abortModal(NSObject*)
{
    ql::abortModalLoop();
}
