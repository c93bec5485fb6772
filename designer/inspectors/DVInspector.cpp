/*
 * Shows and edits the main document's grid, margin, nil string and PDF option bits. The interface
 * is built once through loadInterface, and resetInspector fills the controls from
 * DrawView::mainDrawView. Each take method looks that view up again, so an edit goes to whichever
 * document is main at that moment and does nothing without one. It then compares the control's
 * value with the view's, returns if they are equal, and otherwise opens a titled QLUndoGroup
 * before calling the view's setter.
 */
#include "designer/inspectors/DVInspector.h"

#include "designer/inspectors/InspectorControls.h"

#include "designer/editor/DrawView.h"
#include "designer/editor/QLUndoManager.h"
#include "designer/widgets/QLInspectorView.h"

#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

using namespace ql::inspector;

namespace {

// The switches of the PDF options, one bit of the document's flags each.
struct PDFOption {
    const char* title;
    // A single bit, set as the cell's tag and used as a mask when reading and writing the flags;
    // two rows must not share one.
    int tag;
};
constexpr PDFOption pdfOptions[] = {
    {"Embed fonts", 1},
    {"Calibrated image colours", 2},
    {"Compress streams", 4},
    {"Option 8 (kept, unused)", 8},
};

// The union of the tags, which is the part of the flags this page controls: 1, 2, 4 and 8 give 15.
unsigned matrixBits(const NSMatrix& matrix)
{
    unsigned bits = 0;
    for (const Ref<NSCell>& cell : matrix.cells())
        bits |= static_cast<unsigned>(cell->tag());
    return bits;
}

// The same union limited to cells that are on: with the first and third switches on, 1 | 4 gives
// 5.
unsigned bitsOn(const NSMatrix& matrix)
{
    unsigned bits = 0;
    for (const Ref<NSCell>& cell : matrix.cells()) {
        if (cell->state() != 0)
            bits |= static_cast<unsigned>(cell->tag());
    }
    return bits;
}

// The field's text as a grid spacing: a positive number with nothing after it but blanks.
bool parseSpacing(const NSString& text, float& spacing)
{
    std::string utf8 = text.UTF8String();
    const char* start = utf8.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older ERANGE would otherwise
    // make a good number look refused.
    errno = 0;
    double value = std::strtod(start, &end);
    // end equals start when no number was found, as with an empty field or plain words; ERANGE
    // covers values too large or too small for a double.
    if (end == start || errno == ERANGE)
        return false;
    // Trailing blanks are skipped so that "0.5 " is accepted, while "1/4" stops at the slash and
    // is refused below.
    while (*end == ' ' || *end == '\t')
        ++end;
    // The step in points (72 per inch) must be a finite positive float too.
    float inches = static_cast<float>(value);
    // Writing !(inches > 0) also refuses NaN, which strtod accepts as text, and a value so small
    // that it became zero as a float. The product is tested because a finite float can still
    // overflow in points: 1e37 inches times 72 exceeds the float range of about 3.4e38.
    if (*end != '\0' || !(inches > 0) || !std::isfinite(inches * 72.0f))
        return false;
    // Written only on success; a refused text leaves the caller's value untouched.
    spacing = inches;
    return true;
}

bool isOn(NSObject* sender)
{
    // A null sender or one that is not a button gives a null pointer here and so counts as off.
    auto* button = dynamic_cast<NSButton*>(sender);
    return button && button->state() != 0;
}

} // namespace

DVInspector::DVInspector() = default;

DVInspector::~DVInspector() = default;

void DVInspector::setUpClass(Class& record)
{
    // The selectors have to agree with the action strings in buildInterface, through which the
    // controls reach these methods.
    record.addMethod("inspectorForInspectorView:", &DVInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &DVInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &DVInspector::inspectorWindowTitle);
    record.addMethod("control:textShouldEndEditing:", &DVInspector::controlTextShouldEndEditing);
    record.addMethod("takeGridSpacingFromTextField:", &DVInspector::takeGridSpacingFromTextField);
    record.addMethod("takeShowGridFromButton:", &DVInspector::takeShowGridFromButton);
    record.addMethod("takeSnapToGridFromButton:", &DVInspector::takeSnapToGridFromButton);
    record.addMethod("takeDrawMarginFromSwitch:", &DVInspector::takeDrawMarginFromSwitch);
    record.addMethod("takeStringForNilObjectFromTextField:", &DVInspector::takeStringForNilObjectFromTextField);
    record.addMethod("takePDFOptionsFromMatrix:", &DVInspector::takePDFOptionsFromMatrix);
}

// Grid above margin above nil string above the PDF options.
void DVInspector::buildInterface(NSObject& owner)
{
    // An owner of another class makes this cast throw std::bad_cast before any control is created.
    auto& inspector = dynamic_cast<DVInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 330), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    addLabel(view, NSMakeRect(8, 300, 256, 16), "Grid");
    addLabel(view, NSMakeRect(16, 274, 110, 18), "Spacing (inches)");
    inspector._gridSpacingTextField =
        addField(view, NSMakeRect(130, 274, 80, 20), &inspector, "takeGridSpacingFromTextField:");
    inspector._showGridButton = addSwitch(view, NSMakeRect(16, 250, 120, 20), "Show grid", &inspector, "takeShowGridFromButton:");
    inspector._snapToGridButton =
        addSwitch(view, NSMakeRect(136, 250, 128, 20), "Snap to grid", &inspector, "takeSnapToGridFromButton:");
    inspector._drawMarginSwitch = addSwitch(view, NSMakeRect(16, 222, 200, 20), "Show margin", &inspector, "takeDrawMarginFromSwitch:");
    addLabel(view, NSMakeRect(8, 192, 256, 16), "Shown for missing values");
    inspector._stringForNilObjectTextField =
        addField(view, NSMakeRect(16, 168, 194, 20), &inspector, "takeStringForNilObjectFromTextField:");
    addLabel(view, NSMakeRect(8, 138, 256, 16), "PDF options");
    // The prototype gets its switch type and font before the matrix is made, because the matrix
    // creates its cells from it.
    Ref<NSButtonCell> prototype = NSButtonCell::buttonCellWithTitle(*NSString::string());
    prototype->setButtonType(NSSwitchButton);
    prototype->setBordered(false);
    prototype->setFont(NSFont::systemFontOfSize(11));
    // The row count follows the table, but the frame does not: four rows of 22 with gaps of 2 take
    // 94 of the 96 points, so another option needs a taller frame.
    constexpr int rows = static_cast<int>(std::size(pdfOptions));
    // In this tracking mode the cells switch independently of each other, as option bits need; a
    // radio mode would allow only one on.
    Ref<NSMatrix> matrix = NSMatrix::matrixWithFrame(NSMakeRect(16, 40, 240, 96), NSTrackModeMatrix, prototype, rows, 1);
    matrix->setCellSize(NSMakeSize(240, 22));
    matrix->setIntercellSpacing(NSMakeSize(0, 2));
    for (int row = 0; row < rows; ++row) {
        NSCell* cell = matrix->cellAtRowColumn(row, 0);
        cell->setTitle(*NSString::stringWithUTF8String(pdfOptions[row].title));
        cell->setTag(pdfOptions[row].tag);
    }
    matrix->setTarget(&inspector);
    matrix->setAction(SEL("takePDFOptionsFromMatrix:"));
    view.addSubview(matrix);
    inspector._pdfOptionsMatrix = matrix;
    inspector._panel = panel;
}

// Can be called repeatedly: the file is loaded only while _panel is empty, and the panel is
// swapped for its content view once, since the cast fails after that.
void DVInspector::loadInterface()
{
    if (!_panel)
        NSLoadInterfaceFile(*NSString::stringWithUTF8String("DVInspector"), this);
    if (auto panel = ref_cast<NSWindow>(_panel))
        _panel = ql::takeContentView(*panel);
}

Ref<NSObject> DVInspector::inspectorForInspectorView(NSObject*)
{
    loadInterface();
    return _panel;
}

Ref<NSString> DVInspector::inspectorWindowTitle() const
{
    return NSString::stringWithUTF8String("Document Inspector");
}

// The kit's fields send their action whenever editing ends.
bool DVInspector::controlTextShouldEndEditing(NSObject*, NSObject*)
{
    return true;
}

void DVInspector::resetInspector(NSObject*)
{
    // The controls are dereferenced below, so they must exist even if the page has not been shown
    // yet.
    loadInterface();
    DrawView* view = DrawView::mainDrawView();
    NSControl* controls[] = {_gridSpacingTextField.get(), _showGridButton.get(), _snapToGridButton.get(),
                             _drawMarginSwitch.get(), _stringForNilObjectTextField.get()};
    for (NSControl* control : controls)
        control->setEnabled(view != nullptr);
    if (!view)
        return;
    _gridSpacingTextField->setFloatValue(view->gridSpacing());
    _showGridButton->setState(view->showGrid() ? 1 : 0);
    _snapToGridButton->setState(view->snapToGrid() ? 1 : 0);
    _drawMarginSwitch->setState(view->showMargin() ? 1 : 0);
    Ref<NSString> nilString = view->stringForNilObject();
    // A document without a nil string shows an empty field, as there is no object to dereference.
    _stringForNilObjectTextField->setStringValue(nilString ? *nilString : *NSString::string());
    // A switch is on when its bit is set: flags of 5 turn on the rows tagged 1 and 4, and bits
    // without a row are ignored here.
    unsigned flags = view->pdfFlags();
    for (const Ref<NSCell>& cell : _pdfOptionsMatrix->cells())
        cell->setState((flags & static_cast<unsigned>(cell->tag())) != 0 ? 1 : 0);
    // The states were set on the cells directly, so the matrix is asked to redraw itself.
    _pdfOptionsMatrix->setNeedsDisplay(true);
}

void DVInspector::takeGridSpacingFromTextField(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    float spacing = 0;
    // A refused text is replaced by the spacing in force, and no undo group is opened.
    if (!parseSpacing(*_gridSpacingTextField->stringValue(), spacing)) {
        _gridSpacingTextField->setFloatValue(view->gridSpacing());
        return;
    }
    // The field sends its action whenever editing ends, even if nothing was typed, so an equal
    // value must not become an undo step.
    if (spacing == view->gridSpacing())
        return;
    QLUndoGroup group("Grid Spacing Change");
    view->setGridSpacing(spacing);
}

void DVInspector::takeShowGridFromButton(NSObject* sender)
{
    DrawView* view = DrawView::mainDrawView();
    bool flag = isOn(sender);
    // The null test comes first because the comparison reads the view.
    if (!view || flag == view->showGrid())
        return;
    // The title names the direction of the change, and the group stays open until the method
    // returns, so it encloses the setter call.
    QLUndoGroup group(flag ? "Show Grid" : "Hide Grid");
    view->setShowGrid(flag);
}

void DVInspector::takeSnapToGridFromButton(NSObject* sender)
{
    DrawView* view = DrawView::mainDrawView();
    bool flag = isOn(sender);
    if (!view || flag == view->snapToGrid())
        return;
    // Made only after the comparison, so a click that changes nothing opens no group.
    QLUndoGroup group(flag ? "Turn Grid Snap On" : "Turn Grid Snap Off");
    view->setSnapToGrid(flag);
}

void DVInspector::takeDrawMarginFromSwitch(NSObject* sender)
{
    DrawView* view = DrawView::mainDrawView();
    bool flag = isOn(sender);
    // Equality with the view's own value, not the button's earlier state, decides whether there is
    // anything to change.
    if (!view || flag == view->showMargin())
        return;
    QLUndoGroup group(flag ? "Show Margin" : "Hide Margin");
    view->setShowMargin(flag);
}

void DVInspector::takeStringForNilObjectFromTextField(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    Ref<NSString> string = NSString::stringWithString(*_stringForNilObjectTextField->stringValue());
    Ref<NSString> current = view->stringForNilObject();
    // The comparison is by content and needs a current string; a document that has none takes the
    // field's text.
    if (current && current->isEqualToString(string.get()))
        return;
    QLUndoGroup group("Default Substitution String Change");
    view->setStringForNilObject(string);
}

void DVInspector::takePDFOptionsFromMatrix(NSObject*)
{
    DrawView* view = DrawView::mainDrawView();
    if (!view)
        return;
    // The bits the page controls are cleared and those switched on are added, which keeps the
    // others. With flags 21 and the switches tagged 2 and 4 on, 21 & ~15 leaves 16, and 16 | 6
    // gives 22.
    unsigned flags = (view->pdfFlags() & ~matrixBits(*_pdfOptionsMatrix)) | bitsOn(*_pdfOptionsMatrix);
    if (flags == view->pdfFlags())
        return;
    QLUndoGroup group("PDF Options Change");
    view->setPdfFlags(flags);
}
