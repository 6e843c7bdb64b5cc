/*
 * Paints a square title-bar button: a rounded hover fill while the mouse is over it or it is held
 * down, then its glyph in the title text colour. SetGlyph swaps the glyph, so one button can show
 * maximise or restore.
 */
#include "ui/frame/title_bar_button.h"

#include "ui/theme/theme_qt.h"

#include <QPainter>

namespace orvena::ui {

TTitleBarButton::TTitleBarButton(TitleGlyph glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    // No focus, so a click does not take keyboard focus from the window's content.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Sized at once, so it has its size even where no layout sets it.
    resize(sizeHint());
}

void TTitleBarButton::SetGlyph(TitleGlyph glyph) {
    if (glyph_ == glyph)
        return;
    glyph_ = glyph;
    update();
}

QSize TTitleBarButton::sizeHint() const {
    return {theme::kTitleCloseButtonSize, theme::kTitleCloseButtonSize};
}

void TTitleBarButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::ToQColor(theme::kTitleButtonHover));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }
    DrawTitleGlyph(painter, glyph_, QRectF(rect()), theme::ToQColor(theme::kTitleText));
}

void TTitleBarButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TTitleBarButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orvena::ui
