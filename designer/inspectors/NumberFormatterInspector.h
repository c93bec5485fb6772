// NumberFormatterInspector: the formatter inspector's page for number formatters: the standard
// formats in a list, samples of the formatter, its positive and negative formats, limits,
// switches for red negatives, thousand separators, localisation and the comma as decimal mark,
// and the string shown for nil. Every change attaches a changed copy of the formatter.
#pragma once

#include "designer/inspectors/FormatterInspector.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/EODisplayGroup.h"
#include "platform/kit/NSButton.h"
#include "platform/kit/NSTextField.h"

class NSNumberFormatterDeluxe;

class NumberFormatterInspector : public NSObject {
    QL_OBJECT(NumberFormatterInspector, NSObject)
public:
    ~NumberFormatterInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);
    // The standard formats, the default first.
    static const std::vector<const char*>& standardFormats();

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    void displayGroupDidChangeSelection(NSObject* group);
    void controlTextDidBeginEditing(NSObject* notification);
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);
    void formatterDidChange(NSObject* sender);
    void resetControlsForFormatter(const NSNumberFormatterDeluxe& formatter);
    void setFormatterInspector(FormatterInspector* inspector) { _formatterInspector = inspector; }

    EODisplayGroup& standardFormattersDG() const { return *_standardFormattersDG; }
    NSTextField& positiveAppearanceTextField() const { return *_positiveAppearanceTextField; }
    NSTextField& negativeAppearanceTextField() const { return *_negativeAppearanceTextField; }
    NSTextField& positiveFormatTextField() const { return *_positiveFormatTextField; }
    NSTextField& negativeFormatTextField() const { return *_negativeFormatTextField; }
    NSTextField& minimumValueTextField() const { return *_minimumValueTextField; }
    NSTextField& maximumValueTextField() const { return *_maximumValueTextField; }
    NSTextField& stringForNilObjectTextField() const { return *_stringForNilObjectTextField; }
    NSButton& negativeInRedSwitch() const { return *_negativeInRedSwitch; }
    NSButton& hasThousandSeparatorsSwitch() const { return *_hasThousandSeparatorsSwitch; }
    NSButton& localizesFormatSwitch() const { return *_localizesFormatSwitch; }
    NSButton& radixSwitch() const { return *_radixSwitch; }

protected:
    NumberFormatterInspector();
    NumberFormatterInspector(const NumberFormatterInspector&) = delete;

private:
    // The formatter of the key, the default standard one attached first when it has none or
    // one of another kind.
    Ref<NSNumberFormatterDeluxe> attachedFormatter();

    Ref<NSPanel> _panel;
    Ref<NSView> _contentView;
    FormatterInspector* _formatterInspector = nullptr; // the shared instance, which lives on
    Ref<NSArray> _standardFormattersArray;
    Ref<EODisplayGroup> _standardFormattersDG;
    Ref<NSTableView> _tableView;
    Ref<NSTextField> _positiveAppearanceTextField;
    Ref<NSTextField> _negativeAppearanceTextField;
    Ref<NSTextField> _positiveFormatTextField;
    Ref<NSTextField> _negativeFormatTextField;
    Ref<NSTextField> _minimumValueTextField;
    Ref<NSTextField> _maximumValueTextField;
    Ref<NSTextField> _stringForNilObjectTextField;
    Ref<NSButton> _negativeInRedSwitch;
    Ref<NSButton> _hasThousandSeparatorsSwitch;
    Ref<NSButton> _localizesFormatSwitch;
    Ref<NSButton> _radixSwitch;
};
