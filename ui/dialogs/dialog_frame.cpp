/*
 * Builds the frameless windows' own furniture: a title panel that paints the title, holds a close
 * button and moves the window; a bottom button panel; and helpers that give dialogs and buttons
 * the theme's look. The title panel owns its close button as a Qt child and passes on its clicks
 * as closeClicked. The button is placed again on every resize, and PlaceAtTop both sizes the panel
 * and places the button.
 */
#include "ui/dialogs/dialog_frame.h"

#include "ui/catalogue/catalogue.h"
#include "ui/display_text.h"
#include "ui/theme/theme_qt.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

namespace orvena::ui {

using theme::ToQColor;

TTitleCloseButton::TTitleCloseButton(QWidget* parent) : QAbstractButton(parent) {
    // No focus, so a click on the cross does not take the keyboard focus away from the dialog's
    // own fields.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(FromWindows1252(Text(TextId::hintClose)));
    resize(sizeHint());
}

QSize TTitleCloseButton::sizeHint() const {
    return {theme::kTitleCloseButtonSize, theme::kTitleCloseButtonSize};
}

void TTitleCloseButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill shows while the button is under the mouse or pressed; the cross is drawn in every
    // state.
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(theme::kCloseButtonHover));
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }
    QPen pen(ToQColor(theme::kTitleText), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The cross is inset 8 pixels on each side, so on a 24-pixel button it spans the middle 8 by 8
    // pixels.
    const QRectF cross = QRectF(rect()).adjusted(8, 8, -8, -8);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

void TTitleCloseButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TTitleCloseButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

TTitlePanel::TTitlePanel(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title), closeButton_(new TTitleCloseButton(this)) {
    setObjectName(QStringLiteral("TitlePanel"));
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    setFont(theme::TitleFont());
    connect(closeButton_, &QAbstractButton::clicked, this, &TTitlePanel::closeClicked);
}

void TTitlePanel::SetTitle(const QString& title) {
    title_ = title;
    update();
}

void TTitlePanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(theme::kTitlePanel));
    painter.setPen(ToQColor(theme::kTitleText));
    painter.setFont(font());
    // The text stops 12 pixels before the close button, so a long title is clipped instead of
    // running under it.
    const QRect textArea = rect().adjusted(12, 0, -(closeButton_->width() + 12), 0);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

void TTitlePanel::PlaceAtTop(int width) {
    setGeometry(0, 0, width, theme::kTitlePanelHeight);
    PlaceCloseButton();
}

void TTitlePanel::PlaceCloseButton() {
    const int size = theme::kTitleCloseButtonSize;
    // Right-aligned by the theme's gap and centred vertically; the integer division means an odd
    // difference puts the extra pixel below the button.
    closeButton_->setGeometry(width() - theme::kTitleCloseButtonRightGap - size,
                              (height() - size) / 2, size, size);
}

void TTitlePanel::resizeEvent(QResizeEvent* event) {
    PlaceCloseButton();
    QWidget::resizeEvent(event);
}

// The window system moves the window where it can (it knows about screen
// edges and works under Wayland); elsewhere the panel follows the mouse.
void TTitlePanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    // Once the window system accepts the move it runs the whole drag, so dragging_ stays false and
    // the move and release handlers do nothing.
    if (handle && handle->startSystemMove())
        return;
    dragging_ = true;
    // The press point relative to the window's top-left, kept so that each move leaves the same
    // point under the cursor.
    dragOffset_ = event->globalPosition().toPoint() - top->pos();
}

void TTitlePanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void TTitlePanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

TButtonPanel::TButtonPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ButtonPanel"));
}

void TButtonPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(theme::kButtonPanel));
    painter.setPen(ToQColor(theme::kSeparator));
    painter.drawLine(0, 0, width() - 1, 0);
}

void ApplyDialogLook(QDialog& dialog) {
    // Replaces every window flag, so the dialog has no system title bar and moves and closes only
    // through the title panel.
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setWindowTitle(kProgramTitle);
    dialog.setFont(theme::FormFont());
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, ToQColor(theme::kClientBackground));
    palette.setColor(QPalette::WindowText, ToQColor(theme::kText));
    dialog.setPalette(palette);
    // Without auto-fill the Window colour set above would not be painted behind the children.
    dialog.setAutoFillBackground(true);
}

QPushButton* MakeDialogButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setStyleSheet(theme::PushButtonStyleSheet());
    return button;
}

} // namespace orvena::ui
