/*
 * Shows the attached date formatter in a sample, a format field and a nil field beside a list of
 * standard formats, and attaches another formatter when the user picks or types one. Both ways in,
 * a list selection and an ended edit, go through FormatterInspector::setCurrentFormatter and then
 * resetControlsForFormatter, which rewrites the controls from that one formatter. An attached
 * formatter is replaced and not altered, since it can be the very object the list holds.
 * inspectorForInspectorView has to run first, because it creates the list and fields the other
 * methods use; resetInspector sees to that itself.
 */
#include "designer/inspectors/DateFormatterInspector.h"

#include "designer/inspectors/InspectorControls.h"
#include "designer/widgets/QLInspectorView.h"

#include "engine/foundation/NSDateFormatterDeluxe.h"

#include "platform/foundation/NSDate.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSScrollView.h"

namespace {

using namespace ql::inspector;

Ref<NSString> text(const char* utf8)
{
    return NSString::stringWithUTF8String(utf8);
}

Ref<NSDateFormatterDeluxe> formatterWithFormat(const NSString& format)
{
    return make<NSDateFormatterDeluxe>(format, true);
}

} // namespace

DateFormatterInspector::DateFormatterInspector() : _formatterInspector(FormatterInspector::sharedInstance().get())
{
}

DateFormatterInspector::~DateFormatterInspector() = default;

void DateFormatterInspector::setUpClass(Class& record)
{
    record.addMethod("inspectorForInspectorView:", &DateFormatterInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &DateFormatterInspector::resetInspector);
    record.addMethod("displayGroupDidChangeSelection:", &DateFormatterInspector::displayGroupDidChangeSelection);
    record.addMethod("controlTextDidBeginEditing:", &DateFormatterInspector::controlTextDidBeginEditing);
    record.addMethod("control:textShouldEndEditing:", &DateFormatterInspector::controlTextShouldEndEditing);
    record.addMethod("formatTextFieldDidChange:", &DateFormatterInspector::formatTextFieldDidChange);
}

const std::vector<const char*>& DateFormatterInspector::standardFormats()
{
    // The order matters: defaultFormatIndex is 4, which counted from zero is "%m/%d/%y", so an
    // entry put in before it would change the default. Formats are told apart by exact text, and
    // "%m/%d/%y" and "%m/%d/%Y" are two entries.
    static const std::vector<const char*> formats = {"%c",         "%A, %B %e, %Y", "%B %e, %Y",  "%e %B %Y",
                                                     "%m/%d/%y",   "%m/%d/%Y",      "%b %d, %Y",  "%d %b %Y",
                                                     "%H:%M:%S %p %Z ", "%I:%M %p", "%X"};
    return formats;
}

// The list of standard formats above the sample, the format and the nil string.
void DateFormatterInspector::buildInterface(NSObject& owner)
{
    // A cast to a reference throws std::bad_cast if the owner is of another class, so no
    // half-filled page results.
    auto& page = dynamic_cast<DateFormatterInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 276), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    Ref<NSScrollView> scroll = make<NSScrollView>(NSMakeRect(10, 130, 252, 142));
    scroll->setBorderType(NSBezelBorder);
    // The table is as tall as its rows, 11 formats giving 11 times rowHeight, and the scroll view
    // shows a part of it.
    page._tableView = make<NSTableView>(NSMakeRect(0, 0, 248, NSTableView::rowHeight * static_cast<float>(standardFormats().size())));
    scroll->setDocumentView(page._tableView);
    view.addSubview(scroll);
    addLabel(view, NSMakeRect(10, 100, 60, 20), "Sample:");
    page._formatAppearanceTextField = addLabel(view, NSMakeRect(70, 100, 192, 20), "");
    addLabel(view, NSMakeRect(10, 70, 60, 20), "Format:");
    page._formatTextField = addDelegatedField(view, NSMakeRect(70, 70, 192, 20), page);
    addLabel(view, NSMakeRect(10, 40, 60, 20), "Nil:");
    page._stringForNilObjectTextField = addDelegatedField(view, NSMakeRect(70, 40, 192, 20), page);
    page._panel = panel;
}

Ref<NSObject> DateFormatterInspector::inspectorForInspectorView(NSObject*)
{
    // The view doubles as the mark that the page is built, so a second call neither loads the
    // interface nor makes new formatters.
    if (_contentView)
        return _contentView;
    NSLoadInterfaceFile(*text("DateFormatterInspector"), this);
    if (!_panel)
        return nullptr;
    _contentView = ql::takeContentView(*_panel);
    Ref<NSMutableArray> formatters = NSMutableArray::array();
    for (const char* format : standardFormats())
        formatters->addObject(formatterWithFormat(*text(format)));
    _standardFormattersArray = formatters;
    _standardFormattersDG = make<EODisplayGroup>();
    _standardFormattersDG->setDisplayedKey("dateFormat");
    _standardFormattersDG->setObjectArray(_standardFormattersArray);
    _standardFormattersDG->setTableView(_tableView.get());
    // The delegate comes last, when the list is already filled, so that filling it cannot count as
    // a pick by the user.
    _standardFormattersDG->setDelegate(this);
    return _contentView;
}

// Returns the date formatter being edited and attaches the default one if there is none of this
// class, so merely asking can change the text's formatter. It needs _standardFormattersArray to be
// filled.
Ref<NSDateFormatterDeluxe> DateFormatterInspector::attachedFormatter()
{
    if (!_formatterInspector)
        return nullptr;
    if (auto current = ref_cast<NSDateFormatterDeluxe>(_formatterInspector->currentFormatter()))
        return current;
    _formatterInspector->setCurrentFormatter(_standardFormattersArray->objectAtIndex(defaultFormatIndex).get());
    // The formatter is read back instead of assumed, because setCurrentFormatter does nothing when
    // no responder takes a formatter; the result is then null and the callers stop.
    return ref_cast<NSDateFormatterDeluxe>(_formatterInspector->currentFormatter());
}

void DateFormatterInspector::resetInspector(NSObject*)
{
    if (!_contentView)
        inspectorForInspectorView(nullptr);
    Ref<NSDateFormatterDeluxe> formatter = attachedFormatter();
    if (!formatter)
        return;
    resetControlsForFormatter(*formatter);
}

// Attaches the list's own formatter object. A pick with the format already attached is ignored,
// which keeps the attached formatter and its nil string.
void DateFormatterInspector::displayGroupDidChangeSelection(NSObject*)
{
    Ref<NSDateFormatterDeluxe> current = attachedFormatter();
    auto picked = ref_cast<NSDateFormatterDeluxe>(_standardFormattersDG->selectedObject());
    if (!current || !picked || picked->dateFormat()->isEqualToString(current->dateFormat().get()))
        return;
    _formatterInspector->setCurrentFormatter(picked.get());
    resetControlsForFormatter(*picked);
}

void DateFormatterInspector::controlTextDidBeginEditing(NSObject*)
{
    // Typed text no longer stands for the selected standard format. With nothing selected,
    // displayGroupDidChangeSelection finds no pick and returns, so clearing attaches nothing.
    _standardFormattersDG->clearSelection();
}

bool DateFormatterInspector::controlTextShouldEndEditing(NSObject*, NSObject*)
{
    // Both editable fields have this object as delegate, so ending an edit in either one applies
    // the format and the nil string together.
    formatTextFieldDidChange(nullptr);
    return true;
}

void DateFormatterInspector::formatTextFieldDidChange(NSObject*)
{
    if (!_formatterInspector)
        return;
    Ref<NSDateFormatterDeluxe> formatter = formatterWithFormat(*_formatTextField->stringValue());
    Ref<NSString> nilString = _stringForNilObjectTextField->stringValue();
    // An empty field means no nil string at all, so null is stored and not a string of length
    // zero.
    formatter->setStringForNilObject(nilString->length() > 0 ? nilString : nullptr);
    _formatterInspector->setCurrentFormatter(formatter.get());
    resetControlsForFormatter(*formatter);
}

void DateFormatterInspector::resetControlsForFormatter(const NSDateFormatterDeluxe& formatter)
{
    // Stays null when no standard format matches, as for a typed "%Y", and the list then shows no
    // selection. The pointer is not owned; the array keeps the object alive.
    const NSObject* standard = nullptr;
    for (const Ref<NSObject>& object : *_standardFormattersArray) {
        if (static_cast<NSDateFormatterDeluxe&>(*object).dateFormat()->isEqualToString(formatter.dateFormat().get()))
            standard = object.get();
    }
    // The list shows the standard format the formatter has, if any; showing it is no pick.
    _standardFormattersDG->setDelegate(nullptr);
    _standardFormattersDG->selectObject(standard);
    _standardFormattersDG->setDelegate(this);
    // The sample is the current time put through the formatter; a null result shows as empty text,
    // as a null format or nil string does below.
    Ref<NSString> sample = formatter.stringForObjectValue(NSDate::date().get());
    _formatAppearanceTextField->setStringValue(sample ? *sample : *NSString::string());
    _formatTextField->setStringValue(formatter.dateFormat() ? *formatter.dateFormat() : *NSString::string());
    _stringForNilObjectTextField->setStringValue(formatter.stringForNilObject() ? *formatter.stringForNilObject() : *NSString::string());
}
