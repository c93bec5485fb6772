// QLPolygonTool: draws polygons (QLPolygon) click by click, a freehand stroke fitted with
// curves while Alternate is held at the press. Clicking the first point closes the polygon,
// clicking the last point again ends it open; either way it becomes one shape ("Add Polygon")
// and the selection tool is current again. Switching tools, or picking this one again, ends
// the polygon in progress; one of fewer than three points is dropped.
#pragma once

#include "designer/tools/Tool.h"

#include "engine/graphics/QLMutablePath.h"

class QLPolygonTool : public Tool {
    QL_OBJECT(QLPolygonTool, Tool)
public:
    ~QLPolygonTool() override;

    Class* shapeClass() const override;
    // Whether the stroke of the current press is freehand, fitted at the release.
    virtual bool shouldSmoothPathOnMouseUp() const;

    void deactivateTool() override;
    void reactivateTool() override;
    void mouseDown(NSEvent* event) override;
    void mouseDragged(NSEvent* event) override;
    void mouseUp(NSEvent* event) override;
    void drawInView(DrawView* view) override;
    // Turns the path in progress into a polygon shape and drops it.
    void createPoly();
    // The path in progress, in the view's coordinates; nil between polygons.
    const Ref<QLMutablePath>& path() const { return _path; }

protected:
    QLPolygonTool();
    QLPolygonTool(const QLPolygonTool&) = default;

    static bool alternateKeyDown();

private:
    NSPoint currentLocation() const;
    // Gives the path's point a key-frame track of its own in the animation being recorded.
    void recordPointForAnimation(int index, NSPoint point);
    void forgetAnimationOfPoint(int index);
    void finishIfEnded();

    Ref<QLMutablePath> _path;
    bool _shouldSmoothPathOnMouseUp = false;
    int _pointCountOnMouseDown = 0;
};
