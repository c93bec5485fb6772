/*
 * Builds the tool palette once, on demand, and then keeps one current tool in step with it. The
 * order of _visibleToolBundles ties the parts together: a bundle's index there is also its matrix
 * row and its cell's tag. A click therefore travels from tag to index to setCurrentToolBundle,
 * which deactivates the old tool, activates the new one and informs the inspector. After the list
 * changes, updateToolMatrix must run before a tool is chosen, or rows and bundles no longer match.
 */
#include "designer/tools/QLToolManager.h"

#include "designer/editor/DrawView.h"
#include "designer/tools/Tool.h"
#include "designer/widgets/NSBundle+Quillora_AppKit.h"
#include "designer/widgets/NSView+Quillora.h"

#include "engine/foundation/NSBundle+Quillora.h"
#include "engine/foundation/NSObject+Quillora.h"
#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSCell.h"
#include "platform/kit/NSImageRep.h"
#include "platform/kit/NSInterfaceFile.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPanel.h"
#include "platform/kit/NSWindow.h"

#include <algorithm>
#include <string>

namespace {

// Returns the first bundle of that name, or null; bundles without a name are passed over. The
// arrays given here must hold bundles only, since the cast is unchecked. The result is a plain
// pointer, so a caller that keeps it takes its own reference.
NSBundle* bundleNamed(const NSArray& bundles, const char* name)
{
    for (const Ref<NSObject>& object : bundles) {
        auto* bundle = static_cast<NSBundle*>(object.get());
        Ref<NSString> bundleName = ql::name(*bundle);
        if (bundleName && bundleName->isEqualToString(name))
            return bundle;
    }
    return nullptr;
}

} // namespace

QLToolManager::QLToolManager()
    : _allToolBundles(NSMutableArray::array()), _visibleToolBundles(NSMutableArray::array())
{
}

Ref<QLToolManager> QLToolManager::sharedManager()
{
    Ref<QLToolManager> manager = ql::sharedInstance<QLToolManager>();
    manager->loadIfNeeded();
    return manager;
}

void QLToolManager::loadIfNeeded()
{
    if (_loaded)
        return;
    // Set before the loading starts, because loadTools ends up in setCurrentToolBundle and
    // currentTool, which call this method again. Setting it afterwards would make the loading
    // recurse.
    _loaded = true;
    // The interface file comes first: loadTools fills the matrix and configures the panel, and
    // skips whichever is not there yet.
    NSLoadInterfaceFile(*NSString::stringWithUTF8String("QLToolManager"), this);
    loadTools();
}

QLToolManager::~QLToolManager() = default;

void QLToolManager::setUpClass(Class& record)
{
    record.addMethod("orderFrontToolPanel", &QLToolManager::orderFrontToolPanel);
    record.addMethod("takeCurrentToolIndexFromMatrix:", &QLToolManager::takeCurrentToolIndexFromMatrix);
    record.addMethod("setCurrentToolToSelectTool", &QLToolManager::setCurrentToolToSelectTool);
    record.addMethod("resetCurrentTool", &QLToolManager::resetCurrentTool);
    record.addMethod("stickToolBoxToWindow:", &QLToolManager::stickToolBoxToWindow);
    record.addMethod("currentTool", &QLToolManager::currentTool);
    record.addMethod("selectTool", &QLToolManager::selectTool);
    record.addProperty("_toolPanel", &QLToolManager::toolPanel, &QLToolManager::setToolPanel);
    record.addProperty("_toolMatrix", &QLToolManager::toolMatrix, &QLToolManager::setToolMatrix);
}

const std::vector<const char*>& QLToolManager::hiddenToolNames()
{
    static const std::vector<const char*> names = {"QLShape",      "QLImage", "QLTable",      "QLTableRow",
                                                   "QLLabels",     "QLGraph", "QLTableGroup", "QLRptShape"};
    return names;
}

Ref<NSString> QLToolManager::toolTipForBundle(const NSBundle& bundle)
{
    Ref<NSString> name = ql::name(bundle);
    if (!name)
        return NSString::stringWithUTF8String("");
    std::string text = name->UTF8String();
    // rfind from position 0 can match only at the very start, so "QLText" gives "Text" while
    // "Select" stays whole.
    return NSString::stringWithUTF8String(text.rfind("QL", 0) == 0 ? text.substr(2) : text);
}

Ref<Tool> QLToolManager::toolOfBundle(const NSBundle* bundle)
{
    return bundle ? ref_cast<Tool>(ql::bundleTool(*bundle)) : nullptr;
}

void QLToolManager::orderFrontToolPanel()
{
    loadIfNeeded();
    if (_toolPanel)
        _toolPanel->orderFront();
}

void QLToolManager::loadTools()
{
    Ref<NSArray> paths = ql::pathsForResourcesOfTypeInStandardLibraryAndAppWrapperSubdirectory(
        NSString::stringWithUTF8String("dtool").get(), NSString::stringWithUTF8String("AppTools").get());
    std::vector<Ref<NSString>> sorted;
    for (const Ref<NSObject>& path : *paths)
        sorted.push_back(static_ref_cast<NSString>(path));
    // Sorting by file name alone makes the palette's order independent of the folders the bundles
    // lie in. Bundles with equal names keep the order in which they were found. The comparison is
    // by bytes, so capitals come before small letters.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<NSString>& a, const Ref<NSString>& b) {
        return std::string(a->lastPathComponent()->UTF8String()) < b->lastPathComponent()->UTF8String();
    });
    _allToolBundles->removeAllObjects();
    for (const Ref<NSString>& path : sorted) {
        // A path that yields no bundle is left out, and the others still load.
        if (Ref<NSBundle> bundle = NSBundle::bundleWithPath(*path))
            _allToolBundles->addObject(bundle);
    }
    _visibleToolBundles->removeAllObjects();
    for (const Ref<NSObject>& object : *_allToolBundles) {
        // The full list keeps bundles without a tool; only this second list feeds the palette.
        if (toolOfBundle(static_cast<NSBundle*>(object.get())))
            _visibleToolBundles->addObject(object);
    }
    for (const char* hidden : hiddenToolNames()) {
        if (NSBundle* bundle = bundleNamed(*_visibleToolBundles, hidden))
            _visibleToolBundles->removeObjectIdenticalTo(bundle);
    }
    // Without a "Select" bundle the palette simply has no entry for it.
    if (NSBundle* select = bundleNamed(*_visibleToolBundles, "Select")) {
        _selectToolBundle = Ref<NSBundle>(select);
        _visibleToolBundles->removeObjectIdenticalTo(select);
        // Moving it to the front also makes it the starting tool, as index 0 is chosen below:
        // Line, Select, Text becomes Select, Line, Text.
        _visibleToolBundles->insertObject(_selectToolBundle, 0);
    }
    // The rows must exist before the choice, which selects a matrix cell by its index.
    updateToolMatrix();
    setCurrentToolByIndex(0);
    // Clicks on the panel then leave the keyboard with the window being edited, unless a control
    // needs it.
    if (_toolPanel)
        _toolPanel->setBecomesKeyOnlyIfNeeded(true);
}

void QLToolManager::updateToolMatrix()
{
    if (!_toolMatrix)
        return;
    int count = static_cast<int>(_visibleToolBundles->count());
    _toolMatrix->renewRowsColumns(count, 1);
    for (int row = 0; row < count; ++row) {
        auto& bundle = static_cast<NSBundle&>(*_visibleToolBundles->objectAtIndex(static_cast<NSUInteger>(row)));
        NSCell* cell = _toolMatrix->cellAtRowColumn(row, 0);
        cell->setImage(ql::bundleImage(bundle));
        // takeCurrentToolIndexFromMatrix reads this tag back as an index into _visibleToolBundles.
        cell->setTag(row);
        _toolMatrix->setToolTipForCell(*toolTipForBundle(bundle), *cell);
    }
    NSSize cell = _toolMatrix->cellSize();
    float spacing = _toolMatrix->intercellSpacing().height;
    // Gaps lie only between cells: three cells 32 high with a spacing of 2 need 96 + 4 = 100. The
    // max keeps an empty palette at height 0 instead of minus one gap.
    NSSize size = NSMakeSize(cell.width, count * cell.height + std::max(0, count - 1) * spacing);
    ql::setFrameSizeByWindowCorner(*_toolMatrix, size, ql::BottomRightCorner);
}

Ref<Tool> QLToolManager::currentTool()
{
    loadIfNeeded();
    return toolOfBundle(_currentToolBundle.get());
}

Ref<Tool> QLToolManager::selectTool()
{
    loadIfNeeded();
    return toolOfBundle(_selectToolBundle.get());
}

void QLToolManager::setCurrentToolBundle(NSBundle* bundle)
{
    loadIfNeeded();
    // Choosing the same bundle skips the whole switch below, so the tool is neither deactivated
    // nor activated anew.
    if (bundle && bundle == _currentToolBundle.get()) {
        if (Ref<Tool> tool = currentTool())
            tool->reactivateTool();
        return;
    }
    // Null is treated like a bundle that is not in the palette: the method returns and the current
    // tool stays.
    NSUInteger index = bundle ? _visibleToolBundles->indexOfObjectIdenticalTo(bundle) : NSNotFound;
    if (index == NSNotFound)
        return;
    // This must precede the assignment below, since currentTool looks the tool up through
    // _currentToolBundle. On the first choice there is no old tool to deactivate.
    if (Ref<Tool> old = currentTool())
        old->deactivateTool();
    _currentToolBundle = Ref<NSBundle>(bundle);
    // Keeps the highlighted cell right when the switch comes from code and not from a click.
    if (_toolMatrix)
        _toolMatrix->selectCellAtRowColumn(static_cast<int>(index), 0);
    // There may be no main view, as when the palette is built before a document is open; the tool
    // is then activated with null.
    DrawView* view = DrawView::mainDrawView();
    if (Ref<Tool> tool = currentTool())
        tool->activateToolForView(view);
    // The attributes inspector's first page shows the current tool's inspector.
    if (Class* inspector = Class::classNamed("ShapeInspector")) {
        Ref<NSObject> shared = ql::sharedInstanceOfClass(inspector);
        if (shared->respondsToSelector(SEL("setFirstInspector:")))
            shared->performSelector(SEL("setFirstInspector:"), Ref<NSObject>(currentTool()));
    }
    if (view)
        view->setNeedsDisplay(true);
}

void QLToolManager::setCurrentToolByIndex(int index)
{
    // Out-of-range indexes are ignored, which also covers index 0 of an empty palette. The sign is
    // tested first because the cast would turn a negative number into a huge one.
    if (index < 0 || static_cast<NSUInteger>(index) >= _visibleToolBundles->count())
        return;
    setCurrentToolBundle(static_cast<NSBundle*>(_visibleToolBundles->objectAtIndex(static_cast<NSUInteger>(index)).get()));
}

void QLToolManager::takeCurrentToolIndexFromMatrix(NSObject* sender)
{
    // A sender that is not a matrix, or a matrix without a selected cell, changes nothing.
    auto* matrix = dynamic_cast<NSMatrix*>(sender);
    NSCell* cell = matrix ? matrix->selectedCell() : nullptr;
    if (!cell)
        return;
    setCurrentToolByIndex(cell->tag());
    // Returns the keyboard to the drawing's window after the click in the palette.
    if (DrawView* view = DrawView::mainDrawView()) {
        if (NSWindow* window = view->window())
            window->makeKeyWindow();
    }
}

void QLToolManager::setCurrentToolToSelectTool()
{
    // Without a "Select" bundle this passes null, which leaves the current tool in place.
    setCurrentToolBundle(_selectToolBundle.get());
}

void QLToolManager::resetCurrentTool()
{
    loadIfNeeded();
    Ref<Tool> tool = currentTool();
    if (!tool)
        return;
    // Calls the tool directly, because setCurrentToolBundle would merely reactivate the bundle
    // that is already current. Palette and inspector stay untouched.
    tool->deactivateTool();
    tool->activateToolForView(DrawView::mainDrawView());
}

void QLToolManager::stickToolBoxToWindow(NSWindow* window)
{
    loadIfNeeded();
    if (!window || !window->isVisible() || !_toolPanel)
        return;
    NSPoint topLeft = ql::locationOfCorner(*window, ql::TopLeftCorner);
    // The panel ends up beside the window, on its left: with the window's left edge at x = 300, a
    // panel 60 wide covers 240 to 300.
    ql::setLocationOfCorner(*_toolPanel, topLeft, ql::TopRightCorner);
    _toolPanel->orderFront();
}
