// A drawing context for the widgets' tests that keeps what was painted: the rectangles filled
// (with their grey when grey) and the widths of the pictures drawn, in the coordinates the
// drawing code used.
#pragma once

#include "platform/dps/DPSContext.h"

#include <vector>

class RecordingContext final : public DPSContext {
    QL_OBJECT(RecordingContext, DPSContext)
public:
    struct Fill {
        NSRect rect;
        DPSColor color;
    };
    std::vector<Fill> fills;
    std::vector<int> pictureWidths;
    bool isDrawingToScreen() const override { return true; }

    // The fills of exactly that rectangle in that grey.
    int fillsOf(NSRect rect, float grey) const
    {
        int count = 0;
        for (const Fill& fill : fills)
            count += NSEqualRects(fill.rect, rect) && fill.color == DPSColor::gray(grey);
        return count;
    }

protected:
    RecordingContext() = default;
    RecordingContext(const RecordingContext&) = delete;
    void backendGsave() override {}
    void backendGrestore() override {}
    void backendConcat(const DPSMatrix&) override {}
    void backendSetLineWidth(float) override {}
    void backendSetColor(const DPSColor&) override {}
    void backendSetAlpha(float) override {}
    void backendSelectFont(const std::string&, float) override {}
    void backendNewpath() override {}
    void backendMoveto(DPSPoint) override {}
    void backendLineto(DPSPoint) override {}
    void backendRlineto(DPSPoint) override {}
    void backendCurveto(DPSPoint, DPSPoint, DPSPoint) override {}
    void backendClosepath() override {}
    void backendPaint(DPSPaintOperation) override {}
    void backendClip(DPSWindingRule) override {}
    void backendInitclip() override {}
    void backendFillRect(NSRect rect) override { fills.push_back({rect, graphicsState().color}); }
    void backendShow(std::string_view) override {}
    void backendDrawBitmap(NSRect, const DPSBitmap& bitmap) override { pictureWidths.push_back(bitmap.pixelsWide); }
    void backendDrawEncapsulatedPostScript(NSRect, NSRect, std::string_view) override {}
};
