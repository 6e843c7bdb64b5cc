/*
 * Draws the program picture into a transparent square pixmap on a 48-unit grid, which the painter
 * scales to the size asked for, so every coordinate below is in grid units. A gradient tile with
 * rounded corners fills the grid. On it sits a white card, rotated about its centre, that carries
 * a chip and three text bars. Save and restore keep the card's turn off anything drawn after it.
 */
#include "ui/about/program_picture.h"

#include "ui/theme/theme_qt.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvena::ui {

QPixmap ProgramPicture(int size) {
    using theme::ToQColor;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 96 the factor is 2, so the tile's 46-unit side becomes 92 pixels.
    painter.scale(size / 48.0, size / 48.0);

    // The tile.
    QLinearGradient tile(0, 0, 0, 48);
    tile.setColorAt(0, ToQColor(theme::kAccent));
    tile.setColorAt(1, ToQColor(theme::kTitlePanel));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);

    // The card, slightly turned.
    painter.save();
    painter.translate(24, 25);
    painter.rotate(-8);
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    painter.drawRoundedRect(QRectF(-17, -11.5, 34, 23), 3, 3);
    // Chip.
    painter.setBrush(ToQColor(theme::kWarningIcon));
    painter.drawRoundedRect(QRectF(-13, -6, 9, 7), 1.5, 1.5);
    painter.setPen(QPen(ToQColor(theme::kTitlePanel), 0.6));
    painter.drawLine(QPointF(-13, -2.5), QPointF(-4, -2.5));
    painter.drawLine(QPointF(-8.5, -6), QPointF(-8.5, 1));
    // Text lines of the card.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(theme::kConfirmationIcon));
    painter.drawRoundedRect(QRectF(-1, -6, 15, 2.6), 1.3, 1.3);
    painter.setBrush(ToQColor(theme::kGroupBorder));
    painter.drawRoundedRect(QRectF(-1, -1.5, 11, 2.2), 1.1, 1.1);
    painter.drawRoundedRect(QRectF(-13, 4.5, 26, 2.2), 1.1, 1.1);
    painter.restore();
    return pixmap;
}

} // namespace orvena::ui
