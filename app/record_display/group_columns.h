#pragma once

#include <QWidget>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace orvena {

// Holds the group boxes of one detail page: one column in their given order
// while the page is narrow, two columns once both fit side by side, so that
// a wide window shows a whole page without scrolling.
class TGroupColumns final : public QWidget {
    Q_OBJECT

public:
    explicit TGroupColumns(QWidget* parent = nullptr);

    // `wideColumn` (0 or 1) is where the group goes in two-column mode.
    void AddGroup(QWidget* group, int wideColumn);
    bool TwoColumns() const { return twoColumns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int TwoColumnWidth() const;
    void Arrange(bool twoColumns);

    struct Entry {
        QWidget* group;
        int wideColumn;
    };
    std::vector<Entry> groups_;
    QHBoxLayout* row_ = nullptr;
    QVBoxLayout* columns_[2] = {nullptr, nullptr};
    bool twoColumns_ = false;
};

} // namespace orvena
