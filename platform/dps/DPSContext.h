// DPSContext: the Display PostScript drawing interface every view draws through: the graphics
// state (matrix, line width, colour, alpha, font, current path) with gsave and grestore, path
// construction, filling, stroking and clipping by both winding rules, user paths, single-byte
// text in the current font, sampled images, source-over compositing of rectangles, and the
// insideness tests. Coordinates are y-up; the current path is kept in device space, as
// PostScript keeps it, so a matrix change between moveto and lineto behaves the same.
//
// A backend (PostScript text, or a painter on screen) subclasses it and implements the
// protected hooks; the context has already updated its tracked state when a hook is called.
// Drawing goes to the current context, which the kit sets while a view draws:
//
//   DPSContext::CurrentScope focus(*context);
//   PSsetgray(0.5);                 // or DPSGetCurrentContext()->setgray(0.5)
//
// Single-threaded by design: the current context is process-wide.
#pragma once

#include "platform/dps/DPSBitmap.h"
#include "platform/dps/DPSMatrix.h"
#include "platform/dps/DPSPath.h"
#include "platform/dps/DPSTypes.h"
#include "platform/dps/DPSUserPath.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <string>
#include <string_view>
#include <vector>

struct DPSGraphicsState {
    DPSMatrix matrix;
    float lineWidth = 1;
    DPSColor color = DPSColor::gray(0);
    float alpha = 1;
    // Empty until a font is selected.
    std::string fontName;
    float fontSize = 0;
    // Device space.
    DPSPath path;
};

enum class DPSPaintOperation { Fill, EOFill, Stroke };

class DPSContext : public NSObject {
    QL_OBJECT(DPSContext, NSObject)
public:
    ~DPSContext() override;

    // YES for a window's context, NO for printing and other output.
    virtual bool isDrawingToScreen() const = 0;

    // Makes a context current for its lifetime and puts the previous one back.
    class CurrentScope {
    public:
        explicit CurrentScope(DPSContext& context);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Ref<DPSContext> _previous;
    };

    // Graphics state. A grestore without a matching gsave does nothing.
    void gsave();
    void grestore();
    const DPSGraphicsState& graphicsState() const { return _state; }
    // The number of gsaves not yet restored.
    std::size_t graphicsStateDepth() const { return _savedStates.size(); }

    void concat(const DPSMatrix& matrix);
    void translate(float dx, float dy);
    void scale(float sx, float sy);
    void rotate(float degrees);
    const DPSMatrix& currentmatrix() const { return _state.matrix; }

    // 0 is the thinnest line the device draws.
    void setlinewidth(float width);
    float currentlinewidth() const { return _state.lineWidth; }
    void setgray(float white);
    void setrgbcolor(float red, float green, float blue);
    void setcmykcolor(float cyan, float magenta, float yellow, float black);
    void setcolor(const DPSColor& color);
    // How opaque painting is, 0 to 1; what a backend can do with it is said on the backend.
    void setalpha(float alpha);
    // The font single-byte text is shown in, by its PostScript name and point size. An empty
    // name raises NSInvalidArgumentException.
    void selectfont(std::string_view fontName, float size);

    // Path construction in user space. Line and curve elements without a current point raise
    // NSGenericException, as PostScript's nocurrentpoint does.
    void newpath();
    void moveto(float x, float y);
    void lineto(float x, float y);
    void rlineto(float dx, float dy);
    void curveto(float x1, float y1, float x2, float y2, float x3, float y3);
    void closepath();
    // The current point in user space; nothing without one or when the matrix is singular.
    std::optional<NSPoint> currentpoint() const;

    // Painting consumes the current path; clipping keeps it.
    void fill();
    void eofill();
    void stroke();
    void clip();
    void eoclip();
    void initclip();
    // Paints the rectangle (user space) in the current colour.
    void compositerect(NSRect rect, DPSCompositingOperation operation);
    // Shows the bytes at the current point in the current font. Without a font or a current
    // point it raises NSGenericException.
    void show(std::string_view bytes);

    // A user path: appended to the current path, or filled or stroked on its own as if in a
    // gsave with a new path, leaving the current path as it was. A malformed path raises
    // NSInvalidArgumentException before anything is drawn.
    void doUserPath(const DPSUserPath& path, DPSUserPathAction action);

    // Images scaled into a user-space rectangle; an empty rectangle draws nothing. A bitmap
    // that does not fit its bytes raises NSInvalidArgumentException.
    void drawBitmap(NSRect rect, const DPSBitmap& bitmap);
    // Encapsulated PostScript whose bounding box is mapped onto the rectangle.
    void drawEncapsulatedPostScript(NSRect rect, NSRect boundingBox, std::string_view postScript);

    // Insideness tests, answered geometrically in user space (no device is asked; the point is
    // in the same space as the path). A boundary point counts as inside.
    // Whether the point lies in the area the path fills by the nonzero or even-odd rule.
    bool inufill(NSPoint point, const DPSUserPath& path) const;
    bool inueofill(NSPoint point, const DPSUserPath& path) const;
    // Whether a stroke of the path at the current line width covers the point; a width of 0
    // is half a device unit to each side.
    bool inustroke(NSPoint point, const DPSUserPath& path) const;
    // Whether the area the aperture fills (nonzero rule) meets the area the path fills.
    bool inufill(const DPSUserPath& aperture, const DPSUserPath& path) const;
    bool inueofill(const DPSUserPath& aperture, const DPSUserPath& path) const;

protected:
    DPSContext(const DPSContext&) = delete;
    DPSContext();
    // Back to the initial state with nothing saved, as a new page starts; no hook is called.
    void resetGraphicsState();

    // Backend hooks: called after the tracked state changed. Points are in user space as the
    // caller gave them; graphicsState().path holds the same path in device space. Setting the
    // colour the state has and concatenating the identity change nothing and call no hook.
    virtual void backendGsave() = 0;
    virtual void backendGrestore() = 0;
    virtual void backendConcat(const DPSMatrix& matrix) = 0;
    virtual void backendSetLineWidth(float width) = 0;
    virtual void backendSetColor(const DPSColor& color) = 0;
    virtual void backendSetAlpha(float alpha) = 0;
    virtual void backendSelectFont(const std::string& fontName, float size) = 0;
    virtual void backendNewpath() = 0;
    virtual void backendMoveto(DPSPoint point) = 0;
    virtual void backendLineto(DPSPoint point) = 0;
    virtual void backendRlineto(DPSPoint delta) = 0;
    virtual void backendCurveto(DPSPoint control1, DPSPoint control2, DPSPoint end) = 0;
    virtual void backendClosepath() = 0;
    // Called with the path still set; the context clears it afterwards.
    virtual void backendPaint(DPSPaintOperation operation) = 0;
    virtual void backendClip(DPSWindingRule rule) = 0;
    virtual void backendInitclip() = 0;
    virtual void backendFillRect(NSRect rect) = 0;
    virtual void backendShow(std::string_view bytes) = 0;
    virtual void backendDrawBitmap(NSRect rect, const DPSBitmap& bitmap) = 0;
    virtual void backendDrawEncapsulatedPostScript(NSRect rect, NSRect boundingBox, std::string_view postScript) = 0;

private:
    void appendUserSpacePath(const DPSPath& path);
    void paint(DPSPaintOperation operation);
    DPSPoint toDevice(DPSPoint point) const { return _state.matrix.transformPoint(point); }

    DPSGraphicsState _state;
    std::vector<DPSGraphicsState> _savedStates;
};

// The context drawing goes to; nullptr when none is set.
DPSContext* DPSGetCurrentContext();
// Retains the context; nullptr clears it.
void DPSSetContext(DPSContext* context);
