// DPSNullContext: a drawing context that keeps the graphics state and answers the insideness
// tests but paints nothing: the context of an off-screen window when no device shows it. It
// counts as a screen, as the window it stands for would be.
#pragma once

#include "platform/dps/DPSContext.h"

class DPSNullContext final : public DPSContext {
    QL_OBJECT(DPSNullContext, DPSContext)
public:
    ~DPSNullContext() override;

    bool isDrawingToScreen() const override { return true; }

protected:
    DPSNullContext();
    DPSNullContext(const DPSNullContext&) = delete;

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
    void backendFillRect(NSRect) override {}
    void backendShow(std::string_view) override {}
    void backendDrawBitmap(NSRect, const DPSBitmap&) override {}
    void backendDrawEncapsulatedPostScript(NSRect, NSRect, std::string_view) override {}
};
