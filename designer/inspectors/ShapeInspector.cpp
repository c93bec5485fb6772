/*
 * Hosts five inspector pages in one QLInspectorView, with a row of cells above it to choose among
 * them. The first request for the view loads the interface, fills the page slots from a table and
 * selects the cell of the current page; later requests return the same view. A reset refreshes the
 * first cell from the current tool and the inspected shape, then passes on to the page view.
 * Before the interface is loaded, a reset does nothing and the window title is the default one.
 */
#include "designer/inspectors/ShapeInspector.h"

#include "designer/inspectors/InspectorControls.h"

#include "designer/tools/QLPopUpMatrix.h"
#include "designer/tools/QLToolManager.h"
#include "designer/tools/Tool.h"
#include "designer/widgets/NSBundle+Quillora_AppKit.h"

#include "engine/model/QLShape.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSPanel.h"

#include <string>

namespace {

// A row's position in the table is both its cell's column and its page's slot, so adding a page
// means raising the column count of the matrix and the bounds of both loops as well.
struct Page {
    const char* inspector;
    const char* cellTitle;
    const char* toolTip;
};

// The first page's inspector is replaced by the current tool, and its tool tip by the class of
// the shown shape.
constexpr Page pages[] = {{"SelectTool", "", "Shape Specific"},
                          {"SurfaceInspector", "Fill", "Fill/Stroke"},
                          {"LocationSizeInspector", "Size", "Location/Size"},
                          {"RollScaleSkewInspector", "Turn", "Rotation/Scale/Skew"},
                          {"AutosizingInspector", "Auto", "Autosizing"}};

} // namespace

ShapeInspector::ShapeInspector() = default;

ShapeInspector::~ShapeInspector() = default;

void ShapeInspector::setUpClass(Class& record)
{
    record.addMethod("setFirstInspector:", &ShapeInspector::setFirstInspector);
    record.addMethod("inspectorForInspectorView:", &ShapeInspector::inspectorForInspectorView);
    record.addMethod("resetInspector:", &ShapeInspector::resetInspector);
    record.addMethod("inspectorWindowTitle", &ShapeInspector::inspectorWindowTitle);
}

void ShapeInspector::buildInterface(NSObject& owner)
{
    auto& inspector = dynamic_cast<ShapeInspector&>(owner);
    Ref<NSPanel> panel = make<NSPanel>(NSMakeRect(0, 0, 272, 500), NSTitledWindowMask, NSBackingStoreBuffered, true);
    NSView& view = *panel->contentView();
    inspector._inspectorView = make<QLInspectorView>(NSMakeRect(0, 0, 272, 460));
    view.addSubview(inspector._inspectorView);
    Ref<NSButtonCell> prototype = NSButtonCell::buttonCellWithTitle(*NSString::string());
    prototype->setButtonType(NSPushOnPushOffButton);
    prototype->setBordered(true);
    prototype->setFont(NSFont::systemFontOfSize(11));
    // Holding the first cell pops up the ancestry of the selected shape.
    Ref<NSMatrix> matrix = make<QLPopUpMatrix>(NSMakeRect(6, 462, 260, 34), NSRadioModeMatrix, prototype, 1, 5);
    // With no spacing, five cells of 52 fill the 260 wide frame exactly (5 x 52 = 260).
    matrix->setCellSize(NSMakeSize(52, 34));
    matrix->setIntercellSpacing(NSZeroSize);
    // The action goes straight to the page view, not through this class.
    matrix->setTarget(inspector._inspectorView.get());
    matrix->setAction(SEL("takeSelectedInspectorIndexFromMatrix:"));
    for (int column = 0; column < 5; ++column) {
        NSCell* cell = matrix->cellAtRowColumn(0, column);
        cell->setTag(column);
        cell->setTitle(*NSString::stringWithUTF8String(pages[column].cellTitle));
        matrix->setToolTipForCell(*NSString::stringWithUTF8String(pages[column].toolTip), *cell);
    }
    view.addSubview(matrix);
    inspector._selectingMatrix = matrix;
    inspector._inspectorView->setSelectingMatrix(matrix);
    // Set last, because a non-null _inspector is what tells inspectorForInspectorView that the
    // interface is complete.
    inspector._inspector = ql::takeContentView(*panel);
}

void ShapeInspector::setFirstInspector(NSObject* tool)
{
    // A tool sent before the pages exist is not remembered; slot 0 then starts with the table's
    // own entry.
    if (_inspectorView)
        _inspectorView->setInspectorAtIndex(Ref<NSObject>(tool), 0);
}

Ref<NSObject> ShapeInspector::inspectorForInspectorView(NSObject*)
{
    if (_inspector)
        return _inspector;
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("ShapeInspector"), this);
    if (!_inspectorView)
        return nullptr;
    // This runs once, on the first load, so it does not overwrite a tool that setFirstInspector
    // puts in slot 0 later.
    for (int index = 0; index < 5; ++index)
        _inspectorView->setInspectorAtIndex(NSString::stringWithUTF8String(pages[index].inspector), index);
    // The page view may already have a selected index, so the cell is matched to it instead of
    // assuming column 0.
    _selectingMatrix->selectCellAtRowColumn(0, _inspectorView->selectedInspectorIndex());
    return _inspector;
}

void ShapeInspector::resetInspector(NSObject*)
{
    if (!_inspectorView)
        return;
    Ref<Tool> tool = QLToolManager::sharedManager()->currentTool();
    Ref<NSImageRep> image;
    static const SEL attributeImage("attributeInspectorImage");
    // The tool's own image wins, and its bundle's image is used only when the tool does not answer
    // the selector. With no tool the image stays null, which clears the icon of the previous one.
    if (tool && tool->respondsToSelector(attributeImage))
        image = ref_cast<NSImageRep>(tool->performSelector(attributeImage).objectValue());
    else if (tool && tool->bundle())
        image = ql::bundleImage(*tool->bundle());
    std::string toolTip = "Shape Specific";
    if (QLShape* shape = ql::inspector::inspectedShape()) {
        // The class prefix is dropped for the reader, so "QLTable" shows as "Table"; a name
        // without the prefix is shown whole.
        toolTip = shape->classObject()->name();
        if (toolTip.starts_with("QL"))
            toolTip.erase(0, 2);
    }
    NSCell* first = _selectingMatrix->cellAtRowColumn(0, 0);
    _selectingMatrix->setToolTipForCell(*NSString::stringWithUTF8String(toolTip), *first);
    first->setImage(image);
    _selectingMatrix->setNeedsDisplay(true);
    _inspectorView->reset();
}

Ref<NSString> ShapeInspector::inspectorWindowTitle()
{
    static const SEL windowTitle("inspectorWindowTitle");
    if (_inspectorView) {
        Ref<NSObject> shown = _inspectorView->selectedInspector();
        // A page need not have a title: it is asked by selector, and one that doesn't answer, or
        // answers with something other than a string, gets the default below.
        if (shown->respondsToSelector(windowTitle)) {
            if (auto title = ref_cast<NSString>(shown->performSelector(windowTitle).objectValue()))
                return title;
        }
    }
    return NSString::stringWithUTF8String("Attributes Inspector");
}
