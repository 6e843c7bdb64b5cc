/*
 * Provides a single-command bar in which TToolBar owns one hand-placed TToolCommandButton and
 * forwards its clicks as triggered. The button measures itself from its text and paints its own
 * frame, icon or fallback bin glyph, and label. It repaints on hover, press and enabled changes,
 * and SetCommand resizes it to its new hint.
 */
#include "ui/frame/tool_bar.h"

#include "ui/frame/frame_glyphs.h"
#include "ui/theme/theme_qt.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace orvena::ui {

TToolCommandButton::TToolCommandButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("CommandButton"));
    setFocusPolicy(Qt::NoFocus);
    setFont(theme::FormFont());
}

void TToolCommandButton::SetIcon(const QIcon& icon) {
    icon_ = icon;
    update();
}

QSize TToolCommandButton::sizeHint() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // Example: a 50-pixel text gives a width of 6 + 16 + 6 + 50 + 6 = 84, and the height is 30 - 6
    // = 24.
    return {kPadding + kIconSize + kPadding + textWidth + kPadding, TToolBar::kHeight - 6};
}

void TToolCommandButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    if (enabled && (hovered_ || isDown())) {
        painter.setPen(theme::ToQColor(theme::kButtonBorder));
        painter.setBrush(theme::ToQColor(isDown() ? theme::kButtonPressed : theme::kButtonHover));
        // Inset by half a pixel so the one-pixel antialiased border lies on pixel centres instead
        // of blurring over two.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // Vertically centred: at a height of 24 the icon starts 4 pixels down.
    const QRect iconBox(kPadding, (height() - kIconSize) / 2, kIconSize, kIconSize);
    const QColor textColor =
        enabled ? theme::ToQColor(theme::kText) : theme::ToQColor(theme::kMutedText).lighter(150);
    if (icon_.isNull()) {
        const QColor binColor =
            enabled ? theme::ToQColor(theme::kErrorIcon) : theme::ToQColor(theme::kButtonBorder);
        DrawBinGlyph(painter, QRectF(iconBox), binColor);
    } else {
        icon_.paint(&painter, iconBox, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    painter.setPen(textColor);
    painter.setFont(font());
    // Starts a padding after the icon and ends a padding before the right edge. In an 84-pixel
    // button the icon ends at 21, so the text starts at x 28 and gets 50 pixels.
    const QRect textArea(iconBox.right() + 1 + kPadding, 0,
                         width() - iconBox.right() - 1 - 2 * kPadding, height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void TToolCommandButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TToolCommandButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TToolCommandButton::changeEvent(QEvent* event) {
    // The whole look depends on isEnabled, so an enable change needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

TToolBar::TToolBar(QWidget* parent) : QWidget(parent), button_(new TToolCommandButton(this)) {
    setObjectName(QStringLiteral("ToolBar"));
    setFixedHeight(kHeight);
    // The 24-pixel button sits 3 pixels from the top and bottom of the 30-pixel bar and 4 from the
    // left; sizeHint adds the matching 4 on the right.
    button_->move(4, 3);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (button_->isEnabled())
            emit triggered();
    });
}

void TToolBar::SetCommand(const QString& text, const QIcon& icon) {
    button_->setText(text);
    button_->SetIcon(icon);
    button_->resize(button_->sizeHint());
}

QString TToolBar::CommandText() const {
    return button_->text();
}

void TToolBar::SetCommandEnabled(bool enabled) {
    button_->setEnabled(enabled);
}

bool TToolBar::CommandEnabled() const {
    return button_->isEnabled();
}

QSize TToolBar::sizeHint() const {
    return {button_->sizeHint().width() + 8, kHeight};
}

void TToolBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::ToQColor(theme::kClientBackground));
    painter.setPen(theme::ToQColor(theme::kSeparator));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

} // namespace orvena::ui
