/*
 * Edits the number formatter that the shared FormatterInspector holds as current. Picking a
 * standard format from the list makes that formatter current, while an edited field or switch goes
 * through formatterDidChange, which changes a copy and makes the copy current. Both paths end in
 * resetControlsForFormatter, which fills the controls from the formatter. The interface must be
 * loaded first, because it creates the controls and the standard formatters the other methods use;
 * resetInspector sees to this when needed.
 */
#include "designer/inspectors/NumberFormatterInspector.h"

#include "designer/inspectors/InspectorControls.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/foundation/NSNumberFormatterDeluxe.h"

#include "platform/foundation/NSNumber.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSScrollView.h"

namespace {

using namespace ql::inspector;

// negativeFormatForRed cuts this prefix off by its length of 5 characters, so the two must change
// together.
constexpr const char* kRed = "[Red]";

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

Ref<NSString> sample(const NSNumberFormatterDeluxe& formatter, float value)
{
    // The formatter may return null; callers dereference the result, so an empty string takes its
    // place.
    Ref<NSString> string = formatter.stringForObjectValue(NSNumber::numberWithFloat(value).get());
    return string ? string : NSString::string();
}

bool negativeInRed(const NSNumberFormatterDeluxe& formatter)
{
    const Ref<NSString>& negative = formatter.negativeFormat();
    return negative && negative->hasPrefix(*text(kRed));
}

// A limit as the field shows it: empty for none, the number otherwise (0 too).
Ref<NSString> limitText(const Ref<NSNumber>& limit)
{
    return limit ? limit->stringValue() : NSString::string();
}

Ref<NSNumber> limitOfField(const NSTextField& field)
{
    // An empty field means no limit and gives null, while a typed 0 gives a real limit of 0.
    // limitText keeps the same distinction in the other direction.
    if (field.stringValue()->length() == 0)
        return nullptr;
    return NSNumber::numberWithFloat(field.floatValue());
}

// The negative format with "[Red]" in front or without it, as the switch says.
Ref<NSString> negativeFormatForRed(const NSString& format, bool red)
{
    // Testing for the prefix first keeps it from being added twice. With red on, "-0" becomes
    // "[Red]-0" and "[Red]-0" stays; with red off, "[Red]-0" becomes "-0".
    bool hasRed = format.hasPrefix(*text(kRed));
    if (red && !hasRed) {
        Ref<NSMutableString> withRed = NSMutableString::stringWithUTF8String(kRed);
        withRed->appendString(format);
        return withRed;
    }
    if (!red && hasRed)
        return format.substringFromIndex(5);
    return NSString::stringWithString(format);
}

} // namespace

// The shared inspector can be null here; attachedFormatter checks for that and the methods that
// change the formatter then do nothing.
NumberFormatterInspector::NumberFormatterInspector() : _formatterInspector(FormatterInspector::sharedInstance().get())
{
}

NumberFormatterInspector::~NumberFormatterInspector() = default;

void NumberFormatterInspector::setUpClass(Class& record)
{
    // The strings are the selectors by which the inspector view, the display group, the fields and
    // the switches reach this object; the switches name formatterDidChange: in buildInterface.
    record.addMethod("inspectorForInspectorView:", &NumberFormatterInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &NumberFormatterInspector::resetInspector);
    record.addMethod("displayGroupDidChangeSelection:", &NumberFormatterInspector::displayGroupDidChangeSelection);
    record.addMethod("controlTextDidBeginEditing:", &NumberFormatterInspector::controlTextDidBeginEditing);
    record.addMethod("control:textShouldEndEditing:", &NumberFormatterInspector::controlTextShouldEndEditing);
    record.addMethod("formatterDidChange:", &NumberFormatterInspector::formatterDidChange);
}

const std::vector<const char*>& NumberFormatterInspector::standardFormats()
{
    // Built on first use and then shared. Each entry holds a positive and a negative format split
    // by a semicolon. The first entry matters most: attachedFormatter falls back to it when there
    // is no number formatter yet.
    static const std::vector<const char*> formats = {
        "$ #,##0.00;[Red]($ #,##0.00)", "$ #,##0.00;-$ #,##0.00", "$ #,##0;-$ #,##0", "0.00;-0.00", "0;-0",
        "00000;-00000", "0%;-0%", "0.00%;-0.00%"};
    return formats;
}

// The list of standard formats above the samples, formats, limits, switches and nil string.
void NumberFormatterInspector::buildInterface(NSObject& owner)
{
    auto& page = dynamic_cast<NumberFormatterInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 276), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    Ref<NSScrollView> scroll = make<NSScrollView>(NSMakeRect(10, 184, 252, 88));
    scroll->setBorderType(NSBezelBorder);
    // The table is as tall as all its rows together, so the scroll view around it can reach
    // formats that don't fit into its 88 points.
    page._tableView = make<NSTableView>(NSMakeRect(0, 0, 248, NSTableView::rowHeight * static_cast<float>(standardFormats().size())));
    scroll->setDocumentView(page._tableView);
    view.addSubview(scroll);
    addLabel(view, NSMakeRect(10, 158, 60, 20), "Positive:");
    page._positiveAppearanceTextField = addLabel(view, NSMakeRect(70, 158, 80, 20), "");
    // The editable fields send no action and report through control:textShouldEndEditing:, while
    // the switches further down send formatterDidChange: directly. Both lead to the same method.
    page._positiveFormatTextField = addDelegatedField(view, NSMakeRect(150, 158, 112, 20), page);
    addLabel(view, NSMakeRect(10, 134, 60, 20), "Negative:");
    page._negativeAppearanceTextField = addLabel(view, NSMakeRect(70, 134, 80, 20), "");
    page._negativeFormatTextField = addDelegatedField(view, NSMakeRect(150, 134, 112, 20), page);
    addLabel(view, NSMakeRect(10, 108, 60, 20), "Minimum:");
    page._minimumValueTextField = addDelegatedField(view, NSMakeRect(70, 108, 60, 20), page);
    addLabel(view, NSMakeRect(140, 108, 60, 20), "Maximum:");
    page._maximumValueTextField = addDelegatedField(view, NSMakeRect(202, 108, 60, 20), page);
    page._negativeInRedSwitch = addSwitch(view, NSMakeRect(10, 82, 126, 20), "Negative in red", &page, "formatterDidChange:");
    page._hasThousandSeparatorsSwitch = addSwitch(view, NSMakeRect(136, 82, 126, 20), "Thousands", &page, "formatterDidChange:");
    page._localizesFormatSwitch = addSwitch(view, NSMakeRect(10, 60, 126, 20), "Localize", &page, "formatterDidChange:");
    page._radixSwitch = addSwitch(view, NSMakeRect(136, 60, 126, 20), "Comma decimal", &page, "formatterDidChange:");
    addLabel(view, NSMakeRect(10, 30, 60, 20), "Nil:");
    page._stringForNilObjectTextField = addDelegatedField(view, NSMakeRect(70, 30, 192, 20), page);
    page._panel = panel;
}

Ref<NSObject> NumberFormatterInspector::inspectorForInspectorView(NSObject*)
{
    // A stored content view marks the page as built, so the standard formatters and their display
    // group are made only once.
    if (_contentView)
        return _contentView;
    NSLoadInterfaceFile(*text("NumberFormatterInspector"), this);
    if (!_panel)
        return nullptr;
    // The view is taken out of the panel and kept, since it is what the inspector view shows.
    _contentView = ql::takeContentView(*_panel);
    Ref<NSMutableArray> formatters = NSMutableArray::array();
    for (const char* format : standardFormats()) {
        // Each format gets a formatter object of its own, in list order, so index 0 of the array
        // matches the first standard format.
        Ref<NSNumberFormatterDeluxe> formatter = make<NSNumberFormatterDeluxe>();
        formatter->setFormat(*text(format));
        formatters->addObject(formatter);
    }
    _standardFormattersArray = formatters;
    _standardFormattersDG = make<EODisplayGroup>();
    _standardFormattersDG->setDisplayedKey("format");
    _standardFormattersDG->setObjectArray(_standardFormattersArray);
    _standardFormattersDG->setTableView(_tableView.get());
    // The delegate is set last, so selection changes during the setup above don't reach
    // displayGroupDidChangeSelection and attach a formatter.
    _standardFormattersDG->setDelegate(this);
    return _contentView;
}

Ref<NSNumberFormatterDeluxe> NumberFormatterInspector::attachedFormatter()
{
    if (!_formatterInspector)
        return nullptr;
    // The cast gives null both when nothing is attached and when the current formatter is of
    // another class; either way the first standard formatter is put in its place.
    auto current = ref_cast<NSNumberFormatterDeluxe>(_formatterInspector->currentFormatter());
    if (current)
        return current;
    _formatterInspector->setCurrentFormatter(_standardFormattersArray->objectAtIndex(0).get());
    // The formatter is asked for again, not assumed to have been taken, so a caller gets null when
    // the setting had no effect.
    return ref_cast<NSNumberFormatterDeluxe>(_formatterInspector->currentFormatter());
}

void NumberFormatterInspector::resetInspector(NSObject*)
{
    if (!_contentView)
        inspectorForInspectorView(nullptr);
    // Showing the page can therefore change the text: where no number formatter is attached, this
    // call attaches the first standard one.
    Ref<NSNumberFormatterDeluxe> formatter = attachedFormatter();
    if (!formatter)
        return;
    resetControlsForFormatter(*formatter);
}

void NumberFormatterInspector::displayGroupDidChangeSelection(NSObject*)
{
    Ref<NSNumberFormatterDeluxe> current = attachedFormatter();
    auto picked = ref_cast<NSNumberFormatterDeluxe>(_standardFormattersDG->selectedObject());
    // A pick with the same format string as the current formatter is ignored, so limits, nil
    // string and other settings of the current one survive.
    if (!current || !picked || picked->format()->isEqualToString(current->format().get()))
        return;
    _formatterInspector->setCurrentFormatter(picked.get());
    resetControlsForFormatter(*picked);
}

void NumberFormatterInspector::controlTextDidBeginEditing(NSObject*)
{
    // An edited format need no longer be the one selected in the list. Should the clearing be
    // reported back, displayGroupDidChangeSelection finds no selected object and returns.
    _standardFormattersDG->clearSelection();
}

bool NumberFormatterInspector::controlTextShouldEndEditing(NSObject*, NSObject*)
{
    // The controls are all read again, not just the field being left, and editing may end whatever
    // the text is.
    formatterDidChange(nullptr);
    return true;
}

void NumberFormatterInspector::formatterDidChange(NSObject*)
{
    Ref<NSNumberFormatterDeluxe> current = attachedFormatter();
    if (!current)
        return;
    // The current formatter may be one of the objects in the standard list, so changes go into a
    // copy; writing to it directly would alter the list's entry too.
    Ref<NSNumberFormatterDeluxe> changed = static_ref_cast<NSNumberFormatterDeluxe>(current->copy());
    changed->setPositiveFormat(*_positiveFormatTextField->stringValue());
    // The switch has the last word over the text: "[Red]-0" typed while the switch is off is
    // stored as "-0".
    changed->setNegativeFormat(*negativeFormatForRed(*_negativeFormatTextField->stringValue(), _negativeInRedSwitch->state() != 0));
    changed->setMinimum(limitOfField(*_minimumValueTextField));
    changed->setMaximum(limitOfField(*_maximumValueTextField));
    changed->setHasThousandSeparators(_hasThousandSeparatorsSwitch->state() != 0);
    changed->setLocalizesFormat(_localizesFormatSwitch->state() != 0);
    bool comma = _radixSwitch->state() != 0;
    // The two separators are set as a pair so that they always differ: with the switch on the
    // style is 1.234,56, with it off 1,234.56.
    changed->setThousandSeparator(*text(comma ? "." : ","));
    changed->setDecimalSeparator(*text(comma ? "," : "."));
    Ref<NSString> nilString = _stringForNilObjectTextField->stringValue();
    // An empty field clears the string by passing null, so it isn't stored as an empty string.
    changed->setStringForNilObject(nilString->length() > 0 ? nilString : nullptr);
    _formatterInspector->setCurrentFormatter(changed.get());
    // The controls are filled again from the changed formatter, which updates the samples and
    // shows a "[Red]" that the switch has added or removed.
    resetControlsForFormatter(*changed);
}

void NumberFormatterInspector::resetControlsForFormatter(const NSNumberFormatterDeluxe& formatter)
{
    Ref<NSString> format = formatter.format();
    const NSObject* standard = nullptr;
    // Formatters are compared by format string, not identity, since an edited copy is a different
    // object from the list's. Without a match the pointer stays null, and the list gets no object
    // to select.
    for (const Ref<NSObject>& object : *_standardFormattersArray) {
        if (static_cast<NSNumberFormatterDeluxe&>(*object).format()->isEqualToString(format.get()))
            standard = object.get();
    }
    // The list shows the standard format the formatter has, if any; showing it is no pick.
    _standardFormattersDG->setDelegate(nullptr);
    _standardFormattersDG->selectObject(standard);
    _standardFormattersDG->setDelegate(this);
    // Both samples use one magnitude with opposite signs; it is large enough to need a thousands
    // separator and has a fraction, so grouping and decimals are visible.
    _positiveAppearanceTextField->setStringValue(*sample(formatter, 123456.789f));
    _negativeAppearanceTextField->setStringValue(*sample(formatter, -123456.789f));
    _positiveFormatTextField->setStringValue(formatter.positiveFormat() ? *formatter.positiveFormat() : *NSString::string());
    _negativeFormatTextField->setStringValue(formatter.negativeFormat() ? *formatter.negativeFormat() : *NSString::string());
    _minimumValueTextField->setStringValue(*limitText(formatter.minimum()));
    _maximumValueTextField->setStringValue(*limitText(formatter.maximum()));
    // Red is not a separate setting: the switch is derived from the prefix of the negative format,
    // which the field above shows as well.
    _negativeInRedSwitch->setState(negativeInRed(formatter) ? 1 : 0);
    _hasThousandSeparatorsSwitch->setState(formatter.hasThousandSeparators() ? 1 : 0);
    _localizesFormatSwitch->setState(formatter.localizesFormat() ? 1 : 0);
    // A missing decimal separator counts as a point, so the switch is on only for a separator that
    // is set and differs from ".".
    _radixSwitch->setState(formatter.decimalSeparator() && !formatter.decimalSeparator()->isEqualToString(".") ? 1 : 0);
    _stringForNilObjectTextField->setStringValue(formatter.stringForNilObject() ? *formatter.stringForNilObject() : *NSString::string());
}
