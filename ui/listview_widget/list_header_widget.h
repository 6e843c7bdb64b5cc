#pragma once

#include "ui/listview/list_view.h"

#include <QFontMetrics>
#include <QWidget>
#include <functional>

namespace orvena::ui {

// The header strip of the drawn list: paints the list's sections and turns
// the mouse into presses, hot marks, clicks (the sort order cycle) and edge
// drags. Part of TPLXListViewWidget, which places it and scrolls it
// sideways with the body.
class TListViewHeaderWidget final : public QWidget {
public:
    explicit TListViewHeaderWidget(TPLXListView& list, QWidget* parent);

    // nullptr once the list is gone.
    void DetachList() { list_ = nullptr; }
    // The horizontal scroll position of the body, in content pixels.
    void SetOffset(int offset);
    int Offset() const { return offset_; }

    // Wheel turns over the header belong to the list body.
    std::function<void(QWheelEvent& event)> OnWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int ContentX(const QMouseEvent& event) const;
    void UpdateCursor(int contentX);
    void SetHotSection(int index);
    void ReleaseAll();

    TPLXListView* list_;
    QFontMetrics metrics_;
    int offset_ = 0;
};

} // namespace orvena::ui
