// NSClipView: the view of a scroll view that shows part of its one subview, the document
// view: scrolling moves the clip view's bounds origin over the document. It is flipped when
// the document view is, and tells its scroll view when the document's frame or bounds change.
#pragma once

#include "platform/kit/NSView.h"

class NSColor;

class NSClipView : public NSView {
    QL_OBJECT(NSClipView, NSView)
public:
    ~NSClipView() override;

    NSView* documentView() const { return _documentView.get(); }
    void setDocumentView(Ref<NSView> view);

    // Through the scroll view (which may follow it with others), else directly.
    void scrollToPoint(NSPoint point);
    // The origin nearest to the point that keeps the document filling the view where it can.
    NSPoint constrainScrollPoint(NSPoint point) const;
    // The document's frame, at least as large as the view's bounds.
    NSRect documentRect() const;
    // The part of the document shown, in the document's coordinates.
    NSRect documentVisibleRect() const;

    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool draws) { _drawsBackground = draws; }
    const Ref<NSColor>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(Ref<NSColor> color);

    // A resized clip view keeps the top of what it shows in place (the document's top for a
    // y-up document), within the document.
    void setFrameSize(NSSize size) override;
    bool isFlipped() const override;
    bool isOpaque() const override { return _drawsBackground; }
    void drawRect(NSRect rect) override;

protected:
    explicit NSClipView(NSRect frame);
    NSClipView(const NSClipView&) = delete;

private:
    void documentChanged();

    Ref<NSView> _documentView;
    Ref<NSColor> _backgroundColor;
    bool _drawsBackground = true;
};
