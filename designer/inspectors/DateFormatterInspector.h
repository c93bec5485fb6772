// DateFormatterInspector: the formatter inspector's page for date formatters: the standard
// formats in a list, a sample of the formatter for now, its format and the string shown for nil.
// A changed format attaches a new formatter.
#pragma once

#include "designer/inspectors/FormatterInspector.h"

#include "platform/foundation/NSArray.h"
#include "platform/kit/EODisplayGroup.h"
#include "platform/kit/NSTextField.h"

#include <vector>

class NSDateFormatterDeluxe;

class DateFormatterInspector : public NSObject {
    QL_OBJECT(DateFormatterInspector, NSObject)
public:
    ~DateFormatterInspector() override;
    static void setUpClass(Class& record);
    static void buildInterface(NSObject& owner);
    // The standard formats; the fifth ("%m/%d/%y") is the default.
    static const std::vector<const char*>& standardFormats();
    static constexpr std::size_t defaultFormatIndex = 4;

    Ref<NSObject> inspectorForInspectorView(NSObject* inspectorView);
    void resetInspector(NSObject* inspectorView);
    void displayGroupDidChangeSelection(NSObject* group);
    void controlTextDidBeginEditing(NSObject* notification);
    bool controlTextShouldEndEditing(NSObject* control, NSObject* text);
    void formatTextFieldDidChange(NSObject* sender);
    void resetControlsForFormatter(const NSDateFormatterDeluxe& formatter);
    void setFormatterInspector(FormatterInspector* inspector) { _formatterInspector = inspector; }

    EODisplayGroup& standardFormattersDG() const { return *_standardFormattersDG; }
    NSTextField& formatAppearanceTextField() const { return *_formatAppearanceTextField; }
    NSTextField& formatTextField() const { return *_formatTextField; }
    NSTextField& stringForNilObjectTextField() const { return *_stringForNilObjectTextField; }

protected:
    DateFormatterInspector();
    DateFormatterInspector(const DateFormatterInspector&) = delete;

private:
    Ref<NSDateFormatterDeluxe> attachedFormatter();

    Ref<NSPanel> _panel;
    Ref<NSView> _contentView;
    FormatterInspector* _formatterInspector = nullptr; // the shared instance, which lives on
    Ref<NSArray> _standardFormattersArray;
    Ref<EODisplayGroup> _standardFormattersDG;
    Ref<NSTableView> _tableView;
    Ref<NSTextField> _formatAppearanceTextField;
    Ref<NSTextField> _formatTextField;
    Ref<NSTextField> _stringForNilObjectTextField;
};
