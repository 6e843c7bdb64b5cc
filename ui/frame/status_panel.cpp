/*
 * Draws the status panel and turns mouse activity on its two link rows into clicks. Setters store
 * the raw texts and call TextsChanged, which rechecks hover and repaints. Every query and paint
 * recomputes the layout through LayoutStatusRows from the current font and width, so hit tests
 * match what is drawn. Hover is held in hovered_, and a click needs press and release on the same
 * link, remembered in pressed_. lastMouse_ lets a text or size change re-evaluate hover without a
 * mouse move.
 */
#include "ui/frame/status_panel.h"

#include "ui/theme/theme_qt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSizeGrip>

namespace orvena::ui {

// The low byte is red, the next green, the third blue; the top byte is dropped. Example: 0x008000
// gives (0, 128, 0).
QColor EventKindColor(int kind) {
    const auto value = static_cast<unsigned>(kind);
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

TStatusPanel::TStatusPanel(QWidget* parent) : QWidget(parent), grip_(new QSizeGrip(this)) {
    setObjectName(QStringLiteral("StatusPanel"));
    grip_->setObjectName(QStringLiteral("SizeGrip"));
    setFont(theme::FormFont());
    // Tracking is needed so that moves without a pressed button reach mouseMoveEvent and the hover
    // cursor follows the links.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setMinimumHeight(kStatusPanelHeight);
    PlaceGrip();
}

void TStatusPanel::SetCaptions(const QString& exportFolder, const QString& records,
                               const QString& lastEvents, const QString& showAllEvents) {
    captions_ = {exportFolder, records, lastEvents};
    showAllEventsText_ = showAllEvents;
    // The link row shows the caption in brackets, so "Show all" becomes "(Show all)". An empty
    // caption leaves the row blank and so without a clickable rectangle.
    values_[Index(StatusRow::ShowAllEvents)] =
        showAllEvents.isEmpty() ? QString() : QLatin1Char('(') + showAllEvents + QLatin1Char(')');
    TextsChanged();
}

void TStatusPanel::SetExportFolder(const QString& folder) {
    values_[Index(StatusRow::ExportFolder)] = folder;
    TextsChanged();
}

void TStatusPanel::SetRecordCount(const QString& text) {
    values_[Index(StatusRow::RecordCount)] = text;
    TextsChanged();
}

void TStatusPanel::SetEventLines(const QString& older, int olderKind, const QString& newer,
                                 int newerKind) {
    values_[Index(StatusRow::OlderEvent)] = older;
    values_[Index(StatusRow::NewerEvent)] = newer;
    olderKind_ = olderKind;
    newerKind_ = newerKind;
    TextsChanged();
}

void TStatusPanel::SetGripVisible(bool visible) {
    grip_->setVisible(visible);
}

bool TStatusPanel::GripVisible() const {
    // isHidden reports the grip's own flag, so the answer holds even while the panel itself is not
    // shown.
    return !grip_->isHidden();
}

TStatusLayout TStatusPanel::Layout() const {
    return LayoutStatusRows(QFontMetrics(font()), width(), captions_, values_);
}

StatusRow TStatusPanel::LinkRow(StatusLink link) {
    return link == StatusLink::ExportFolder ? StatusRow::ExportFolder : StatusRow::ShowAllEvents;
}

QColor TStatusPanel::RowColor(StatusRow row) const {
    switch (row) {
    case StatusRow::ExportFolder:
    case StatusRow::ShowAllEvents: {
        const bool hot = hovered_ && LinkRow(*hovered_) == row;
        return theme::ToQColor(hot ? theme::kLinkHover : theme::kLinkNormal);
    }
    case StatusRow::RecordCount:
        return theme::ToQColor(theme::kText);
    case StatusRow::OlderEvent:
        return EventKindColor(olderKind_);
    case StatusRow::NewerEvent:
        return EventKindColor(newerKind_);
    }
    // Reached only for a value outside the enum.
    return theme::ToQColor(theme::kText);
}

bool TStatusPanel::RowUnderlined(StatusRow row) const {
    // Non-link rows never match, since LinkRow maps only to the export folder and show-all rows.
    return hovered_ && LinkRow(*hovered_) == row;
}

QRect TStatusPanel::LinkRect(StatusLink link) const {
    return Layout().valueRects[Index(LinkRow(link))];
}

std::optional<StatusLink> TStatusPanel::LinkAt(QPoint position) const {
    const TStatusLayout layout = Layout();
    for (StatusLink link : {StatusLink::ExportFolder, StatusLink::ShowAllEvents}) {
        if (layout.valueRects[Index(LinkRow(link))].contains(position))
            return link;
    }
    return std::nullopt;
}

QSize TStatusPanel::sizeHint() const {
    return {600, kStatusPanelHeight};
}

void TStatusPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::ToQColor(theme::kButtonPanel));
    painter.setPen(theme::ToQColor(theme::kSeparator));
    // A one-pixel separator along the top edge.
    painter.drawLine(0, 0, width() - 1, 0);

    const TStatusLayout layout = Layout();
    // Text is drawn at a baseline, so each row's top plus the ascent puts the glyphs where the
    // layout's rectangles begin.
    const int ascent = QFontMetrics(font()).ascent();
    painter.setFont(font());
    painter.setPen(theme::ToQColor(theme::kText));
    for (int i = 0; i < kStatusCaptionCount; ++i)
        painter.drawText(layout.captionRects[i].left(), kStatusRowTops[i] + ascent,
                         layout.captions[i]);
    for (int i = 0; i < kStatusRowCount; ++i) {
        if (layout.values[i].isEmpty())
            continue;
        const auto row = static_cast<StatusRow>(i);
        QFont rowFont = font();
        // Only the hovered link's row gets an underline. The font is rebuilt for each row so the
        // underline does not carry over.
        rowFont.setUnderline(RowUnderlined(row));
        painter.setFont(rowFont);
        painter.setPen(RowColor(row));
        painter.drawText(layout.valueLeft, kStatusRowTops[i] + ascent, layout.values[i]);
    }
}

void TStatusPanel::resizeEvent(QResizeEvent* event) {
    PlaceGrip();
    // A new width changes elision, and so the link rectangles under a still mouse.
    if (mouseInside_)
        SetHovered(LinkAt(lastMouse_));
    QWidget::resizeEvent(event);
}

void TStatusPanel::PlaceGrip() {
    const QSize size = grip_->sizeHint();
    grip_->setGeometry(width() - size.width(), height() - size.height(), size.width(),
                       size.height());
}

// A text change can move a link away from, or under, a mouse that stands
// still.
void TStatusPanel::TextsChanged() {
    if (mouseInside_)
        SetHovered(LinkAt(lastMouse_));
    update();
}

void TStatusPanel::SetHovered(std::optional<StatusLink> link) {
    // Skipping an unchanged link avoids resetting the cursor and repainting on every mouse move.
    if (hovered_ == link)
        return;
    hovered_ = link;
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TStatusPanel::mouseMoveEvent(QMouseEvent* event) {
    mouseInside_ = true;
    lastMouse_ = event->position().toPoint();
    SetHovered(LinkAt(lastMouse_));
    QWidget::mouseMoveEvent(event);
}

// A link acts when the button goes down and comes up on the same link, as
// buttons do.
void TStatusPanel::mousePressEvent(QMouseEvent* event) {
    // Cleared on every press, so a right-button press leaves nothing for a later left release to
    // fire.
    pressed_.reset();
    if (event->button() == Qt::LeftButton)
        pressed_ = LinkAt(event->position().toPoint());
    // A press on a link is the link's; elsewhere the window may use it.
    if (pressed_)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void TStatusPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::optional<StatusLink> pressed = pressed_;
    pressed_.reset();
    // Pressing one link and releasing over the other, or off both, fires nothing.
    if (pressed && LinkAt(event->position().toPoint()) == pressed) {
        if (*pressed == StatusLink::ExportFolder)
            emit exportFolderClicked();
        else
            emit showAllEventsClicked();
    }
}

void TStatusPanel::enterEvent(QEnterEvent* event) {
    mouseInside_ = true;
    lastMouse_ = event->position().toPoint();
    SetHovered(LinkAt(lastMouse_));
    QWidget::enterEvent(event);
}

void TStatusPanel::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    // Clearing hover here also restores the arrow cursor.
    SetHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

} // namespace orvena::ui
