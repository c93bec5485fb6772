// NSScrollViewDeluxe: the document window's scroll view: optional top and left rulers in clip
// views of their own that scroll with the document along their axis, zooming from a pop-up
// (fit, a free percentage, fixed percentages), page buttons beside the scrollers, and other
// scroll views whose scrolling and zoom follow its own.
#pragma once

#include "platform/kit/NSScrollView.h"

#include <functional>
#include <vector>

class NSMatrix;
class NSPopUpButton;

class NSScrollViewDeluxe : public NSScrollView {
    QL_OBJECT(NSScrollViewDeluxe, NSScrollView)
public:
    ~NSScrollViewDeluxe() override;
    static void setUpClass(Class& record);

    // Rulers, made on demand by the ruler class (QLRuler unless set).
    NSView& topView();
    void setTopView(Ref<NSView> view);
    NSView& leftView();
    void setLeftView(Ref<NSView> view);
    bool topViewVisible() const { return _topViewVisible; }
    void setTopViewVisible(bool visible);
    bool leftViewVisible() const { return _leftViewVisible; }
    void setLeftViewVisible(bool visible);
    NSClipView* topClip() const { return _topClip.get(); }
    NSClipView* leftClip() const { return _leftClip.get(); }
    void showRulers(NSObject* sender = nullptr);
    void hideRulers(NSObject* sender = nullptr);
    // Toggles both rulers and grows or shrinks the window by them (bottom-right corner).
    void toggleRulers(NSObject* sender = nullptr);
    using RulerMaker = Ref<NSView> (*)(NSRect frame);
    void setRulerClass(RulerMaker maker) { _rulerMaker = maker; }
    NSSize rulerSize() const { return _rulerSize; }
    void setRulerSize(NSSize size) { _rulerSize = size; }

    // Scroll views that follow: both directions, only horizontally, only vertically. Anything
    // but a scroll view is ignored.
    const std::vector<NSScrollView*>& syncViews() const { return _syncViews; }
    void insertSyncViewAtIndex(NSView* view, std::size_t index);
    void removeSyncView(NSView* view);
    const std::vector<NSScrollView*>& horizSyncViews() const { return _horizSyncViews; }
    void insertHorizSyncViewAtIndex(NSView* view, std::size_t index);
    void removeHorizSyncView(NSView* view);
    const std::vector<NSScrollView*>& vertSyncViews() const { return _vertSyncViews; }
    void insertVertSyncViewAtIndex(NSView* view, std::size_t index);
    void removeVertSyncView(NSView* view);

    // Accessory views along the scrollers.
    const std::vector<Ref<NSView>>& horizScrollerViews() const { return _horizScrollerViews; }
    void insertHorizScrollerViewAtIndex(Ref<NSView> view, std::size_t index);
    void removeHorizScrollerView(NSView* view);
    const std::vector<Ref<NSView>>& vertScrollerViews() const { return _vertScrollerViews; }
    void insertVertScrollerViewAtIndex(Ref<NSView> view, std::size_t index);
    void removeVertScrollerView(NSView* view);

    NSMatrix& pageUpDownButtons() const { return *_pageUpDownButtons; }
    NSMatrix& pageLeftRightButtons() const { return *_pageLeftRightButtons; }
    NSPopUpButton& zoomButton() const { return *_zoomButton; }
    void setPageUpDownButtonsVisible(bool visible);
    void setPageLeftRightButtonsVisible(bool visible);
    void setZoomButtonVisible(bool visible);
    bool needPageUpDownButtons() const;
    bool needPageLeftRightButtons() const;
    void pageButton(NSMatrix* sender);

    // The zoom pop-up's action: tag 6 fits, tag 7 asks for a percentage, others read theirs.
    void zoom(NSPopUpButton* sender);
    bool zoomTo(float zoomX, float zoomY);
    // Whether the zoom follows the size of the view (the pop-up shows "Fit").
    bool isZoomedToFit() const;
    float zoomX() const { return _zoomX; }
    float zoomY() const { return _zoomY; }

    void tile() override;
    void tileScrollerViews();
    void reflectScrolledClipView(NSClipView& clipView) override;
    void scrollClipViewToPoint(NSClipView& clipView, NSPoint point) override;
    void synchronizeClipViewWithClipView(NSClipView& follower, NSClipView& leader, bool horizontally, bool vertically);
    void setFrameSize(NSSize size) override;
    void setDocumentView(Ref<NSView> view) override;

protected:
    explicit NSScrollViewDeluxe(NSRect frame);
    NSScrollViewDeluxe(const NSScrollViewDeluxe&) = delete;

private:
    void documentBoundsChanged();
    void installRuler(Ref<NSClipView>& clip, NSView& ruler, bool visible);
    void followers(const std::function<void(NSScrollView&, bool, bool)>& visit) const;
    void scaleClip(NSClipView& clip, float zoomX, float zoomY);

    Ref<NSView> _topView;
    Ref<NSView> _leftView;
    Ref<NSClipView> _topClip;
    Ref<NSClipView> _leftClip;
    bool _topViewVisible = false;
    bool _leftViewVisible = false;
    RulerMaker _rulerMaker;
    NSSize _rulerSize;
    std::vector<NSScrollView*> _syncViews;      // not retained: the window holds every view
    std::vector<NSScrollView*> _horizSyncViews; // not retained
    std::vector<NSScrollView*> _vertSyncViews;  // not retained
    std::vector<Ref<NSView>> _horizScrollerViews;
    std::vector<Ref<NSView>> _vertScrollerViews;
    Ref<NSMatrix> _pageUpDownButtons;
    Ref<NSMatrix> _pageLeftRightButtons;
    Ref<NSPopUpButton> _zoomButton;
    bool _pageUpDownButtonsVisible = false;
    bool _pageLeftRightButtonsVisible = false;
    bool _zoomButtonVisible = false;
    bool _neededUpDown = false;
    bool _neededLeftRight = false;
    float _zoomX = 1;
    float _zoomY = 1;
};
