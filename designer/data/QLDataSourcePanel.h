// QLDataSourcePanel: the user says what a new table reports on: an entity of a model file, or
// an entity known by its name only.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSTextField.h"

class QLDataSourcePanel : public NSObject {
    QL_OBJECT(QLDataSourcePanel, NSObject)
public:
    ~QLDataSourcePanel() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // Shows the path (when given) and the entity name; the modal loop's answer
    // (NSRunStoppedResponse for OK).
    int runModalWithModelPathEntityName(const NSString* modelPath, const NSString* entityName);
    // 0: a model file and entity; 1: an entity name only.
    int selectedDataSourceType() const;
    Ref<NSString> modelPath() const;
    Ref<NSString> entityName() const;
    bool tableRowsDefaultToStructured() const;
    // An open panel for the model file, starting at the field's path (the home folder when empty).
    void browseForModelPath(NSObject* sender);
    // Typing in a field chooses the kind of data source it belongs to.
    bool controlTextShouldBeginEditing(NSObject* control, NSObject* text);
    void stopModal(NSObject* sender);
    void abortModal(NSObject* sender);

    NSPanel& panel() const { return *_panel; }
    NSMatrix& dataSourceTypeMatrix() const { return *_dataSourceTypeMatrix; }
    NSTextField& modelPathTextField() const { return *_modelPathTextField; }
    NSTextField& entityNameTextField() const { return *_entityNameTextField; }

protected:
    QLDataSourcePanel();
    QLDataSourcePanel(const QLDataSourcePanel&) = delete;

private:
    Ref<NSPanel> _panel;
    Ref<NSMatrix> _dataSourceTypeMatrix;
    Ref<NSTextField> _modelPathTextField;
    Ref<NSTextField> _entityNameTextField;
    Ref<NSButton> _tableRowsDefaultToStructuredSwitch;
    Ref<NSButton> _okButton;
};
