#pragma once

#include "ui/listview/list_view.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPoint>
#include <QString>
#include <vector>

namespace orvena::ui {

class TListViewHeaderWidget;

// The patient list on screen: a borderless white panel with the header
// strip on top and the scrolled body of 17-pixel rows below, drawn from the
// list model it is given. The model belongs to someone else (the main
// window's controller) and may go first; the widget follows its changes as
// an observer and leaves the model's own events to their owner. Only the
// rows inside the visible part are painted.
class TPLXListViewWidget final : public QAbstractScrollArea, private TListViewObserver {
    Q_OBJECT

public:
    explicit TPLXListViewWidget(TPLXListView& list, QWidget* parent = nullptr);
    ~TPLXListViewWidget() override;

    // nullptr once the model is gone.
    TPLXListView* List() const { return list_; }
    QWidget* Header() const;

    // The row under the mouse, -1 for none.
    int HotRow() const;
    // What a cell shows: its text in its code page, shortened to its column.
    // Empty for a hidden column or outside the rows.
    QString CellText(int row, int column) const;
    // Scrolls the selected row completely into view when it is not.
    void ScrollSelectedIntoView();

signals:
    // The Delete key: the owner runs its delete command for the selected row.
    void DeleteKeyPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The model's notifications.
    void ListChanged(TListChange change) override;
    void ListScrollRequest(int visiblePosition, TScrollEdge edge) override;
    void ListDestroyed() override;

    struct TColumn {
        int index;
        int left; // content pixels
        int width;
        TSectionAlignment alignment;
        friend bool operator==(const TColumn&, const TColumn&) = default;
    };
    std::vector<TColumn> Columns() const;

    void UpdateScrollRanges();
    // One wheel message at a point of the body (viewport coordinates);
    // false when it has no vertical part.
    bool WheelAt(int wheelDelta, QPoint bodyPoint);
    // The hot row follows the mouse: position -1 when it is not over the body.
    void SetMousePoint(bool inside, QPoint bodyPoint);
    void UpdateVisiblePosition(int position);
    void PaintRow(QPainter& painter, int position, int y, const std::vector<TColumn>& columns,
                  int rowWidth, const QRect& dirty);

    TPLXListView* list_;
    TListViewHeaderWidget* header_;
    QFontMetrics metrics_;
    std::vector<TColumn> columns_; // as last laid out, to see width changes
    bool mouseInside_ = false;
    QPoint mousePoint_;
    int hotPosition_ = -1; // visible position under the mouse
};

} // namespace orvena::ui
