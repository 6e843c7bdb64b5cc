/*
 * Paints the header strip section by section from the shared artwork and turns mouse events into
 * the list's section state. Painting walks the visible sections left to right, starting at minus
 * the scroll offset, and skips those outside the dirty area. It fills whatever lies right of the
 * last section with the normal middle image. A press either starts an edge drag or marks a section
 * pressed, and a move either drags the edge or moves the hot mark. A left release over a
 * still-pressed section sets the sort section, then clears every press and ends any resize. Every
 * use of the list is guarded, because the pointer is null once the list is detached.
 */
#include "ui/listview_widget/list_header_widget.h"

#include "ui/listview_widget/art/list_art.h"
#include "ui/listview_widget/list_text.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace orvena::ui {
namespace {

// Captions sit this far below the top; arrows this far.
constexpr int kCaptionTop = 6;
constexpr int kArrowTop = 2;

// Pressed wins over hot, so a pressed section under the mouse shows the pressed face. The state
// picks one of the artwork's three section looks.
THeaderState StateOf(const TSection& section) {
    if (section.Pressed)
        return THeaderState::Pressed;
    return section.Hot ? THeaderState::Hot : THeaderState::Normal;
}

} // namespace

TListViewHeaderWidget::TListViewHeaderWidget(TPLXListView& list, QWidget* parent)
    : QWidget(parent), list_(&list), metrics_(ListFont()) {
    setFont(ListFont());
    // Without tracking, moves would arrive only while a button is held, and the hot mark could not
    // follow the mouse.
    setMouseTracking(true);
    // Opaque painting leaves the dirty area unerased, so paintEvent must cover it itself: the
    // section images plus the trailing fill to the widget's width.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TListViewHeaderWidget::SetOffset(int offset) {
    // Skips the repaint when the value is unchanged, since the body calls this on every scroll and
    // range update.
    if (offset_ == offset)
        return;
    offset_ = offset;
    update();
}

void TListViewHeaderWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const TListArt& art = TListArt::For(painter);
    const QRect dirty = event->rect();
    painter.setFont(font());
    painter.setPen(QColor(list_colors::kText));
    // x is a section's left edge in widget coordinates. Example: with offset 30 and a first
    // section 100 wide, that section spans -30 to 70.
    int x = -offset_;
    for (int i = 0; list_ != nullptr && i < list_->SectionCount(); ++i) {
        const TSection& section = *list_->Sections(i);
        if (!section.Visible)
            continue;
        const int left = x;
        const int width = section.Width;
        // x advances before the dirty test, so skipped sections still push the later ones right.
        x += width;
        // dirty.right() is inclusive, hence the strict test on the left edge.
        if (left + width <= dirty.left() || left > dirty.right())
            continue;

        const TSectionImages& images = art.Section(StateOf(section));
        painter.drawPixmap(QRect(left, 0, kSectionLeftEdge, kHeaderHeight), images.left);
        // The middle stretches over the width less both edges. Example: a section 100 wide gets a
        // middle 97 wide at left + 1.
        painter.drawPixmap(QRect(left + kSectionLeftEdge, 0,
                                 width - kSectionLeftEdge - kSectionRightEdge, kHeaderHeight),
                           images.middle);
        painter.drawPixmap(
            QRect(left + width - kSectionRightEdge, 0, kSectionRightEdge, kHeaderHeight),
            images.right);

        // A pressed section's arrow and caption sink by one pixel.
        const int shift = section.Pressed ? 1 : 0;
        const QPixmap& arrow = art.Arrow(section.SortOrder);
        // soNone gives a null pixmap, so no arrow is drawn. The arrow is centred: (100 - 7) / 2
        // puts it at left + 46 in a section 100 wide.
        if (!arrow.isNull())
            painter.drawPixmap(QRect(left + (width - kArrowSize.width()) / 2 + shift,
                                     kArrowTop + shift, kArrowSize.width(), kArrowSize.height()),
                               arrow);

        // Captions are catalogue texts, Windows-1252 like every program text.
        const TPlacedText caption = PlaceText(section.Caption, TTextCharset::Windows1252, left,
                                              width, section.Alignment, metrics_);
        // The baseline is the caption top plus the font's ascent, so the letters start 6 pixels
        // below the header's top.
        const int baseline = kCaptionTop + metrics_.ascent() + shift;
        // save and restore keep the clip to this caption only, so the next section draws
        // unclipped.
        if (caption.shortened) {
            painter.save();
            painter.setClipRect(
                QRect(left + kTextMargin + shift, 0, width - 2 * kTextMargin, kHeaderHeight));
            painter.drawText(caption.x + shift, baseline, caption.text);
            painter.restore();
        } else {
            painter.drawText(caption.x + shift, baseline, caption.text);
        }
    }
    // Right of the last visible section, the normal middle image fills the rest of the widget's
    // width whenever that strip meets the dirty area.
    if (x <= dirty.right())
        painter.drawPixmap(QRect(x, 0, width() - x, kHeaderHeight),
                           art.Section(THeaderState::Normal).middle);
}

int TListViewHeaderWidget::ContentX(const QMouseEvent& event) const {
    // The list's hit tests work in content pixels, so the scroll offset is added to the widget x.
    return event.position().toPoint().x() + offset_;
}

void TListViewHeaderWidget::UpdateCursor(int contentX) {
    // The split cursor stays on during a resize drag even after the mouse leaves every resize
    // zone.
    const bool split =
        list_ != nullptr && (list_->ResizingSection() >= 0 || list_->ResizeZoneAt(contentX) >= 0);
    if (split)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void TListViewHeaderWidget::SetHotSection(int index) {
    // Marks the given section hot and clears every other one. -1 clears them all.
    for (int i = 0; list_ != nullptr && i < list_->SectionCount(); ++i)
        list_->SetSectionHot(i, i == index);
}

void TListViewHeaderWidget::ReleaseAll() {
    // Clears every pressed mark, then asks the list to end its section resize.
    for (int i = 0; list_ != nullptr && i < list_->SectionCount(); ++i)
        list_->SetSectionPressed(i, false);
    if (list_ != nullptr)
        list_->EndSectionResize();
}

void TListViewHeaderWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left button presses. An edge zone takes precedence over the section under it.
    if (list_ == nullptr || event->button() != Qt::LeftButton)
        return;
    const int x = ContentX(*event);
    const int edge = list_->ResizeZoneAt(x);
    if (edge >= 0) {
        list_->BeginSectionResize(edge, x);
    } else {
        // Unlike the hover and release tests, this one passes kResizeZone to SectionAt.
        const int pressed = list_->SectionAt(x, TPLXListView::kResizeZone);
        if (pressed >= 0)
            list_->SetSectionPressed(pressed, true);
    }
    UpdateCursor(x);
}

void TListViewHeaderWidget::mouseMoveEvent(QMouseEvent* event) {
    if (list_ == nullptr)
        return;
    const int x = ContentX(*event);
    // During an edge drag, moves resize the section and leave the hot marks alone.
    if (list_->ResizingSection() >= 0) {
        list_->DragSectionResize(x);
    } else {
        // While the button is held the mouse may be anywhere; only a section
        // under it is hot.
        const bool inside = rect().contains(event->position().toPoint());
        // -1 clears the hot mark when the mouse is outside the header.
        SetHotSection(inside ? list_->SectionAt(x) : -1);
    }
    UpdateCursor(x);
}

void TListViewHeaderWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (list_ == nullptr || event->button() != Qt::LeftButton)
        return;
    const int x = ContentX(*event);
    const int y = event->position().toPoint().y();
    const int under = list_->SectionAt(x);
    const TSection* section = list_->Sections(under);
    // The sort changes only when the release lands inside the header's height on a section that is
    // still marked pressed.
    if (y >= 0 && y < kHeaderHeight && section != nullptr && section->Pressed)
        list_->SetSortSection(under);
    // Every left release ends presses and resizes, wherever it lands.
    ReleaseAll();
    UpdateCursor(x);
}

void TListViewHeaderWidget::leaveEvent(QEvent* event) {
    SetHotSection(-1);
    // The cursor stays split while a resize drag continues outside the header.
    if (list_ == nullptr || list_->ResizingSection() < 0)
        unsetCursor();
    QWidget::leaveEvent(event);
}

void TListViewHeaderWidget::wheelEvent(QWheelEvent* event) {
    // Without a handler the event is ignored, so Qt passes it on to the parent widget.
    if (OnWheel)
        OnWheel(*event);
    else
        event->ignore();
}

} // namespace orvena::ui
