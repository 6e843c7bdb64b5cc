/*
 * Paints a fixed-height bar with the panel background, a separator on its bottom row, an accent
 * stripe at the left and the caption elided to fit between the indents.
 */
#include "ui/frame/caption_bar.h"

#include "ui/theme/theme_qt.h"

#include <QFontMetrics>
#include <QPainter>

namespace orvena::ui {

TCaptionBar::TCaptionBar(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setObjectName(QStringLiteral("CaptionBar"));
    // The bold form font, which sizeHint and paintEvent both measure with.
    setFont(theme::ThemeFont(theme::kFormFontPoints, true));
    setFixedHeight(kHeight);
}

void TCaptionBar::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

QSize TCaptionBar::sizeHint() const {
    // Wide enough for the whole caption plus the indent on both sides.
    return {QFontMetrics(font()).horizontalAdvance(caption_) + 2 * kTextIndent, kHeight};
}

void TCaptionBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::ToQColor(theme::kButtonPanel));
    painter.setPen(theme::ToQColor(theme::kSeparator));
    // The bottom pixel row is the separator, which is why the stripe and the text area stop one
    // row short of it.
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    // A stripe in the accent colour ties the bar to the title bar.
    painter.fillRect(QRect(0, 0, 3, height() - 1), theme::ToQColor(theme::kAccent));
    painter.setPen(theme::ToQColor(theme::kText));
    painter.setFont(font());
    const QRect area = rect().adjusted(kTextIndent, 0, -kTextIndent, -1);
    // Elided to the space between the indents, so a long caption ends in an ellipsis instead of
    // running under the edge.
    const QString shown = QFontMetrics(font()).elidedText(caption_, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace orvena::ui
