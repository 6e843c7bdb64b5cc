/*
 * Lays a page's group boxes into a horizontal row of two vertical columns, each column ending in a
 * stretch. AddGroup records a group with its preferred column and re-arranges at once in the
 * current mode. resizeEvent switches to two columns once the width reaches the widest group of
 * each column plus spacing and margins, and back to one column below that width. Arrange takes
 * every group out of both columns and reinserts them in the order they were added.
 */
#include "app/record_display/group_columns.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace orvena {
namespace {

constexpr int kColumnSpacing = 12;

} // namespace

TGroupColumns::TGroupColumns(QWidget* parent) : QWidget(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(10, 8, 10, 10);
    row_->setSpacing(kColumnSpacing);
    for (QVBoxLayout*& column : columns_) {
        column = new QVBoxLayout;
        column->setSpacing(10);
        column->addStretch(1);
        row_->addLayout(column, 1);
    }
    // The widget starts in one-column mode, so the empty second column gets no share of the width.
    row_->setStretch(1, 0);
}

void TGroupColumns::AddGroup(QWidget* group, int wideColumn) {
    groups_.push_back({group, std::clamp(wideColumn, 0, 1)});
    Arrange(twoColumns_);
}

int TGroupColumns::TwoColumnWidth() const {
    int widths[2] = {0, 0};
    for (const Entry& entry : groups_)
        widths[entry.wideColumn] =
            std::max(widths[entry.wideColumn], entry.group->sizeHint().width());
    const QMargins margins = row_->contentsMargins();
    return widths[0] + widths[1] + kColumnSpacing + margins.left() + margins.right();
}

void TGroupColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Example: if the widest groups are 300 and 280 wide, two columns need 300 + 280 + 12 + 10 +
    // 10 = 612 pixels.
    const bool twoColumns = event->size().width() >= TwoColumnWidth();
    if (twoColumns != twoColumns_)
        Arrange(twoColumns);
}

// Each column ends in a stretch that keeps the groups at the top; the second
// column takes no width while it is empty.
void TGroupColumns::Arrange(bool twoColumns) {
    twoColumns_ = twoColumns;
    row_->setStretch(1, twoColumns ? 1 : 0);
    for (const Entry& entry : groups_) {
        columns_[0]->removeWidget(entry.group);
        columns_[1]->removeWidget(entry.group);
    }
    int counts[2] = {0, 0};
    for (const Entry& entry : groups_) {
        const int column = twoColumns ? entry.wideColumn : 0;
        // Inserting at the running count keeps each column's stretch last, below its groups.
        columns_[column]->insertWidget(counts[column]++, entry.group);
    }
}

} // namespace orvena
