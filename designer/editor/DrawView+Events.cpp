#include "designer/editor/DrawView.h"

#include "designer/editor/QLShapeNotifier.h"

#include "engine/model/QLShape.h"

#include "platform/foundation/NSArray.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSApplication.h"
#include "platform/kit/NSEvent.h"
#include "platform/kit/NSMenu.h"
#include "platform/kit/NSMenuItem.h"

namespace {

Ref<NSMenu> mainSubmenu(const char* title)
{
    NSMenu* mainMenu = NSApp ? NSApp->mainMenu() : nullptr;
    Ref<NSMenuItem> item = mainMenu ? mainMenu->itemWithTitle(*NSString::stringWithUTF8String(title)) : nullptr;
    return item ? item->submenu() : nullptr;
}

} // namespace

void DrawView::setMainShape(QLShape* page)
{
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    if (_mainShape) {
        center->removeObserver(this, QLShapeNeedsDisplayNotification(), _mainShape.get());
        center->removeObserver(this, QLBoundsChangedNotification(), _mainShape.get());
    }
    _mainShape = Ref<QLShape>(page);
    _selectedShapes->removeAllObjects();
    _superSelectedShapes->removeAllObjects();
    if (page) {
        _superSelectedShapes->addObject(_mainShape);
        center->addObserver(this, SEL("shapeNeedsDisplay:"), QLShapeNeedsDisplayNotification(), page);
        center->addObserver(this, SEL("shapeBoundsChanged:"), QLBoundsChangedNotification(), page);
    }
    setNeedsDisplay(true);
}

void DrawView::selectPageAtIndex(int index)
{
    const Ref<NSMutableArray>& pages = _documentInfo->pages();
    if (index < 0 || static_cast<NSUInteger>(index) >= pages->count() || index == _pageIndex)
        return;
    auto page = ref_cast<QLShape>(pages->objectAtIndex(static_cast<NSUInteger>(index)));
    if (!page)
        return;
    _pageIndex = index;
    setMainShape(page.get());
}

bool DrawView::isShapeSelected(const QLShape& shape) const
{
    return _selectedShapes->containsObject(&shape);
}

void DrawView::selectShape(QLShape& shape)
{
    if (isShapeSelected(shape))
        return;
    _selectedShapes->addObject(Ref<QLShape>(&shape));
    setNeedsDisplay(true);
}

void DrawView::deselectAll()
{
    _selectedShapes->removeAllObjects();
    setNeedsDisplay(true);
}

QLShape* DrawView::superSelectedShape() const
{
    if (_superSelectedShapes->count() == 0)
        return _mainShape.get();
    return static_cast<QLShape*>(_superSelectedShapes->lastObject().get());
}

Ref<NSMenu> DrawView::menuForEvent(NSEvent& event)
{
    QLShape* superSelected = superSelectedShape();
    if (!superSelected)
        return mainSubmenu("Document");
    NSPoint point = convertPointFromView(event.locationInWindow(), nullptr);
    Ref<QLShape> hit;
    for (QLShape* shape = superSelected; shape && !hit; shape = shape->parent())
        hit = shape->childHitByPoint(shape->convertPointFromShape(point, nullptr));
    if (!hit || hit == _mainShape)
        return mainSubmenu("Document");
    if (!isShapeSelected(*hit)) {
        deselectAll();
        selectShape(*hit);
    } else {
        _selectedShapes->removeObjectIdenticalTo(hit.get());
        _selectedShapes->insertObject(hit, 0);
    }
    return mainSubmenu("Shapes");
}
