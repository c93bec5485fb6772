/*
 * Lets the user walk a browser of relationships, starting from the entity of a data source, and
 * turns the selected path into one relationship. A run stores the data source and builds the
 * interface, then loads the first column; the browser calls back for the rows of each column as it
 * opens. The data source and the browser stay in place after the loop, because relationship()
 * resolves the path only when it is called.
 */
#include "designer/data/DetailDataSourcePanel.h"

#include "designer/data/DataPanelControls.h"
#include "designer/widgets/NSBrowser+Quillora.h"
#include "designer/widgets/QLToManyBrowserCell.h"

#include "engine/report/QLRelationship.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMatrix.h"

DetailDataSourcePanel::DetailDataSourcePanel() = default;

DetailDataSourcePanel::~DetailDataSourcePanel() = default;

void DetailDataSourcePanel::setUpClass(Class& record)
{
    record.addMethod("browser:createRowsForColumn:inMatrix:", &DetailDataSourcePanel::browserCreateRowsForColumnInMatrix);
    record.addMethod("stopModal:", &DetailDataSourcePanel::stopModal);
    record.addMethod("abortModal:", &DetailDataSourcePanel::abortModal);
}

void DetailDataSourcePanel::buildInterface(NSObject& owner)
{
    auto& self = dynamic_cast<DetailDataSourcePanel&>(owner);
    self._panel = ql::dataPanel("Detail Data Source", 440, 270);
    NSPanel& panel = *self._panel;
    ql::addLabel(panel, NSMakeRect(16, 240, 400, 20), "Choose the relationship to report on:");
    self._entityBrowser = make<NSBrowser>(NSMakeRect(16, 76, 408, 160));
    // The row filling casts each cell to this class without a check, so the prototype must stay a
    // QLToManyBrowserCell.
    self._entityBrowser->setCellPrototype(make<QLToManyBrowserCell>());
    self._entityBrowser->setDelegate(&self);
    self._entityBrowser->setTarget(&self);
    self._entityBrowser->setDoubleAction(SEL("stopModal:"));
    panel.contentView()->addSubview(self._entityBrowser);
    self._tableRowsDefaultToStructuredSwitch =
        ql::addSwitch(panel, NSMakeRect(16, 46, 300, 20), "Table rows default to structured", nullptr, nullptr);
    self._okButton = ql::addOKAndCancelButtons(panel, self);
}

int DetailDataSourcePanel::runModalWithDataSource(QLDataSource& dataSource)
{
    Ref<DetailDataSourcePanel> keepAlive(this);
    // Retained beyond the run, since relationship() still needs it, and set before the first
    // column is loaded, because the rows come from it.
    _dataSource = Ref<QLDataSource>(&dataSource);
    // Loaded on each run, so the browser and the switch start out new.
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("DetailDataSourcePanel"), this);
    _entityBrowser->loadColumnZero();
    _entityBrowser->selectRowInColumn(0, 0);
    return ql::runPanelModally(*_panel);
}

Ref<QLRelationship> DetailDataSourcePanel::relationship() const
{
    Ref<NSString> entity = _dataSource ? _dataSource->entityName() : nullptr;
    if (!entity || !_entityBrowser)
        return nullptr;
    // keyPathToColumn covers the columns before the one given, hence the 1 added to include the
    // selected one. With "customer" in column 0 and "orders" in column 1, it is passed 2 and gives
    // "customer.orders".
    Ref<NSString> path = ql::keyPathToColumn(*_entityBrowser, _entityBrowser->selectedColumn() + 1);
    return _dataSource->relationshipNamedForEntityNamed(*path, *entity);
}

bool DetailDataSourcePanel::tableRowsDefaultToStructured() const
{
    return _tableRowsDefaultToStructuredSwitch && _tableRowsDefaultToStructuredSwitch->state() != 0;
}

// Follows the path selected to the left of the column to an entity and adds one row per
// relationship of it. If the path leads to no entity, the column stays empty.
void DetailDataSourcePanel::browserCreateRowsForColumnInMatrix(NSObject*, int column, NSObject* matrixObject)
{
    auto* matrix = dynamic_cast<NSMatrix*>(matrixObject);
    if (!matrix || !_dataSource)
        return;
    Ref<NSString> entity = _dataSource->entityNameForKeyChain(*ql::keyPathToColumn(*_entityBrowser, column));
    Ref<NSArray> relationships = entity ? _dataSource->relationshipsForEntityNamed(*entity) : nullptr;
    if (!relationships)
        return;
    for (const Ref<NSObject>& object : *relationships) {
        auto& relationship = static_cast<QLRelationship&>(*object);
        matrix->addRow();
        // The row just added is the last one, so its index is the row count less one.
        auto& cell = static_cast<QLToManyBrowserCell&>(*matrix->cellAtRowColumn(matrix->numberOfRows() - 1, 0));
        cell.setTitle(*relationship.name());
        cell.setIsToMany(relationship.isToMany());
        cell.setLeaf(relationship.isToMany());
    }
}

void DetailDataSourcePanel::stopModal(NSObject*)
{
    ql::stopModalLoop();
}

void DetailDataSourcePanel::abortModal(NSObject*)
{
    ql::abortModalLoop();
}
