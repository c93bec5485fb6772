/*
 * Extends a scroll view with rulers, page and zoom buttons beside the scrollers, and other scroll
 * views that follow it. Scrolling passes through scrollClipViewToPoint(), zooming through zoomTo()
 * and layout through tile(); each carries its change on to the ruler clips and the followers.
 * tile() cuts the ruler strips out of the content area, has documentBoundsChanged() size rulers
 * and followed documents, then has tileScrollerViews() share the scroller strips with the buttons.
 * The followers are held as plain pointers, while rulers and buttons are held by reference.
 */
#include "designer/widgets/NSScrollViewDeluxe.h"

#include "designer/widgets/NSView+Quillora.h"
#include "designer/widgets/QLRuler.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kit/NSButtonCell.h"
#include "platform/kit/NSColor.h"
#include "platform/kit/NSFont.h"
#include "platform/kit/NSMatrix.h"
#include "platform/kit/NSPopUpButton.h"
#include "platform/kit/NSWindow.h"
#include "platform/kit/back/WindowServer.h"

#include <algorithm>
#include <cmath>

namespace {

// These tags let zoom() and isZoomedToFit() tell the two special entries from the percent entries,
// whose number is read from the title.
constexpr int kFitTag = 6;
constexpr int kOtherTag = 7;
// Buttons without room are parked here. They stay subviews and keep their size, so the next layout
// can bring them back.
const NSPoint kOffScreen = NSMakePoint(-1000, -1000);

Ref<NSView> makeQLRuler(NSRect frame)
{
    return make<QLRuler>(frame);
}

// A button cell showing an arrow of the Symbol font.
Ref<NSButtonCell> arrowCell(const char* arrow, int tag)
{
    Ref<NSButtonCell> cell = NSButtonCell::buttonCellWithTitle(*NSString::stringWithUTF8String(arrow));
    cell->setFont(NSFont::fontWithNameSize(*NSString::stringWithUTF8String("Symbol"), 10));
    cell->setTag(tag);
    return cell;
}

Ref<NSMatrix> pageMatrix(bool vertical, NSObject* target)
{
    float side = NSScroller::scrollerWidth();
    NSRect frame = vertical ? NSMakeRect(0, 0, side, 2 * side) : NSMakeRect(0, 0, 2 * side, side);
    Ref<NSMatrix> matrix = NSMatrix::matrixWithFrame(frame, NSTrackModeMatrix, make<NSButtonCell>(), vertical ? 2 : 1,
                                                     vertical ? 1 : 2);
    const char* arrows[4] = {"\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x90", "\xe2\x86\x92"};
    for (int index = 0; index < 2; ++index) {
        // The tag is also the index into arrows: 0 and 1 for the vertical pair, 2 and 3 for the
        // horizontal one. pageButton() switches on the same numbers.
        int tag = vertical ? index : index + 2;
        Ref<NSButtonCell> cell = arrowCell(arrows[tag], tag);
        NSCell* slot = vertical ? matrix->cellAtRowColumn(index, 0) : matrix->cellAtRowColumn(0, index);
        // The matrix already holds its own cells, so the title, font and tag are carried over to
        // them and the arrow cell is dropped.
        slot->setTitle(*cell->title());
        slot->setFont(cell->font());
        slot->setTag(tag);
    }
    matrix->setCellSize(NSMakeSize(side, side));
    matrix->setTarget(target);
    matrix->setAction(SEL("pageButton:"));
    return matrix;
}

Ref<NSPopUpButton> zoomPopUp(NSObject* target)
{
    Ref<NSPopUpButton> button = NSPopUpButton::popUpButtonWithFrame(NSMakeRect(0, 0, 64, NSScroller::scrollerWidth()));
    button->setFont(NSFont::systemFontOfSize(10));
    const char* titles[] = {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%"};
    for (const char* title : titles)
        button->addItemWithTitle(*NSString::stringWithUTF8String(title));
    button->addItemWithTitle(*NSString::stringWithUTF8String("Fit"));
    button->itemAtIndex(button->numberOfItems() - 1)->setTag(kFitTag);
    button->addItemWithTitle(*NSString::stringWithUTF8String("Other..."));
    button->itemAtIndex(button->numberOfItems() - 1)->setTag(kOtherTag);
    button->selectItemWithTitle(*NSString::stringWithUTF8String("100%"));
    button->setTarget(target);
    button->setAction(SEL("zoom:"));
    return button;
}

void insertScrollView(std::vector<NSScrollView*>& list, NSView* view, std::size_t index)
{
    auto* scrollView = dynamic_cast<NSScrollView*>(view);
    if (!scrollView)
        return;
    // An index past the end appends. The list doesn't own the view, so a follower has to be taken
    // out with the matching remove method before it is destroyed.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), scrollView);
}

} // namespace

NSScrollViewDeluxe::NSScrollViewDeluxe(NSRect frame)
    : NSScrollView(frame), _rulerMaker(makeQLRuler), _rulerSize(NSMakeSize(QLRuler::width(), QLRuler::width()))
{
    setHasVerticalScroller(true);
    setHasHorizontalScroller(true);
    setBorderType(NSBezelBorder);
    setBackgroundColor(NSColor::lightGrayColor());
    setPageScroll(20);
    // The controls have to exist before the setters below, which insert them into the scroller
    // strips. The page buttons go in before the zoom button, which takes its index from whether
    // they are visible.
    _pageUpDownButtons = pageMatrix(true, this);
    _pageLeftRightButtons = pageMatrix(false, this);
    _zoomButton = zoomPopUp(this);
    setPageUpDownButtonsVisible(true);
    setPageLeftRightButtonsVisible(true);
    setZoomButtonVisible(true);
}

NSScrollViewDeluxe::~NSScrollViewDeluxe()
{
    // The observers' callback captures this, so it must not outlive the view.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

// The controls send their actions by selector, so "pageButton:" and "zoom:" must match the names
// given in pageMatrix() and zoomPopUp().
void NSScrollViewDeluxe::setUpClass(Class& record)
{
    record.addMethod("showRulers:", &NSScrollViewDeluxe::showRulers);
    record.addMethod("hideRulers:", &NSScrollViewDeluxe::hideRulers);
    record.addMethod("toggleRulers:", &NSScrollViewDeluxe::toggleRulers);
    record.addMethod("pageButton:", &NSScrollViewDeluxe::pageButton);
    record.addMethod("zoom:", &NSScrollViewDeluxe::zoom);
}

NSView& NSScrollViewDeluxe::topView()
{
    // The ruler is made at first use, as wide as the content is then; documentBoundsChanged()
    // adjusts the length later.
    if (!_topView)
        _topView = _rulerMaker(NSMakeRect(0, 0, contentSize().width, _rulerSize.height));
    return *_topView;
}

void NSScrollViewDeluxe::setTopView(Ref<NSView> view)
{
    if (!view)
        return;
    _topView = std::move(view);
    // The strip takes its thickness from the new view, and tile() uses that height from then on.
    _rulerSize.height = _topView->frame().size.height;
    _topView->removeFromSuperview();
    if (_topViewVisible) {
        // Asking for the state already set does nothing, so the ruler goes off and on again to get
        // a fresh clip around the new view.
        setTopViewVisible(false);
        setTopViewVisible(true);
    }
}

NSView& NSScrollViewDeluxe::leftView()
{
    if (!_leftView)
        _leftView = _rulerMaker(NSMakeRect(0, 0, _rulerSize.width, contentSize().height));
    return *_leftView;
}

void NSScrollViewDeluxe::setLeftView(Ref<NSView> view)
{
    if (!view)
        return;
    _leftView = std::move(view);
    // As with the top view, but here the width is the strip's thickness.
    _rulerSize.width = _leftView->frame().size.width;
    _leftView->removeFromSuperview();
    if (_leftViewVisible) {
        setLeftViewVisible(false);
        setLeftViewVisible(true);
    }
}

void NSScrollViewDeluxe::installRuler(Ref<NSClipView>& clip, NSView& ruler, bool visible)
{
    if (!visible) {
        if (clip) {
            // The ruler is detached before its clip goes. _topView or _leftView still holds it, so
            // showing it again brings back the same view.
            clip->setDocumentView(nullptr);
            clip->removeFromSuperview();
            clip = nullptr;
        }
        return;
    }
    // Each showing builds a new clip, which starts without any zoom or scroll offset.
    clip = make<NSClipView>(NSMakeRect(0, 0, ruler.frame().size.width, ruler.frame().size.height));
    clip->setAutoresizingMask(NSViewWidthSizable);
    addSubview(clip);
    clip->setDocumentView(Ref<NSView>(&ruler));
}

void NSScrollViewDeluxe::setTopViewVisible(bool visible)
{
    if (_topViewVisible == visible)
        return;
    _topViewVisible = visible;
    installRuler(_topClip, topView(), visible);
    // The clip gets its real frame here, so the layout has to come before the clip is lined up
    // with the content. The top ruler follows sideways only.
    tile();
    if (visible)
        synchronizeClipViewWithClipView(*_topClip, contentView(), true, false);
    setNeedsDisplay(true);
}

void NSScrollViewDeluxe::setLeftViewVisible(bool visible)
{
    if (_leftViewVisible == visible)
        return;
    _leftViewVisible = visible;
    installRuler(_leftClip, leftView(), visible);
    tile();
    // The left ruler follows up and down only.
    if (visible)
        synchronizeClipViewWithClipView(*_leftClip, contentView(), false, true);
    setNeedsDisplay(true);
}

void NSScrollViewDeluxe::showRulers(NSObject*)
{
    setTopViewVisible(true);
    setLeftViewVisible(true);
}

void NSScrollViewDeluxe::hideRulers(NSObject*)
{
    setTopViewVisible(false);
    setLeftViewVisible(false);
}

void NSScrollViewDeluxe::toggleRulers(NSObject*)
{
    NSWindow* window = this->window();
    NSSize maximum = window ? window->maxSize() : NSZeroSize;
    // Going through leftView() and topView() makes rulers that don't exist yet, so their thickness
    // is known before they are first shown.
    float leftWidth = leftView().frame().size.width;
    float topHeight = topView().frame().size.height;
    setTopViewVisible(!_topViewVisible);
    setLeftViewVisible(!_leftViewVisible);
    setNeedsDisplay(true);
    if (!window)
        return;
    NSSize size = window->frame().size;
    // The flag already holds the new state. On hiding, the window's limit falls by the rulers'
    // thickness, and the frame is cut to it before the limit is set, so the frame doesn't exceed
    // the limit in between.
    if (!_topViewVisible) {
        maximum = NSMakeSize(maximum.width - leftWidth, maximum.height - topHeight);
        ql::setFrameSizeByCorner(*window, NSMakeSize(std::min(size.width, maximum.width), std::min(size.height, maximum.height)),
                                 ql::BottomRightCorner);
        window->setMaxSize(maximum);
        return;
    }
    NSSize grown = NSMakeSize(maximum.width + leftWidth, maximum.height + topHeight);
    // A window at its limit stays at its limit. With a maximum width of 600 and a ruler 20 wide, a
    // window 600 wide grows to 620, while one 500 wide keeps its width.
    if (size.width >= maximum.width)
        size.width = grown.width;
    if (size.height >= maximum.height)
        size.height = grown.height;
    // The limit rises before the frame grows towards it, the reverse of the order used on hiding.
    window->setMaxSize(grown);
    ql::setFrameSizeByCorner(*window, size, ql::BottomRightCorner);
    // The ruler clips are new and unscaled, so the current zoom is applied again.
    zoomTo(_zoomX, _zoomY);
}

void NSScrollViewDeluxe::insertSyncViewAtIndex(NSView* view, std::size_t index)
{
    insertScrollView(_syncViews, view, index);
}

void NSScrollViewDeluxe::removeSyncView(NSView* view)
{
    std::erase(_syncViews, view);
}

void NSScrollViewDeluxe::insertHorizSyncViewAtIndex(NSView* view, std::size_t index)
{
    insertScrollView(_horizSyncViews, view, index);
}

void NSScrollViewDeluxe::removeHorizSyncView(NSView* view)
{
    std::erase(_horizSyncViews, view);
}

void NSScrollViewDeluxe::insertVertSyncViewAtIndex(NSView* view, std::size_t index)
{
    insertScrollView(_vertSyncViews, view, index);
}

void NSScrollViewDeluxe::removeVertSyncView(NSView* view)
{
    std::erase(_vertSyncViews, view);
}

void NSScrollViewDeluxe::insertHorizScrollerViewAtIndex(Ref<NSView> view, std::size_t index)
{
    if (!view)
        return;
    addSubview(view);
    _horizScrollerViews.insert(_horizScrollerViews.begin() + static_cast<std::ptrdiff_t>(std::min(index, _horizScrollerViews.size())),
                               view);
    // The content area doesn't change, so laying out the scroller strips is enough. The position
    // in the list matters, as room is given out in that order.
    tileScrollerViews();
}

void NSScrollViewDeluxe::removeHorizScrollerView(NSView* view)
{
    auto found = std::find(_horizScrollerViews.begin(), _horizScrollerViews.end(), view);
    // A view that isn't in the list, null included, is left alone.
    if (found == _horizScrollerViews.end())
        return;
    (*found)->removeFromSuperview();
    _horizScrollerViews.erase(found);
    tile();
}

void NSScrollViewDeluxe::insertVertScrollerViewAtIndex(Ref<NSView> view, std::size_t index)
{
    if (!view)
        return;
    addSubview(view);
    _vertScrollerViews.insert(_vertScrollerViews.begin() + static_cast<std::ptrdiff_t>(std::min(index, _vertScrollerViews.size())),
                              view);
    tileScrollerViews();
}

void NSScrollViewDeluxe::removeVertScrollerView(NSView* view)
{
    auto found = std::find(_vertScrollerViews.begin(), _vertScrollerViews.end(), view);
    if (found == _vertScrollerViews.end())
        return;
    (*found)->removeFromSuperview();
    _vertScrollerViews.erase(found);
    tile();
}

void NSScrollViewDeluxe::setPageUpDownButtonsVisible(bool visible)
{
    // Without this check a second call would put the same buttons into the list twice.
    if (_pageUpDownButtonsVisible == visible)
        return;
    _pageUpDownButtonsVisible = visible;
    if (visible)
        insertVertScrollerViewAtIndex(_pageUpDownButtons, 0);
    else
        removeVertScrollerView(_pageUpDownButtons.get());
}

void NSScrollViewDeluxe::setPageLeftRightButtonsVisible(bool visible)
{
    if (_pageLeftRightButtonsVisible == visible)
        return;
    _pageLeftRightButtonsVisible = visible;
    if (visible)
        insertHorizScrollerViewAtIndex(_pageLeftRightButtons, 0);
    else
        removeHorizScrollerView(_pageLeftRightButtons.get());
}

void NSScrollViewDeluxe::setZoomButtonVisible(bool visible)
{
    if (_zoomButtonVisible == visible)
        return;
    _zoomButtonVisible = visible;
    // The zoom button comes after the page buttons when they are there, so they get first claim on
    // the room.
    if (visible)
        insertHorizScrollerViewAtIndex(_zoomButton, _pageLeftRightButtonsVisible ? 1 : 0);
    else
        removeHorizScrollerView(_zoomButton.get());
}

bool NSScrollViewDeluxe::needPageUpDownButtons() const
{
    NSView* document = documentView();
    // Less than half of the document has to be showing, and the document has to be taller than the
    // view. The clip's bounds and the document's frame are in the same units, so the test holds at
    // any zoom.
    return verticalScroller().knobProportion() < 0.5f && document
        && contentView().bounds().size.height < document->frame().size.height;
}

bool NSScrollViewDeluxe::needPageLeftRightButtons() const
{
    NSView* document = documentView();
    return horizontalScroller().knobProportion() < 0.5f && document
        && contentView().bounds().size.width < document->frame().size.width;
}

void NSScrollViewDeluxe::pageButton(NSMatrix* sender)
{
    NSView* document = documentView();
    if (!sender || !document)
        return;
    NSRect visible = document->visibleRect();
    // pageScroll() is the strip that stays visible from one page to the next. Converting it to the
    // document's units keeps its size on the screen at any zoom: 20 becomes 10 at 200%. With 300
    // units showing and 20 kept, a page moves by 280.
    NSSize page = document->convertSizeFromView(NSMakeSize(pageScroll(), pageScroll()), this);
    // In a flipped document y grows downwards, so moving up has to subtract.
    float direction = document->isFlipped() ? -1 : 1;
    switch (sender->selectedTag()) {
    case 0:
        visible.origin.y += (visible.size.height - page.height) * direction;
        break;
    case 1:
        visible.origin.y -= (visible.size.height - page.height) * direction;
        break;
    case 2:
        visible.origin.x -= visible.size.width - page.width;
        break;
    case 3:
        visible.origin.x += visible.size.width - page.width;
        break;
    default:
        return;
    }
    document->scrollRectToVisible(visible);
}

void NSScrollViewDeluxe::zoom(NSPopUpButton* sender)
{
    Ref<NSMenuItem> item = sender ? sender->selectedItem() : nullptr;
    NSView* document = documentView();
    if (!item)
        return;
    float zoomX = 1, zoomY = 1;
    if (item->tag() == kFitTag) {
        if (!document)
            return;
        // The 1 added keeps an empty document from dividing by zero and leaves a small margin. A
        // clip 500 wide over a document 999 wide gives 0.5. Width and height are fitted
        // separately, so the two factors may differ.
        zoomX = contentView().frame().size.width / (document->bounds().size.width + 1);
        zoomY = contentView().frame().size.height / (document->bounds().size.height + 1);
    } else if (item->tag() == kOtherTag) {
        // The panel proposes the present horizontal zoom as a whole percentage: 1.25 shows as 125.
        InputPanelRequest request {"Zoom", "Zoom to what percentage?", formatText("%d", static_cast<int>(std::lround(_zoomX * 100))),
                                   "OK", "Cancel"};
        std::optional<std::string> answer = WindowServer::sharedServer().panels().runInputPanel(request);
        if (!answer)
            return;
        // Text without a leading number reads as 0 and so becomes 10, the lowest zoom accepted
        // here.
        int percent = std::clamp(NSString::stringWithUTF8String(*answer)->intValue(), 10, 1600);
        sender->setTitle(*NSString::stringWithUTF8String(formatText("%d%%", percent)));
        zoomX = zoomY = static_cast<float>(percent) / 100;
    } else {
        // intValue() reads the digits before the sign, so "125%" gives 1.25.
        zoomX = zoomY = static_cast<float>(item->title()->intValue()) / 100;
    }
    // Fitting into a clip with no width or height gives a factor of 0, which can't be used as a
    // scale.
    if (zoomX > 0 && zoomY > 0)
        zoomTo(zoomX, zoomY);
}

void NSScrollViewDeluxe::scaleClip(NSClipView& clip, float zoomX, float zoomY)
{
    // Resetting the bounds first makes the zoom absolute. A clip 400 wide at factor 2 shows 200
    // units however often this runs; without the reset a second call would show 100.
    clip.setBoundsSize(clip.frame().size);
    clip.scaleUnitSquareToSize(NSMakeSize(zoomX, zoomY));
}

bool NSScrollViewDeluxe::zoomTo(float zoomX, float zoomY)
{
    _zoomX = zoomX;
    _zoomY = zoomY;
    NSView* document = documentView();
    // Taken before any scaling, because the centre of this rectangle is brought back at the end.
    NSRect old = document ? document->visibleRect() : NSZeroRect;
    static const SEL zoomSelector("zoomTo::");
    // A view may do its own zooming by answering "zoomTo::" with true. If it lacks the method or
    // answers false, the caller scales the clip around it.
    auto zoomsItself = [&](NSView* view, float x, float y) {
        return view && view->respondsToSelector(zoomSelector)
            && view->performSelector(zoomSelector, {Value::ofFloat(x), Value::ofFloat(y)}).boolValue();
    };
    if (!zoomsItself(document, zoomX, zoomY)) {
        scaleClip(contentView(), zoomX, zoomY);
        reflectScrolledClipView(contentView());
    }
    // A ruler is scaled along its length only; its thickness keeps factor 1.
    if (_topClip && !zoomsItself(_topView.get(), zoomX, 1))
        scaleClip(*_topClip, zoomX, 1);
    if (_leftClip && !zoomsItself(_leftView.get(), 1, zoomY))
        scaleClip(*_leftClip, 1, zoomY);
    followers([&](NSScrollView& follower, bool horizontally, bool vertically) {
        // A follower keeps factor 1 on the axis it doesn't follow.
        float x = horizontally ? zoomX : 1, y = vertically ? zoomY : 1;
        if (!zoomsItself(follower.documentView(), x, y)) {
            scaleClip(follower.contentView(), x, y);
            follower.reflectScrolledClipView(follower.contentView());
        }
        follower.setNeedsDisplay(true);
    });
    tile();
    if (document) {
        NSRect now = document->visibleRect();
        // Insetting by half the difference keeps the centre. If 400 units showed before and 200 do
        // now, 100 come off each side; zooming out makes the inset negative and the rectangle
        // grows.
        NSRect centred = NSInsetRect(old, (old.size.width - now.size.width) / 2, (old.size.height - now.size.height) / 2);
        document->scrollRectToVisible(centred);
    }
    setNeedsDisplay(true);
    return true;
}

// The two flags tell the visitor which axes a follower shares: both for _syncViews, horizontal for
// _horizSyncViews, vertical for _vertSyncViews. A view entered in two lists is visited twice.
void NSScrollViewDeluxe::followers(const std::function<void(NSScrollView&, bool, bool)>& visit) const
{
    for (NSScrollView* view : _syncViews)
        visit(*view, true, true);
    for (NSScrollView* view : _horizSyncViews)
        visit(*view, true, false);
    for (NSScrollView* view : _vertSyncViews)
        visit(*view, false, true);
}

void NSScrollViewDeluxe::tile()
{
    // The base class lays out the plain content area first; the ruler strips are then cut from it.
    // With 500 by 400 and rulers 20 thick, the top clip gets 480 by 20, the left clip 20 by 380
    // and the content 480 by 380.
    NSScrollView::tile();
    NSRect content = contentView().frame();
    if (_topViewVisible && _topClip) {
        // Leaves the corner free where the two rulers would meet.
        float corner = _leftViewVisible ? _rulerSize.width : 0;
        _topClip->setFrame(NSMakeRect(NSMinX(content) + corner, NSMinY(content), content.size.width - corner, _rulerSize.height));
        content.origin.y += _rulerSize.height;
        content.size.height -= _rulerSize.height;
    }
    if (_leftViewVisible && _leftClip) {
        _leftClip->setFrame(NSMakeRect(NSMinX(content), NSMinY(content), _rulerSize.width, content.size.height));
        content.origin.x += _rulerSize.width;
        content.size.width -= _rulerSize.width;
    }
    // In a very small view the rulers can take more than there is, so negative sizes are raised to
    // 0.
    content.size.width = std::max(0.0f, content.size.width);
    content.size.height = std::max(0.0f, content.size.height);
    contentView().setFrame(content);
    // Needs the content's new frame, since it reads how much of the document shows.
    documentBoundsChanged();
    tileScrollerViews();
}

void NSScrollViewDeluxe::documentBoundsChanged()
{
    NSView* document = documentView();
    if (!document)
        return;
    NSSize size = document->frame().size;
    NSSize shown = contentView().bounds().size;
    // Checks the fields, not topView() and leftView(), which would make rulers nobody asked for. A
    // ruler is at least as long as the visible part, so it fills its strip beside a small
    // document.
    if (_topView)
        _topView->setFrameSize(NSMakeSize(std::max(size.width, shown.width), _rulerSize.height));
    if (_leftView)
        _leftView->setFrameSize(NSMakeSize(_rulerSize.width, std::max(size.height, shown.height)));
    followers([&](NSScrollView& follower, bool horizontally, bool vertically) {
        NSView* followed = follower.documentView();
        if (!followed)
            return;
        NSSize now = followed->frame().size;
        // The followed document takes this document's size on the shared axes, so both cover the
        // same scrolling range, and keeps its own size on the other.
        followed->setFrameSize(NSMakeSize(horizontally ? size.width : now.width, vertically ? size.height : now.height));
    });
}

void NSScrollViewDeluxe::tileScrollerViews()
{
    float inset = borderType() == NSLineBorder ? 1 : 2;
    NSRect area = NSInsetRect(bounds(), inset, inset);
    float width = NSScroller::scrollerWidth();
    if (hasVerticalScroller()) {
        // The vertical scroller stands at the left edge and ends 1 above the horizontal one. The
        // strip starts at full length on each layout, and every view placed below shortens it.
        NSRect scroller = NSMakeRect(NSMinX(area), NSMinY(area), width, area.size.height - (hasHorizontalScroller() ? width + 1 : 0));
        for (const Ref<NSView>& view : _vertScrollerViews) {
            NSSize size = view->frame().size;
            bool isPageButtons = view == _pageUpDownButtons;
            // More than 36 must remain for the scroller: a view 34 high needs a strip over 70. A
            // view that fails is skipped without ending the loop, so a smaller one after it may
            // still fit.
            if (scroller.size.height <= size.height + 36 || (isPageButtons && !needPageUpDownButtons())) {
                view->setFrameOrigin(kOffScreen);
                continue;
            }
            // Page buttons take the far end of the strip and just shorten the scroller; other
            // views take the near end, so the scroller's origin moves past them.
            NSRect piece = NSMakeRect(NSMinX(scroller), isPageButtons ? NSMaxY(scroller) - size.height : NSMinY(scroller),
                                      scroller.size.width, size.height);
            if (!isPageButtons)
                scroller.origin.y += size.height;
            scroller.size.height -= size.height;
            view->setFrame(NSMakeRect(NSMinX(piece) + 1, NSMinY(piece), piece.size.width - 2, piece.size.height));
        }
        verticalScroller().setFrame(scroller);
    }
    if (hasHorizontalScroller()) {
        float left = NSMinX(area) + (hasVerticalScroller() ? width + 1 : 0);
        NSRect scroller = NSMakeRect(left, NSMaxY(area) - width, NSMaxX(area) - left, width);
        for (const Ref<NSView>& view : _horizScrollerViews) {
            NSSize size = view->frame().size;
            bool isPageButtons = view == _pageLeftRightButtons;
            // The horizontal scroller keeps more than 72 for itself.
            if (scroller.size.width <= size.width + 72 || (isPageButtons && !needPageLeftRightButtons())) {
                view->setFrameOrigin(kOffScreen);
                continue;
            }
            // Here the page buttons stand at the left and push the scroller's origin on. The other
            // views fill in from the right, so the earlier one in the list stands further out.
            NSRect piece = NSMakeRect(isPageButtons ? NSMinX(scroller) : NSMaxX(scroller) - size.width, NSMinY(scroller),
                                      size.width, scroller.size.height);
            if (isPageButtons)
                scroller.origin.x += size.width;
            scroller.size.width -= size.width;
            view->setFrame(NSMakeRect(NSMinX(piece), NSMinY(piece) + 1, piece.size.width, piece.size.height - 2));
        }
        horizontalScroller().setFrame(scroller);
    }
}

void NSScrollViewDeluxe::reflectScrolledClipView(NSClipView& clipView)
{
    // Asked before the base class runs, because its update of the knobs can change the answer. The
    // strips are laid out again only if the need for page buttons changed, not at every scroll
    // step.
    bool upDown = needPageUpDownButtons();
    bool leftRight = needPageLeftRightButtons();
    NSScrollView::reflectScrolledClipView(clipView);
    if (upDown == needPageUpDownButtons() && leftRight == needPageLeftRightButtons())
        return;
    tileScrollerViews();
    verticalScroller().setNeedsDisplay(true);
    horizontalScroller().setNeedsDisplay(true);
    for (const Ref<NSView>& view : _horizScrollerViews)
        view->setNeedsDisplay(true);
    for (const Ref<NSView>& view : _vertScrollerViews)
        view->setNeedsDisplay(true);
}

void NSScrollViewDeluxe::synchronizeClipViewWithClipView(NSClipView& follower, NSClipView& leader, bool horizontally,
                                                         bool vertically)
{
    NSView* followerDocument = follower.documentView();
    NSView* leaderDocument = leader.documentView();
    if (!followerDocument || !leaderDocument)
        return;
    NSRect followed = followerDocument->frame();
    NSRect leading = leaderDocument->frame();
    NSRect leaderBounds = leader.bounds();
    // The leader's offset within its own document is applied to the follower's document, as the
    // two frames may start at different origins.
    float x = NSMinX(followed) + (NSMinX(leaderBounds) - NSMinX(leading));
    float y = NSMinY(followed) + (NSMinY(leaderBounds) - NSMinY(leading));
    if (follower.isFlipped() != leader.isFlipped())
        y = NSMinY(followed) + leading.size.height - (follower.bounds().size.height + (NSMinY(leaderBounds) - NSMinY(leading)));
    if (!horizontally)
        x = follower.bounds().origin.x;
    if (!vertically)
        y = follower.bounds().origin.y;
    // Sets the bounds directly instead of going through scrollClipViewToPoint(), so a follower
    // doesn't scroll its leader in return.
    follower.setBoundsOrigin(NSMakePoint(x, y));
}

void NSScrollViewDeluxe::scrollClipViewToPoint(NSClipView& clipView, NSPoint point)
{
    clipView.setBoundsOrigin(point);
    NSClipView& content = contentView();
    // If a ruler's clip was scrolled, the content follows it first. From then on the content
    // leads, and the clip that started the scroll is left out below.
    if (&clipView == _topClip.get())
        synchronizeClipViewWithClipView(content, clipView, true, false);
    else if (&clipView == _leftClip.get())
        synchronizeClipViewWithClipView(content, clipView, false, true);
    if (_topClip && _topViewVisible && &clipView != _topClip.get())
        synchronizeClipViewWithClipView(*_topClip, content, true, false);
    if (_leftClip && _leftViewVisible && &clipView != _leftClip.get())
        synchronizeClipViewWithClipView(*_leftClip, content, false, true);
    followers([&](NSScrollView& follower, bool horizontally, bool vertically) {
        synchronizeClipViewWithClipView(follower.contentView(), content, horizontally, vertically);
        // Brings the follower's own scrollers into line with its new position.
        follower.reflectScrolledClipView(follower.contentView());
    });
    reflectScrolledClipView(content);
}

bool NSScrollViewDeluxe::isZoomedToFit() const
{
    Ref<NSMenuItem> selected = _zoomButton ? _zoomButton->selectedItem() : nullptr;
    // With the zoom button hidden this is false, even if "Fit" is still the selected entry.
    return _zoomButtonVisible && selected && selected->tag() == kFitTag;
}

void NSScrollViewDeluxe::setFrameSize(NSSize size)
{
    NSScrollView::setFrameSize(size);
    // "Fit" depends on the content's size, so its factors are worked out again after the base
    // class has resized the view.
    if (isZoomedToFit())
        zoom(_zoomButton.get());
}

void NSScrollViewDeluxe::setDocumentView(Ref<NSView> view)
{
    Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
    // Drops the observers on the former document, whose changes should no longer resize the rulers
    // and followers.
    center->removeObserver(this);
    NSScrollView::setDocumentView(view);
    if (view) {
        auto changed = [this](NSNotification&) { documentBoundsChanged(); };
        center->addObserver(this, changed, NSString::stringWithUTF8String(NSViewFrameDidChangeNotification).get(), view.get());
        center->addObserver(this, changed, NSString::stringWithUTF8String(NSViewBoundsDidChangeNotification).get(), view.get());
        // The new document's size is applied at once, without waiting for its first change. A null
        // view skips this and leaves nothing observed.
        documentBoundsChanged();
    }
}
