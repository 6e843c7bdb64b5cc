/*
 * Draws the four dialog icons into a transparent square pixmap on a 32-unit grid, which the
 * painter scales to the size asked for. DialogIcon first turns away kinds outside the enumeration
 * with a null pixmap, then sets up the painter and hands it to one drawing routine. Three routines
 * start from the same filled disc and add a mark in the title text colour; the warning draws its
 * own triangle.
 */
#include "ui/dialogs/dialog_icons.h"

#include "ui/theme/theme_qt.h"

#include <QPainter>
#include <QPainterPath>

namespace orvena::ui {
namespace {

using theme::ToQColor;

// Everything is drawn on a 32-unit grid and scaled to the size asked for.
constexpr qreal kGrid = 32.0;

void DrawDisc(QPainter& painter, theme::Rgb colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(colour));
    // The disc leaves one unit free on each side, so its antialiased edge is not cut off at the
    // pixmap border.
    painter.drawEllipse(QRectF(1, 1, 30, 30));
}

QPen Stroke(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    // Round caps and joins keep short strokes, such as the "i" stem and the ends of the cross,
    // from showing square corners.
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void DrawWarning(QPainter& painter) {
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30.5, 28.5);
    triangle.lineTo(1.5, 28.5);
    triangle.closeSubpath();
    // The triangle is both stroked and filled in one colour; the 2.5-unit round-joined stroke
    // rounds its corners.
    painter.setPen(Stroke(ToQColor(theme::kWarningIcon), 2.5));
    painter.setBrush(ToQColor(theme::kWarningIcon));
    painter.drawPath(triangle);
    const QColor mark = ToQColor(theme::kText);
    painter.setPen(Stroke(mark, 3.2));
    painter.drawLine(QPointF(16, 11), QPointF(16, 19.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawEllipse(QPointF(16, 24.2), 1.9, 1.9);
}

void DrawInformation(QPainter& painter) {
    DrawDisc(painter, theme::kInformationIcon);
    const QColor mark = ToQColor(theme::kTitleText);
    painter.setBrush(mark);
    painter.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    painter.setPen(Stroke(mark, 3.6));
    painter.drawLine(QPointF(16, 15), QPointF(16, 24));
}

void DrawError(QPainter& painter) {
    DrawDisc(painter, theme::kErrorIcon);
    painter.setPen(Stroke(ToQColor(theme::kTitleText), 3.4));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    painter.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void DrawConfirmation(QPainter& painter) {
    DrawDisc(painter, theme::kConfirmationIcon);
    const QColor mark = ToQColor(theme::kTitleText);
    QPainterPath hook;
    hook.moveTo(11.2, 12.2);
    // Two cubic curves draw the arc and the stem down to 19.6; the dot below completes the mark.
    hook.cubicTo(11.2, 5.8, 20.8, 5.8, 20.8, 12.0);
    hook.cubicTo(20.8, 15.6, 16.0, 16.0, 16.0, 19.6);
    painter.setPen(Stroke(mark, 3.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    painter.drawEllipse(QPointF(16, 24.6), 2.0, 2.0);
}

} // namespace

QPixmap DialogIcon(DialogKind kind, int size) {
    switch (kind) {
    case DialogKind::Warning:
    case DialogKind::Information:
    case DialogKind::Error:
    case DialogKind::Confirmation:
        break;
    // Checked before any painting, so a value cast from an out-of-range int gives a null pixmap
    // rather than a blank one.
    default:
        return {};
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 48 the factor is 1.5, so the disc's 1 to 31 units cover 1.5 to 46.5 pixels.
    painter.scale(size / kGrid, size / kGrid);
    switch (kind) {
    case DialogKind::Warning:
        DrawWarning(painter);
        break;
    case DialogKind::Information:
        DrawInformation(painter);
        break;
    case DialogKind::Error:
        DrawError(painter);
        break;
    case DialogKind::Confirmation:
        DrawConfirmation(painter);
        break;
    }
    return pixmap;
}

} // namespace orvena::ui
