// DVInspector: the document page of the inspector panel: the main document's grid (spacing in
// inches, shown, snapped to), its margin frame, the string shown for nil values and its PDF
// option bits. Every change is one titled undo step on the main editing view; the page follows
// whichever document is main.
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSTextField.h"

class DVInspector : public NSObject {
    QL_OBJECT(DVInspector, NSObject)
public:
    ~DVInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);

    // Loads the interface file once; answers the panel's content view.
    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    // Fills the controls from the main editing view; without one they are disabled.
    void resetInspector(NSObject* inspectorView);
    Ref<NSString> inspectorWindowTitle() const;
    bool controlTextShouldEndEditing(NSObject* control, NSObject* fieldEditor);

    // A spacing that is not a positive number is refused: the field shows the document's again.
    void takeGridSpacingFromTextField(NSObject* sender);
    void takeShowGridFromButton(NSObject* sender);
    void takeSnapToGridFromButton(NSObject* sender);
    void takeDrawMarginFromSwitch(NSObject* sender);
    void takeStringForNilObjectFromTextField(NSObject* sender);
    // The bits of the switches that are on; bits no switch stands for are kept.
    void takePDFOptionsFromMatrix(NSObject* sender);

    NSTextField& gridSpacingTextField() const { return *_gridSpacingTextField; }
    NSButton& showGridButton() const { return *_showGridButton; }
    NSButton& snapToGridButton() const { return *_snapToGridButton; }
    NSButton& drawMarginSwitch() const { return *_drawMarginSwitch; }
    NSTextField& stringForNilObjectTextField() const { return *_stringForNilObjectTextField; }
    NSMatrix& pdfOptionsMatrix() const { return *_pdfOptionsMatrix; }

protected:
    DVInspector();
    DVInspector(const DVInspector&) = default;

private:
    void loadInterface();

    Ref<NSTextField> _gridSpacingTextField;
    Ref<NSButton> _showGridButton;
    Ref<NSButton> _snapToGridButton;
    Ref<NSButton> _drawMarginSwitch;
    Ref<NSTextField> _stringForNilObjectTextField;
    Ref<NSMatrix> _pdfOptionsMatrix;
    // The panel of the interface file until first use, then its content view.
    Ref<NSObject> _panel;
};
