/*
 * Draws a PostScript-style graphics state into a QImage through a QPainter. Paths are kept in base
 * coordinates, y up, so filling and clipping apply just the flip to image rows, while rectangles,
 * glyphs and bitmaps given in user space go through the current matrix first. The drawing methods
 * set the painter's transform themselves and rely on antialiasing being on and opacity being 1
 * between calls. setImage() must supply a usable image first; without one there is no painter and
 * they return at once.
 */
#include "platform/kit/qt/QtPrivate.h"

#include <cmath>

namespace ql::qt {

namespace {

QTransform toQTransform(const DPSMatrix& matrix)
{
    return QTransform(matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty);
}

QColor colorOf(const DPSColor& color, float alpha)
{
    const auto& c = color.components;
    QColor result;
    switch (color.space) {
    case DPSColor::Space::Gray:
        result = QColor::fromRgbF(c[0], c[0], c[0]);
        break;
    case DPSColor::Space::RGB:
        result = QColor::fromRgbF(c[0], c[1], c[2]);
        break;
    case DPSColor::Space::CMYK:
        result = QColor::fromCmykF(c[0], c[1], c[2], c[3]);
        break;
    }
    // Set last, because fromRgbF() and fromCmykF() have just produced an opaque colour.
    result.setAlphaF(alpha);
    return result;
}

// Samples of one pixel as 8-bit values, whatever the bitmap's depth.
unsigned sampleAt(const DPSBitmap& bitmap, int x, int y, int sample)
{
    // The samples of a pixel lie side by side: with 3 samples of 8 bits, sample 1 of pixel 2
    // starts at bit (2 * 3 + 1) * 8 = 56, byte 7 of the row.
    std::size_t bitIndex = static_cast<std::size_t>(x * bitmap.samplesPerPixel + sample) * bitmap.bitsPerSample;
    const unsigned char* row = bitmap.data.data() + static_cast<std::size_t>(y) * bitmap.bytesPerRow;
    switch (bitmap.bitsPerSample) {
    case 8:
        return row[bitIndex / 8];
    case 16:
        return row[bitIndex / 8];
    default: {
        unsigned byte = row[bitIndex / 8];
        // Samples are packed from the high bit down and stretched to 0..255. For 2 bits at
        // bitIndex 2 the shift is 8 - 2 - 2 = 4, and a stored 2 becomes 2 * 255 / 3 = 170. This
        // suits 1, 2 and 4 bits, which do not cross a byte.
        unsigned shift = 8 - bitmap.bitsPerSample - (bitIndex % 8);
        unsigned maximum = (1u << bitmap.bitsPerSample) - 1;
        return ((byte >> shift) & maximum) * 255 / maximum;
    }
    }
}

QImage imageOf(const DPSBitmap& bitmap)
{
    QImage image(bitmap.pixelsWide, bitmap.pixelsHigh, QImage::Format_ARGB32);
    int colors = DPSBitmap::colorSamplesForSpace(bitmap.colorSpace);
    for (int y = 0; y < bitmap.pixelsHigh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.pixelsWide; ++x) {
            // The alpha sample follows the colour samples, so its index equals their number: 1 for
            // gray, 3 for RGB.
            int alpha = bitmap.hasAlpha ? static_cast<int>(sampleAt(bitmap, x, y, colors)) : 255;
            QColor color;
            if (colors == 1) {
                int gray = static_cast<int>(sampleAt(bitmap, x, y, 0));
                color = QColor(gray, gray, gray, alpha);
            } else if (colors == 3) {
                color = QColor(static_cast<int>(sampleAt(bitmap, x, y, 0)), static_cast<int>(sampleAt(bitmap, x, y, 1)),
                               static_cast<int>(sampleAt(bitmap, x, y, 2)), alpha);
            } else {
                color = QColor::fromCmyk(static_cast<int>(sampleAt(bitmap, x, y, 0)),
                                         static_cast<int>(sampleAt(bitmap, x, y, 1)),
                                         static_cast<int>(sampleAt(bitmap, x, y, 2)),
                                         static_cast<int>(sampleAt(bitmap, x, y, 3)), alpha);
            }
            line[x] = color.rgba();
        }
    }
    return image;
}

} // namespace

PainterContext::PainterContext(GlyphOutlines& glyphs) : _glyphs(glyphs)
{
}

PainterContext::~PainterContext()
{
    setImage(nullptr);
}

// The image is borrowed, not owned. Call setImage(nullptr) before destroying it, since a QPainter
// must have ended before its image goes.
void PainterContext::setImage(QImage* image)
{
    if (_painter) {
        _painter->end();
        _painter.reset();
    }
    resetGraphicsState();
    _image = image;
    if (!_image || _image->isNull())
        return;
    _painter = std::make_unique<QPainter>(_image);
    _painter->setRenderHint(QPainter::Antialiasing, true);
    _painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// In an image 100 high, base y 30 lands at image y 70.
QTransform PainterContext::flip() const
{
    // Base coordinates are y up from the bottom-left corner of the image.
    return QTransform(1, 0, 0, -1, 0, _image ? _image->height() : 0);
}

QTransform PainterContext::userTransform() const
{
    return toQTransform(graphicsState().matrix) * flip();
}

QColor PainterContext::currentColor() const
{
    return colorOf(graphicsState().color, graphicsState().alpha);
}

QPainterPath PainterContext::devicePath(DPSWindingRule rule) const
{
    QPainterPath path;
    path.setFillRule(rule == DPSWindingRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const DPSPath& source = graphicsState().path;
    // Elements and points advance in step: a move or a line takes one point, a curve three, a
    // close none. The two lists must therefore match.
    auto point = source.points().begin();
    for (DPSPath::Element element : source.elements()) {
        switch (element) {
        case DPSPath::Element::MoveTo:
            path.moveTo(point->x, point->y);
            ++point;
            break;
        case DPSPath::Element::LineTo:
            path.lineTo(point->x, point->y);
            ++point;
            break;
        case DPSPath::Element::CurveTo:
            path.cubicTo(point[0].x, point[0].y, point[1].x, point[1].y, point[2].x, point[2].y);
            point += 3;
            break;
        case DPSPath::Element::ClosePath:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// Saves the painter along with the graphics state, so that a clip set afterwards is undone by the
// matching backendGrestore().
void PainterContext::backendGsave()
{
    if (_painter)
        _painter->save();
}

void PainterContext::backendGrestore()
{
    if (_painter)
        _painter->restore();
}

void PainterContext::backendPaint(DPSPaintOperation operation)
{
    if (!_painter)
        return;
    if (operation != DPSPaintOperation::Stroke) {
        _painter->setTransform(flip());
        _painter->fillPath(devicePath(operation == DPSPaintOperation::EOFill ? DPSWindingRule::EvenOdd
                                                                               : DPSWindingRule::NonZero),
                           currentColor());
        return;
    }
    // The pen follows the user space, so a scaled line width scales as PostScript's does.
    std::optional<DPSMatrix> toUser = graphicsState().matrix.inverted();
    QPen pen(currentColor());
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    float width = graphicsState().lineWidth;
    // With no inverse matrix or a width of 0 there is no usable pen in user space: the line is
    // drawn one pixel wide at any scale.
    if (!toUser || width <= 0) {
        pen.setWidthF(0);
        pen.setCosmetic(true);
        _painter->setTransform(flip());
        _painter->strokePath(devicePath(DPSWindingRule::NonZero), pen);
        return;
    }
    pen.setWidthF(width);
    // The inverse takes the path back to user space and the transform brings it forward again, so
    // its position is unchanged while the pen gets scaled: a width of 3 under a matrix scaling by
    // 2 draws 6 pixels wide.
    _painter->setTransform(userTransform());
    _painter->strokePath(toQTransform(*toUser).map(devicePath(DPSWindingRule::NonZero)), pen);
}

void PainterContext::backendClip(DPSWindingRule rule)
{
    if (!_painter)
        return;
    _painter->setTransform(flip());
    // The first clip replaces, later ones shrink the area. Once backendInitclip() has switched
    // clipping off, the next clip starts afresh.
    _painter->setClipPath(devicePath(rule), _painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterContext::backendInitclip()
{
    if (_painter)
        _painter->setClipping(false);
}

void PainterContext::backendFillRect(NSRect rect)
{
    if (!_painter)
        return;
    _painter->setTransform(userTransform());
    // Axis-aligned rectangles on whole device units stay crisp, as rules and bezels must.
    bool aligned = graphicsState().matrix.b == 0 && graphicsState().matrix.c == 0;
    _painter->setRenderHint(QPainter::Antialiasing, !aligned);
    _painter->fillRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height), currentColor());
    // Put back for the other drawing methods, which expect smooth edges.
    _painter->setRenderHint(QPainter::Antialiasing, true);
}

void PainterContext::backendShow(std::string_view bytes)
{
    if (!_painter)
        return;
    const DPSGraphicsState& state = graphicsState();
    std::optional<DPSPoint> current = state.path.currentPoint();
    std::optional<DPSMatrix> toUser = state.matrix.inverted();
    if (!current || !toUser)
        return;
    // The current point is stored in base coordinates, but glyphs are placed along the user-space
    // x axis, so it is brought back through the inverse. This method does not move it.
    DPSPoint origin = toUser->transformPoint(*current);
    double scale = state.fontSize / 1000.0;
    double advance = 0;
    QTransform user = userTransform();
    for (unsigned char code : bytes) {
        const QPainterPath& glyph = _glyphs.outline(state.fontName, code);
        if (!glyph.isEmpty()) {
            QTransform place = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x + advance, origin.y);
            _painter->setTransform(place * user);
            _painter->fillPath(glyph, currentColor());
        }
        // Advances count 1000 per em: at size 12 an advance of 500 moves 6 units. A glyph with an
        // empty outline, such as a space, still moves on.
        advance += _glyphs.advance(state.fontName, code) * scale;
    }
}

void PainterContext::backendDrawBitmap(NSRect rect, const DPSBitmap& bitmap)
{
    if (!_painter)
        return;
    QImage image = imageOf(bitmap);
    // Rows run top to bottom: the first row goes at the top of the rectangle.
    QTransform place = QTransform(1, 0, 0, -1, 0, rect.origin.y + rect.size.height) * userTransform();
    // For a rectangle at y 20 with height 50, image y 0 maps to 70 and image y 50 to 20, which is
    // why drawImage() is given y 0.
    _painter->setTransform(place);
    _painter->setOpacity(graphicsState().alpha);
    _painter->drawImage(QRectF(rect.origin.x, 0, rect.size.width, rect.size.height), image);
    // The fills carry alpha in their colour; an opacity left here would apply it twice.
    _painter->setOpacity(1);
}

void PainterContext::backendDrawEncapsulatedPostScript(NSRect rect, NSRect, std::string_view)
{
    if (!_painter)
        return;
    // The screen has no PostScript interpreter: the placement is shown as a grey frame.
    _painter->setTransform(userTransform());
    QPen pen(QColor(128, 128, 128));
    pen.setCosmetic(true);
    _painter->setPen(pen);
    _painter->setBrush(Qt::NoBrush);
    _painter->drawRect(QRectF(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
    _painter->drawLine(QPointF(rect.origin.x, rect.origin.y),
                       QPointF(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height));
}

} // namespace ql::qt
