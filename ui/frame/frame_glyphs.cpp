/*
 * Draws the title bar glyphs and the bin glyph as antialiased strokes in one colour. Each public
 * function saves and restores the painter, so the pens, brushes and render hint set here do not
 * reach the caller. Title glyphs are fitted to a centred square of 45% of the box's shorter side.
 * The bin uses the full shorter side, split into 16 units.
 */
#include "ui/frame/frame_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <numbers>

namespace orvena::ui {
namespace {

QPen GlyphPen(const QColor& color, qreal width) {
    QPen pen(color, width);
    // Round caps and joins soften the ends and corners of these short strokes.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The glyphs are designed on a 10 x 10 grid around the box's centre.
QRectF GlyphSquare(const QRectF& box) {
    // A 20 x 16 box gives a square of 16 * 0.45 = 7.2 pixels centred in the box.
    const qreal side = std::min(box.width(), box.height()) * 0.45;
    return {box.center().x() - side / 2, box.center().y() - side / 2, side, side};
}

void DrawGear(QPainter& painter, const QRectF& square, const QColor& color) {
    const QPointF centre = square.center();
    // The teeth reach one pixel past the square, and the ring sits at 68% of that radius, so each
    // tooth is the outer 32%. On a 7.2-pixel square the outer radius is 4.6 and the ring about
    // 3.13.
    const qreal outer = square.width() / 2 + 1;
    const qreal ring = outer * 0.68;
    painter.setPen(GlyphPen(color, 2.0));
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        // Eight teeth at 45 degree steps, the first pointing right of the centre.
        const qreal angle = 2 * std::numbers::pi * i / kTeeth;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * ring, centre + direction * outer);
    }
    painter.setPen(GlyphPen(color, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ring, ring);
    // Hub hole at 35% of the ring radius.
    painter.drawEllipse(centre, ring * 0.35, ring * 0.35);
}

void DrawInfo(QPainter& painter, const QRectF& square, const QColor& color) {
    const QPointF centre = square.center();
    // The circle, like the gear, reaches one pixel past half the square.
    const qreal radius = square.width() / 2 + 1;
    painter.setPen(GlyphPen(color, 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(GlyphPen(color, 1.8));
    // The stem runs from just above the centre to half the radius below it; the dot above it sits
    // at 45% of the radius with a fixed radius of 1.1 pixels.
    painter.drawLine(QPointF(centre.x(), centre.y() - radius * 0.05),
                     QPointF(centre.x(), centre.y() + radius * 0.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(centre.x(), centre.y() - radius * 0.45), 1.1, 1.1);
}

void DrawFrameRect(QPainter& painter, const QRectF& rect, const QColor& color) {
    painter.setPen(GlyphPen(color, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    // A second line one pixel below the top edge thickens the top, like a window's title bar.
    painter.drawLine(rect.topLeft() + QPointF(0, 1), rect.topRight() + QPointF(0, 1));
}

} // namespace

void DrawTitleGlyph(QPainter& painter, TitleGlyph glyph, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = GlyphSquare(box);
    switch (glyph) {
    case TitleGlyph::Settings:
        DrawGear(painter, square, color);
        break;
    case TitleGlyph::About:
        DrawInfo(painter, square, color);
        break;
    case TitleGlyph::Minimize:
        // Minimize is a single line along the square's bottom edge.
        painter.setPen(GlyphPen(color, 1.6));
        painter.drawLine(QPointF(square.left(), square.bottom()),
                         QPointF(square.right(), square.bottom()));
        break;
    case TitleGlyph::Maximize:
        DrawFrameRect(painter, square, color);
        break;
    case TitleGlyph::Restore: {
        // Two squares of 70% of the side, the front one down and left, the back one up and right;
        // a 10-pixel square gives a shift of 3 and squares of 7.
        const qreal shift = square.width() * 0.3;
        const QRectF front = square.adjusted(0, shift, -shift, 0);
        const QRectF back = square.adjusted(shift, 0, 0, -shift);
        // The back window shows only where the front one does not cover it.
        painter.setPen(GlyphPen(color, 1.3));
        // The back outline runs up its left side from the front's top edge, across its top, down
        // its right side, and back along its bottom to the front's right edge.
        painter.drawLine(QPointF(back.left(), front.top()), back.topLeft());
        painter.drawLine(back.topLeft(), back.topRight());
        painter.drawLine(back.topRight(), back.bottomRight());
        painter.drawLine(back.bottomRight(), QPointF(front.right(), back.bottom()));
        DrawFrameRect(painter, front, color);
        break;
    }
    }
    painter.restore();
}

void DrawBinGlyph(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the full shorter side, unlike the title glyphs; a 32-pixel box gives 2-pixel units.
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const qreal unit = side / 16;
    painter.setPen(GlyphPen(color, 1.4));
    painter.setBrush(Qt::NoBrush);
    // Handle and lid.
    painter.drawLine(square.topLeft() + QPointF(6 * unit, 2 * unit),
                     square.topLeft() + QPointF(10 * unit, 2 * unit));
    // The lid spans units 2 to 14 at height 4, and the handle units 6 to 10 at height 2.
    painter.drawLine(square.topLeft() + QPointF(2 * unit, 4 * unit),
                     square.topLeft() + QPointF(14 * unit, 4 * unit));
    // Body, narrowing to the bottom.
    QPainterPath body;
    // An open path whose top is the lid line: 3.5 to 12.5 units wide at height 4, narrowing to 4.5
    // to 11.5 at 14.5 units down.
    body.moveTo(square.topLeft() + QPointF(3.5 * unit, 4 * unit));
    body.lineTo(square.topLeft() + QPointF(4.5 * unit, 14.5 * unit));
    body.lineTo(square.topLeft() + QPointF(11.5 * unit, 14.5 * unit));
    body.lineTo(square.topLeft() + QPointF(12.5 * unit, 4 * unit));
    painter.drawPath(body);
    // Grooves at 6.8 and 9.2 units, each 1.2 from the centre at 8.
    painter.drawLine(square.topLeft() + QPointF(6.8 * unit, 6.5 * unit),
                     square.topLeft() + QPointF(6.8 * unit, 12.5 * unit));
    painter.drawLine(square.topLeft() + QPointF(9.2 * unit, 6.5 * unit),
                     square.topLeft() + QPointF(9.2 * unit, 12.5 * unit));
    painter.restore();
}

} // namespace orvena::ui
