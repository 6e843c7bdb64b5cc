/*
 * Draws the list's rows in a scroll area's viewport below the header widget and passes the mouse,
 * wheel and keys on to the list model. The widget observes the list and answers row, selection and
 * section changes by updating scroll ranges, the cached column layout columns_, and repaints.
 * Painting visits only the visible positions that meet the dirty area. For each one it maps the
 * position to a row, draws the hover or selection band and then each column's placed text. The hot
 * row is kept as a visible position and recomputed on moves, scrolls, wheel turns and row changes.
 * After ListDestroyed, list_ is null, and each method checks it or is reached only past such a
 * check.
 */
#include "ui/listview_widget/list_view_widget.h"

#include "ui/listview/list_geometry.h"
#include "ui/listview_widget/art/list_art.h"
#include "ui/listview_widget/list_header_widget.h"
#include "ui/listview_widget/list_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace orvena::ui {
namespace {

constexpr int kRowHeight = TPLXListView::kRowHeight;
// Cell texts start this far below the row's top.
constexpr int kCellTextTop = 1;

// The model's colours are 0x00BBGGRR.
QColor ColorOf(int value) {
    // Example: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

TPLXListViewWidget::TPLXListViewWidget(TPLXListView& list, QWidget* parent)
    : QAbstractScrollArea(parent), list_(&list), header_(new TListViewHeaderWidget(list, this)),
      metrics_(ListFont()) {
    setFrameShape(QFrame::NoFrame);
    setFont(ListFont());
    setFocusPolicy(Qt::StrongFocus);
    // The top margin keeps the viewport below the header's strip.
    setViewportMargins(0, kHeaderHeight, 0, 0);
    viewport()->setMouseTracking(true);
    // Every paint fills its area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // No background fill: paintEvent fills the dirty area with the body colour itself.
    viewport()->setAutoFillBackground(false);
    // An arrow step of either scroll bar moves by one row height.
    verticalScrollBar()->setSingleStep(kRowHeight);
    horizontalScrollBar()->setSingleStep(kRowHeight);
    // The point is mapped through global coordinates into viewport coordinates. It lies above the
    // viewport, so the turn scrolls like one over the body and clears the hot row.
    header_->OnWheel = [this](QWheelEvent& event) {
        const QPointF body = viewport()->mapFromGlobal(header_->mapToGlobal(event.position()));
        if (WheelAt(event.angleDelta().y(), body.toPoint()))
            event.accept();
        else
            event.ignore();
    };
    // The destructor removes this registration unless ListDestroyed has cleared list_ first.
    list.AddObserver(*this);
    // columns_ lets a section notification tell layout changes from mere hot or pressed marks.
    columns_ = Columns();
    UpdateScrollRanges();
}

TPLXListViewWidget::~TPLXListViewWidget() {
    if (list_ != nullptr)
        list_->RemoveObserver(*this);
}

QWidget* TPLXListViewWidget::Header() const {
    return header_;
}

int TPLXListViewWidget::HotRow() const {
    // The hot mark is stored as a visible position and mapped to a row only when asked for.
    return list_ != nullptr ? list_->RowAtVisiblePosition(hotPosition_) : -1;
}

std::vector<TPLXListViewWidget::TColumn> TPLXListViewWidget::Columns() const {
    // Lists the visible sections in display order with their left edges in content pixels; hidden
    // sections take no width. Example: widths 80, 50 (hidden) and 120 give left edges 0 and 80.
    std::vector<TColumn> columns;
    int left = 0;
    for (int i = 0; list_ != nullptr && i < list_->SectionCount(); ++i) {
        const TSection& section = *list_->Sections(i);
        if (!section.Visible)
            continue;
        columns.push_back({i, left, section.Width, section.Alignment});
        left += section.Width;
    }
    return columns;
}

// Returns the text the cell would show, shortened exactly as painting shortens it. It is empty for
// an unknown row or a hidden column.
QString TPLXListViewWidget::CellText(int row, int column) const {
    const TListViewItem* item = list_ != nullptr ? list_->Items(row) : nullptr;
    if (item == nullptr)
        return {};
    for (const TColumn& shown : Columns())
        if (shown.index == column) {
            const TCellStyle style = list_->CellStyle(*item, column);
            return PlaceText(item->ColumnText(column), style.Charset, shown.left, shown.width,
                             shown.alignment, metrics_)
                .text;
        }
    return {};
}

// --- Painting ------------------------------------------------------------

void TPLXListViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, QColor(list_colors::kBody));
    if (list_ == nullptr || list_->VisibleCount() == 0)
        return;
    // Only the rows that meet the area to paint: the cost follows the
    // window's height, not the number of rows.
    const int top = verticalScrollBar()->value();
    // A position is content y divided by the row height. last is clamped to the final visible
    // position, so a short list stops early.
    const int first = std::max(0, (top + dirty.top()) / kRowHeight);
    const int last = std::min(list_->VisibleCount() - 1, (top + dirty.bottom()) / kRowHeight);
    const std::vector<TColumn> columns = Columns();
    // The bands span the sections' total width, not the viewport's width.
    const int rowWidth = list_->SectionWidth();
    painter.setFont(font());
    for (int position = first; position <= last; ++position)
        PaintRow(painter, position, position * kRowHeight - top, columns, rowWidth, dirty);
}

// y is the row's top in viewport coordinates, already less the vertical scroll value.
void TPLXListViewWidget::PaintRow(QPainter& painter, int position, int y,
                                  const std::vector<TColumn>& columns, int rowWidth,
                                  const QRect& dirty) {
    const int row = list_->RowAtVisiblePosition(position);
    const TListViewItem* item = list_->Items(row);
    if (item == nullptr)
        return;
    // Column edges are in content pixels; subtracting the horizontal scroll value places them in
    // the viewport.
    const int offset = horizontalScrollBar()->value();
    const TListArt& art = TListArt::For(painter);
    // Hover wins over selection, so that the row under the mouse always shows.
    const QPixmap* background = nullptr;
    if (position == hotPosition_)
        background = &art.HoverRow();
    else if (row == list_->ItemIndex())
        background = &art.SelectedRow();
    if (background != nullptr)
        painter.drawPixmap(QRect(-offset, y, rowWidth, kRowHeight), *background);

    // The baseline is the row top plus the text top plus the font's ascent.
    const int baseline = y + kCellTextTop + metrics_.ascent();
    for (const TColumn& column : columns) {
        const int left = column.left - offset;
        if (left + column.width <= dirty.left() || left > dirty.right())
            continue;
        const TCellStyle style = list_->CellStyle(*item, column.index);
        const TPlacedText text = PlaceText(item->ColumnText(column.index), style.Charset, left,
                                           column.width, column.alignment, metrics_);
        // The pen follows each cell's style, so colour can differ from cell to cell.
        painter.setPen(ColorOf(style.Color));
        if (text.shortened) {
            painter.setClipRect(
                QRect(left + kTextMargin, y, column.width - 2 * kTextMargin, kRowHeight));
            painter.drawText(text.x, baseline, text.text);
            // Dropping the clip after drawing keeps it from limiting the next cell.
            painter.setClipping(false);
        } else {
            painter.drawText(text.x, baseline, text.text);
        }
    }
}

// --- Geometry and scrolling ----------------------------------------------

void TPLXListViewWidget::resizeEvent(QResizeEvent* event) {
    // Also called for the body's own resizes, when a scroll bar comes or goes.
    header_->setGeometry(0, 0, width(), kHeaderHeight);
    // Ranges must follow the new viewport size before the base class handles the event.
    UpdateScrollRanges();
    QAbstractScrollArea::resizeEvent(event);
}

void TPLXListViewWidget::UpdateScrollRanges() {
    const int contentHeight = list_ != nullptr ? list_->ContentHeight() : 0;
    const int contentWidth = list_ != nullptr ? list_->SectionWidth() : 0;
    // A range may show or hide a scroll bar and so resize the body: read its
    // size afresh each time.
    QScrollBar* vertical = verticalScrollBar();
    // Example: content 1000 high in a viewport 300 high gives the range 0 to 700. Shorter content
    // gives 0, so there is nothing to scroll.
    vertical->setRange(0, std::max(0, contentHeight - viewport()->height()));
    vertical->setPageStep(viewport()->height());
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    // setRange may have clamped the value, so the header takes it after the ranges are set.
    header_->SetOffset(horizontal->value());
}

void TPLXListViewWidget::scrollContentsBy(int, int) {
    // The deltas are unused: the header reads the value, and the whole viewport is repainted.
    header_->SetOffset(horizontalScrollBar()->value());
    // Recomputing from the stored mouse point moves the hot row onto the row now under a mouse
    // that has not moved.
    SetMousePoint(mouseInside_, mousePoint_);
    viewport()->update();
}

void TPLXListViewWidget::ScrollSelectedIntoView() {
    if (list_ == nullptr)
        return;
    // The ranges are updated first, so the new value is not clamped to a stale maximum.
    UpdateScrollRanges();
    const int position = list_->VisiblePositionOfRow(list_->ItemIndex());
    if (position < 0)
        return;
    QScrollBar* vertical = verticalScrollBar();
    // A row above the current top is aligned with the top edge; any other row is aligned with the
    // bottom edge. A negative position leaves the scroll alone.
    const TScrollEdge edge =
        position * kRowHeight < vertical->value() ? TScrollEdge::Top : TScrollEdge::Bottom;
    vertical->setValue(ScrollTopToShow(position, edge, vertical->value(), viewport()->height()));
}

// Returns whether the turn was used. WheelScroll gets the current value, the delta and the
// maximum.
bool TPLXListViewWidget::WheelAt(int wheelDelta, QPoint bodyPoint) {
    // A turn without a vertical part (a tilt, or the start or end of a
    // touchpad gesture) is no step up.
    if (list_ == nullptr || wheelDelta == 0)
        return false;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setValue(WheelScroll(vertical->value(), wheelDelta, vertical->maximum()));
    // After scrolling, the hot row is recomputed for the point under the mouse.
    SetMousePoint(viewport()->rect().contains(bodyPoint), bodyPoint);
    return true;
}

void TPLXListViewWidget::wheelEvent(QWheelEvent* event) {
    // Turns that were not used go on to the base class.
    if (WheelAt(event->angleDelta().y(), event->position().toPoint()))
        event->accept();
    else
        QAbstractScrollArea::wheelEvent(event);
}

// --- Mouse and keyboard --------------------------------------------------

void TPLXListViewWidget::SetMousePoint(bool inside, QPoint bodyPoint) {
    // The inside flag and the point are kept so that scrolls and row changes can recompute the hot
    // row without a mouse event.
    mouseInside_ = inside;
    mousePoint_ = bodyPoint;
    int position = -1;
    if (inside && list_ != nullptr) {
        // Example: a point y of 10 with scroll value 40 gives content y 50. The position is 50
        // divided by the row height if that is below the visible count; otherwise there is no hot
        // row.
        const int y = bodyPoint.y() + verticalScrollBar()->value();
        if (y >= 0 && y / kRowHeight < list_->VisibleCount())
            position = y / kRowHeight;
    }
    // An unchanged position repaints nothing. Otherwise the old row's strip and then the new row's
    // strip are repainted.
    if (position == hotPosition_)
        return;
    UpdateVisiblePosition(hotPosition_);
    hotPosition_ = position;
    UpdateVisiblePosition(hotPosition_);
}

void TPLXListViewWidget::UpdateVisiblePosition(int position) {
    // Repaints the viewport strip of one visible position; -1 is ignored.
    if (position >= 0)
        viewport()->update(QRect(0, position * kRowHeight - verticalScrollBar()->value(),
                                 viewport()->width(), kRowHeight));
}

void TPLXListViewWidget::mousePressEvent(QMouseEvent* event) {
    constexpr Qt::KeyboardModifiers kBlocking =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    // Only a plain left press selects: no other button held and no shift, control or alt.
    if (list_ == nullptr || event->button() != Qt::LeftButton ||
        event->buttons() != Qt::LeftButton || (event->modifiers() & kBlocking) != 0)
        return;
    // RowAtY gets the content y, which is the viewport y plus the scroll value.
    const int row = list_->RowAtY(event->position().toPoint().y() + verticalScrollBar()->value());
    if (row >= 0)
        list_->SetItemIndex(row);
}

void TPLXListViewWidget::mouseDoubleClickEvent(QMouseEvent*) {
    // The second press of a double click selects nothing.
}

void TPLXListViewWidget::mouseMoveEvent(QMouseEvent* event) {
    SetMousePoint(viewport()->rect().contains(event->position().toPoint()),
                  event->position().toPoint());
}

bool TPLXListViewWidget::viewportEvent(QEvent* event) {
    // Leave events reach the viewport, not this widget, so they are caught here to clear the hot
    // row before the base class handles them.
    if (event->type() == QEvent::Leave)
        SetMousePoint(false, {});
    return QAbstractScrollArea::viewportEvent(event);
}

void TPLXListViewWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        if (list_ != nullptr)
            list_->SelectPrevious();
        return;
    case Qt::Key_Down:
        if (list_ != nullptr)
            list_->SelectNext();
        return;
    case Qt::Key_Delete:
        // Delete is only signalled; the widget removes nothing itself.
        emit DeleteKeyPressed();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// --- The model's notifications -------------------------------------------

void TPLXListViewWidget::ListChanged(TListChange change) {
    switch (change) {
    case TListChange::Rows:
        // Row changes alter the content height and may move another row under a mouse that has not
        // moved.
        UpdateScrollRanges();
        SetMousePoint(mouseInside_, mousePoint_);
        viewport()->update();
        break;
    case TListChange::Selection:
        viewport()->update();
        break;
    case TListChange::Sections: {
        header_->update();
        // Hot and pressed marks change only the header; widths, order and
        // alignment change the body too.
        std::vector<TColumn> columns = Columns();
        // An unchanged layout spares the body's ranges and repaint.
        if (columns != columns_) {
            columns_ = std::move(columns);
            UpdateScrollRanges();
            viewport()->update();
        }
        break;
    }
    }
}

void TPLXListViewWidget::ListScrollRequest(int visiblePosition, TScrollEdge edge) {
    QScrollBar* vertical = verticalScrollBar();
    // The model names a visible position and the edge to show it at; the scroll value is set to
    // match.
    vertical->setValue(
        ScrollTopToShow(visiblePosition, edge, vertical->value(), viewport()->height()));
}

void TPLXListViewWidget::ListDestroyed() {
    // Clearing list_ stops the destructor from unregistering. Later paints show only the body
    // colour, and the header no longer touches the list.
    list_ = nullptr;
    header_->DetachList();
    columns_.clear();
    hotPosition_ = -1;
    // With no list the content sizes are 0, so both ranges drop to 0.
    UpdateScrollRanges();
    header_->update();
    viewport()->update();
}

} // namespace orvena::ui
