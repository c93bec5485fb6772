// NSScrollView: a view that shows part of a document view through a clip view (its content
// view), with a vertical scroller at its left and a horizontal one along its bottom. Its own
// coordinates are flipped: y grows downwards from the top. Scrolling goes through
// scrollClipViewToPoint and reflectScrolledClipView, which subclasses extend (rulers, views
// that follow).
#pragma once

#include "platform/kit/NSClipView.h"
#include "platform/kit/NSScroller.h"

class NSColor;

enum NSBorderType : int { NSNoBorder = 0, NSLineBorder = 1, NSBezelBorder = 2, NSGrooveBorder = 3 };

class NSScrollView : public NSView {
    QL_OBJECT(NSScrollView, NSView)
public:
    ~NSScrollView() override;
    static void setUpClass(Class& record);

    NSClipView& contentView() const { return *_contentView; }
    void setContentView(Ref<NSClipView> clipView);
    NSView* documentView() const { return _contentView->documentView(); }
    virtual void setDocumentView(Ref<NSView> view);
    NSSize contentSize() const { return _contentView->frame().size; }
    NSRect documentVisibleRect() const { return _contentView->documentVisibleRect(); }

    bool hasVerticalScroller() const { return _hasVerticalScroller; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return _hasHorizontalScroller; }
    void setHasHorizontalScroller(bool has);
    NSScroller& verticalScroller() const { return *_verticalScroller; }
    NSScroller& horizontalScroller() const { return *_horizontalScroller; }
    NSBorderType borderType() const { return _borderType; }
    void setBorderType(NSBorderType type);
    void setBackgroundColor(Ref<NSColor> color);
    float lineScroll() const { return _lineScroll; }
    void setLineScroll(float amount) { _lineScroll = amount; }
    float pageScroll() const { return _pageScroll; }
    void setPageScroll(float amount) { _pageScroll = amount; }

    // Lays out the scrollers and the content view in the bounds.
    virtual void tile();
    // The clip view scrolled (or its document changed): the scrollers follow.
    virtual void reflectScrolledClipView(NSClipView& clipView);
    // Scrolls one of the scroll view's clip views.
    virtual void scrollClipViewToPoint(NSClipView& clipView, NSPoint point);

    void setFrameSize(NSSize size) override;
    bool isFlipped() const override { return true; }
    bool isOpaque() const override { return true; }
    void drawRect(NSRect rect) override;
    void scrollWheel(NSEvent& event) override;

    // The scrollers' action.
    void doScroller(NSScroller* scroller);

protected:
    explicit NSScrollView(NSRect frame);
    NSScrollView(const NSScrollView&) = delete;
    float borderWidth() const;

private:
    Ref<NSClipView> _contentView;
    Ref<NSScroller> _verticalScroller;
    Ref<NSScroller> _horizontalScroller;
    bool _hasVerticalScroller = false;
    bool _hasHorizontalScroller = false;
    NSBorderType _borderType = NSNoBorder;
    float _lineScroll = 10;
    float _pageScroll = 10;
};
