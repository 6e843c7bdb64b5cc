#pragma once

// The overlay that dims the main window while one of the program's dialogs
// is open: white at half opacity over the whole client area, taking every
// mouse click so that nothing under it can be used.

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace orvena::ui {

class TTransForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kAlpha = 128;

    explicit TTransForm(QWidget* parent = nullptr);

    // Becomes a child of `mainWindow` if it is not one yet, covers its client
    // area and stays on top of its other children; follows the window's size
    // until hidden.
    void ShowOver(QWidget* mainWindow);
    QWidget* Covered() const { return covered_; }

    static QColor Tint() { return QColor(255, 255, 255, kAlpha); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CoverClientArea();

    QPointer<QWidget> covered_;
};

} // namespace orvena::ui
