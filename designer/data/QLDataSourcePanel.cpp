/*
 * Asks the user, in a modal panel, for either a model file with an entity or a bare entity name.
 * The interface builder makes the controls and wires them by selector to the methods registered
 * for the class; the run method then fills the fields and blocks until OK or Cancel ends the loop.
 * The accessors read the live controls, so a caller collects the answer after the loop returns.
 * Typing in a field or browsing also moves the radio selection, and that selection alone decides
 * which kind of data source is reported.
 */
#include "designer/data/QLDataSourcePanel.h"

#include "designer/data/DataPanelControls.h"
#include "designer/data/QLModelGroup+Quillora.h"

#include "platform/kit/NSApplication.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSSavePanel.h"

#include <cstdlib>

namespace {

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

} // namespace

QLDataSourcePanel::QLDataSourcePanel() = default;

QLDataSourcePanel::~QLDataSourcePanel() = default;

// Controls and text fields reach these methods by selector, so a name here must match the string
// used in buildInterface, such as "browseForModelPath:".
void QLDataSourcePanel::setUpClass(Class& record)
{
    record.addMethod("browseForModelPath:", &QLDataSourcePanel::browseForModelPath);
    record.addMethod("control:textShouldBeginEditing:", &QLDataSourcePanel::controlTextShouldBeginEditing);
    record.addMethod("stopModal:", &QLDataSourcePanel::stopModal);
    record.addMethod("abortModal:", &QLDataSourcePanel::abortModal);
}

// Two radio rows, each with its field beside it; the browse button after the path.
void QLDataSourcePanel::buildInterface(NSObject& owner)
{
    auto& self = dynamic_cast<QLDataSourcePanel&>(owner);
    self._panel = ql::dataPanel("Data Source", 460, 190);
    NSPanel& panel = *self._panel;
    ql::addLabel(panel, NSMakeRect(16, 160, 420, 20), "The new table reports on:");
    // The matrix makes its cells from this prototype, so the radio type is set before the matrix
    // exists.
    Ref<NSButtonCell> prototype = NSButtonCell::buttonCellWithTitle(*text(""));
    prototype->setButtonType(NSRadioButton);
    self._dataSourceTypeMatrix = NSMatrix::matrixWithFrame(NSMakeRect(16, 88, 130, 64), NSRadioModeMatrix, prototype, 2, 1);
    // Two rows of 32 points fill the 64-point frame, the same step as between the fields at y 126
    // and 94, which keeps each radio button beside its field.
    self._dataSourceTypeMatrix->setCellSize(NSMakeSize(130, 32));
    self._dataSourceTypeMatrix->cellAtRowColumn(0, 0)->setTitle(*text("Model file:"));
    self._dataSourceTypeMatrix->cellAtRowColumn(1, 0)->setTitle(*text("Entity name:"));
    self._dataSourceTypeMatrix->selectCellAtRowColumn(0, 0);
    panel.contentView()->addSubview(self._dataSourceTypeMatrix);
    self._modelPathTextField = ql::addField(panel, NSMakeRect(150, 126, 210, 22), &self);
    ql::addButton(panel, NSMakeRect(368, 125, 76, 24), "Browse...", "browseForModelPath:", &self);
    self._entityNameTextField = ql::addField(panel, NSMakeRect(150, 94, 210, 22), &self);
    self._tableRowsDefaultToStructuredSwitch =
        ql::addSwitch(panel, NSMakeRect(16, 52, 300, 20), "Table rows default to structured", nullptr, nullptr);
    self._okButton = ql::addOKAndCancelButtons(panel, self);
}

int QLDataSourcePanel::runModalWithModelPathEntityName(const NSString* modelPath, const NSString* entityName)
{
    // Holds a reference through the modal loop, so that a release by the caller meanwhile cannot
    // destroy the controls in use.
    Ref<QLDataSourcePanel> keepAlive(this);
    NSLoadInterfaceFile(*text("QLDataSourcePanel"), this);
    if (modelPath)
        _modelPathTextField->setStringValue(*modelPath);
    // A null entity name clears its field, while a null model path leaves the path field as it was
    // built.
    _entityNameTextField->setStringValue(entityName ? *entityName : *text(""));
    return ql::runPanelModally(*_panel);
}

int QLDataSourcePanel::selectedDataSourceType() const
{
    // Gives 1 as well when the interface is not loaded yet or no row is selected.
    return _dataSourceTypeMatrix && _dataSourceTypeMatrix->selectedRow() == 0 ? 0 : 1;
}

Ref<NSString> QLDataSourcePanel::modelPath() const
{
    return _modelPathTextField ? _modelPathTextField->stringValue() : nullptr;
}

Ref<NSString> QLDataSourcePanel::entityName() const
{
    return _entityNameTextField ? _entityNameTextField->stringValue() : nullptr;
}

bool QLDataSourcePanel::tableRowsDefaultToStructured() const
{
    return _tableRowsDefaultToStructuredSwitch && _tableRowsDefaultToStructuredSwitch->state() != 0;
}

void QLDataSourcePanel::browseForModelPath(NSObject*)
{
    Ref<NSString> start = modelPath();
    if (!start || start->length() == 0) {
        const char* home = std::getenv("HOME");
        start = text(home ? home : "/");
        start = start->stringByAppendingString("/");
    }
    Ref<NSOpenPanel> open = NSOpenPanel::openPanel();
    open->setTitle(*text("Find EOModel File"));
    // A trailing slash marks the start as a folder with no file chosen. "/m/Shop.eomodeld" instead
    // splits into the directory "/m" and the file "Shop.eomodeld".
    Ref<NSString> directory = start->hasSuffix("/") ? start : start->stringByDeletingLastPathComponent();
    Ref<NSString> file = start->hasSuffix("/") ? nullptr : start->lastPathComponent();
    // Chosen before the open panel runs, so the model row stays selected even when the user
    // cancels the panel.
    _dataSourceTypeMatrix->selectCellAtRowColumn(0, 0);
    if (open->runModalForDirectoryFileTypes(directory.get(), file.get(), {"eomodeld"}) != NSOKButton || !open->filename())
        return;
    // The user may pick the index file inside a model folder; the field gets the folder in both
    // cases.
    _modelPathTextField->setStringValue(*ql::modelFolderPath(*open->filename()));
}

bool QLDataSourcePanel::controlTextShouldBeginEditing(NSObject* control, NSObject*)
{
    if (control == _modelPathTextField.get())
        _dataSourceTypeMatrix->selectCellAtRowColumn(0, 0);
    else if (control == _entityNameTextField.get())
        _dataSourceTypeMatrix->selectCellAtRowColumn(1, 0);
    // Editing goes ahead in either field: the call serves only to move the radio selection.
    return true;
}

void QLDataSourcePanel::stopModal(NSObject*)
{
    ql::stopModalLoop();
}

void QLDataSourcePanel::abortModal(NSObject*)
{
    ql::abortModalLoop();
}
