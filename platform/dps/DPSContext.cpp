/*
 * Tracks the graphics state of a Display PostScript context and hands drawing to backend hooks.
 * Path points are mapped through the matrix into device space as they arrive, while the hooks get
 * the user-space values. State changes and path construction update the tracked state before
 * calling the hook; painting calls the hook first and then clears the path. Saving and restoring
 * stack whole copies of the state, path included, and user paths are drawn through these same
 * operations.
 */
#include "platform/dps/DPSContext.h"

#include "platform/foundation/NSException.h"

#include <algorithm>
#include <cmath>

namespace {

// The current context: process-wide, single-threaded by design.
Ref<DPSContext> g_currentContext;

// NaN is caught first because std::clamp would hand it through, its comparisons with NaN being
// false. So 1.7 becomes 1 and NaN becomes 0.
float unitInterval(float value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
}

[[noreturn]] void raiseNoCurrentPoint(const char* operatorName)
{
    NSException::raiseFormat(NSGenericException, "%s: no current point", operatorName);
}

} // namespace

DPSContext* DPSGetCurrentContext()
{
    return g_currentContext.get();
}

void DPSSetContext(DPSContext* context)
{
    g_currentContext = context;
}

// The previous context is stored before the global is replaced, and the reference keeps it alive
// meanwhile. Nested scopes must end in reverse order to restore the right one.
DPSContext::CurrentScope::CurrentScope(DPSContext& context) : _previous(g_currentContext)
{
    g_currentContext = &context;
}

DPSContext::CurrentScope::~CurrentScope()
{
    g_currentContext = _previous;
}

DPSContext::DPSContext() = default;

DPSContext::~DPSContext() = default;

// A backend that calls this must start its own output from the same defaults; otherwise a later
// setcolor equal to the default colour would be dropped as no change.
void DPSContext::resetGraphicsState()
{
    _state = DPSGraphicsState();
    _savedStates.clear();
}

void DPSContext::gsave()
{
    _savedStates.push_back(_state);
    backendGsave();
}

void DPSContext::grestore()
{
    // An unmatched call stops before the hook, so the backend's own stack stays level with this
    // one.
    if (_savedStates.empty())
        return;
    _state = std::move(_savedStates.back());
    _savedStates.pop_back();
    backendGrestore();
}

void DPSContext::concat(const DPSMatrix& matrix)
{
    // Shapes drawn where they stand concatenate the identity: nothing changes.
    if (matrix == DPSMatrix())
        return;
    _state.matrix = _state.matrix.concatenatedWith(matrix);
    backendConcat(matrix);
}

void DPSContext::translate(float dx, float dy)
{
    concat(DPSMatrix::translation(dx, dy));
}

void DPSContext::scale(float sx, float sy)
{
    concat(DPSMatrix::scaling(sx, sy));
}

void DPSContext::rotate(float degrees)
{
    concat(DPSMatrix::rotation(degrees));
}

void DPSContext::setlinewidth(float width)
{
    // The sign is dropped, so -2 gives 2; an infinite or NaN width becomes 0, the thinnest line.
    _state.lineWidth = std::isfinite(width) ? std::fabs(width) : 0;
    backendSetLineWidth(_state.lineWidth);
}

void DPSContext::setgray(float white)
{
    setcolor(DPSColor::gray(white));
}

void DPSContext::setrgbcolor(float red, float green, float blue)
{
    setcolor(DPSColor::rgb(red, green, blue));
}

void DPSContext::setcmykcolor(float cyan, float magenta, float yellow, float black)
{
    setcolor(DPSColor::cmyk(cyan, magenta, yellow, black));
}

void DPSContext::setcolor(const DPSColor& color)
{
    // Clamping comes before the comparison, so a component of 1.5 over a stored 1 counts as no
    // change. It also removes NaN, which would never compare equal to itself.
    DPSColor clamped = color;
    for (float& component : clamped.components)
        component = unitInterval(component);
    // Most shapes set the colour they already have: a backend is told only of a change.
    if (clamped == _state.color)
        return;
    _state.color = clamped;
    backendSetColor(_state.color);
}

void DPSContext::setalpha(float alpha)
{
    _state.alpha = unitInterval(alpha);
    backendSetAlpha(_state.alpha);
}

void DPSContext::selectfont(std::string_view fontName, float size)
{
    if (fontName.empty())
        NSException::raise(NSInvalidArgumentException, "selectfont: no font name");
    // The name is copied because the caller's view need not outlive this call. Negative sizes are
    // kept; infinite or NaN ones become 0.
    _state.fontName = std::string(fontName);
    _state.fontSize = std::isfinite(size) ? size : 0;
    backendSelectFont(_state.fontName, _state.fontSize);
}

void DPSContext::newpath()
{
    _state.path.removeAllElements();
    backendNewpath();
}

void DPSContext::moveto(float x, float y)
{
    _state.path.moveTo(toDevice({x, y}));
    backendMoveto({x, y});
}

void DPSContext::lineto(float x, float y)
{
    // The tracked path decides whether there is a current point, so a refused line raises before
    // the backend hears of it.
    if (!_state.path.lineTo(toDevice({x, y})))
        raiseNoCurrentPoint("lineto");
    backendLineto({x, y});
}

void DPSContext::rlineto(float dx, float dy)
{
    std::optional<DPSPoint> current = _state.path.currentPoint();
    if (!current)
        raiseNoCurrentPoint("rlineto");
    // The offset is in user space; mapping it needs no inverse of a possibly singular matrix.
    DPSPoint delta = _state.matrix.transformDelta({dx, dy});
    // The tracked path gets the mapped offset, the backend the offset as given. Under a scale of
    // 2, (3, 0) from device point (10, 10) leads to (16, 10).
    _state.path.lineTo({current->x + delta.x, current->y + delta.y});
    backendRlineto({dx, dy});
}

void DPSContext::curveto(float x1, float y1, float x2, float y2, float x3, float y3)
{
    if (!_state.path.curveTo(toDevice({x1, y1}), toDevice({x2, y2}), toDevice({x3, y3})))
        raiseNoCurrentPoint("curveto");
    backendCurveto({x1, y1}, {x2, y2}, {x3, y3});
}

void DPSContext::closepath()
{
    _state.path.closePath();
    backendClosepath();
}

std::optional<NSPoint> DPSContext::currentpoint() const
{
    // The stored device point is mapped back through the matrix as it is now, not as it was when
    // the point was set: from the identity, moveto(10, 0) and then scale(2, 2) answers (5, 0).
    std::optional<DPSPoint> current = _state.path.currentPoint();
    std::optional<DPSMatrix> inverse = _state.matrix.inverted();
    if (!current || !inverse)
        return std::nullopt;
    DPSPoint user = inverse->transformPoint(*current);
    return NSMakePoint(static_cast<float>(user.x), static_cast<float>(user.y));
}

// To fill and stroke one path, the first painting has to stand between gsave and grestore, since
// the saved state brings the path back.
void DPSContext::paint(DPSPaintOperation operation)
{
    backendPaint(operation);
    _state.path.removeAllElements();
}

void DPSContext::fill()
{
    paint(DPSPaintOperation::Fill);
}

void DPSContext::eofill()
{
    paint(DPSPaintOperation::EOFill);
}

void DPSContext::stroke()
{
    paint(DPSPaintOperation::Stroke);
}

void DPSContext::clip()
{
    // The clip area is not part of the tracked state; only the backend knows it. The path stays,
    // so newpath is needed before building an unrelated one.
    backendClip(DPSWindingRule::NonZero);
}

void DPSContext::eoclip()
{
    backendClip(DPSWindingRule::EvenOdd);
}

void DPSContext::initclip()
{
    backendInitclip();
}

void DPSContext::compositerect(NSRect rect, DPSCompositingOperation operation)
{
    if (operation != DPSCompositingOperation::SourceOver)
        NSException::raiseFormat(NSInvalidArgumentException, "compositerect: unsupported operation %d",
                                 static_cast<int>(operation));
    backendFillRect(rect);
}

void DPSContext::show(std::string_view bytes)
{
    // The font belongs to the saved state, so a grestore to a state from before the first
    // selectfont leads here too.
    if (_state.fontName.empty())
        NSException::raise(NSGenericException, "show: no font selected");
    if (!_state.path.currentPoint())
        raiseNoCurrentPoint("show");
    backendShow(bytes);
}

void DPSContext::appendUserSpacePath(const DPSPath& path)
{
    // This iterator keeps step with the elements: a move or line takes one point, a curve three
    // and a close none. A new element kind must advance it by its own number of points.
    auto point = path.points().begin();
    for (DPSPath::Element element : path.elements()) {
        switch (element) {
        case DPSPath::Element::MoveTo:
            _state.path.moveTo(toDevice(*point));
            backendMoveto(*point++);
            break;
        case DPSPath::Element::LineTo:
            _state.path.lineTo(toDevice(*point));
            backendLineto(*point++);
            break;
        case DPSPath::Element::CurveTo:
            _state.path.curveTo(toDevice(point[0]), toDevice(point[1]), toDevice(point[2]));
            backendCurveto(point[0], point[1], point[2]);
            point += 3;
            break;
        case DPSPath::Element::ClosePath:
            _state.path.closePath();
            backendClosepath();
            break;
        }
    }
}

void DPSContext::doUserPath(const DPSUserPath& userPath, DPSUserPathAction action)
{
    // Built before gsave, so a malformed path raises without leaving a saved state behind.
    DPSPath path = userPath.path();
    // Appending must change the caller's path, so it returns before the gsave and grestore that
    // would undo it.
    if (action == DPSUserPathAction::UAppend) {
        appendUserSpacePath(path);
        return;
    }
    gsave();
    // gsave copies the current path, so without this the caller's path would be painted along with
    // the user path.
    newpath();
    appendUserSpacePath(path);
    switch (action) {
    case DPSUserPathAction::UFill:
        fill();
        break;
    case DPSUserPathAction::UEOFill:
        eofill();
        break;
    case DPSUserPathAction::UStroke:
        stroke();
        break;
    case DPSUserPathAction::UAppend:
        break;
    }
    grestore();
}

void DPSContext::drawBitmap(NSRect rect, const DPSBitmap& bitmap)
{
    // Validation comes first, so a bad bitmap raises even for an empty rectangle. Only a side of
    // exactly 0 is skipped; negative sides reach the backend.
    bitmap.validate();
    if (rect.size.width == 0 || rect.size.height == 0)
        return;
    backendDrawBitmap(rect, bitmap);
}

void DPSContext::drawEncapsulatedPostScript(NSRect rect, NSRect boundingBox, std::string_view postScript)
{
    // An empty bounding box has no extent that could be scaled onto the rectangle.
    if (rect.size.width == 0 || rect.size.height == 0 || NSIsEmptyRect(boundingBox))
        return;
    backendDrawEncapsulatedPostScript(rect, boundingBox, postScript);
}

bool DPSContext::inufill(NSPoint point, const DPSUserPath& path) const
{
    return path.path().containsPoint({point.x, point.y}, DPSWindingRule::NonZero);
}

bool DPSContext::inueofill(NSPoint point, const DPSUserPath& path) const
{
    return path.path().containsPoint({point.x, point.y}, DPSWindingRule::EvenOdd);
}

bool DPSContext::inustroke(NSPoint point, const DPSUserPath& path) const
{
    // The test takes the distance to each side of the path, so a width of 3 passes 1.5.
    if (_state.lineWidth > 0)
        return path.path().strokeContainsPoint({point.x, point.y}, _state.lineWidth / 2);
    // The thinnest line is one device unit wide, so this test is made in device space.
    return path.path().transformed(_state.matrix).strokeContainsPoint(toDevice({point.x, point.y}), 0.5);
}

bool DPSContext::inufill(const DPSUserPath& aperture, const DPSUserPath& path) const
{
    return path.path().fillIntersectsAperture(aperture.path(), DPSWindingRule::NonZero);
}

bool DPSContext::inueofill(const DPSUserPath& aperture, const DPSUserPath& path) const
{
    return path.path().fillIntersectsAperture(aperture.path(), DPSWindingRule::EvenOdd);
}
