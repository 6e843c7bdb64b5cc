#pragma once

// The furniture the program's own dialogs share with its main window: a
// title panel that carries the title and a close button and drags the
// window, and a button panel along the bottom.

#include <QAbstractButton>
#include <QPoint>
#include <QString>
#include <QWidget>

class QDialog;
class QPushButton;

namespace orvena::ui {

inline const QString kProgramTitle = QStringLiteral("QNT Orvena");

// The title panel's close button: a cross that turns red under the mouse.
class TTitleCloseButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TTitleCloseButton(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
};

// Across the top of a window: its title in bold white on the theme's panel
// colour, a close button 6 pixels from the right end. Pressing the left
// button on the panel drags the window.
class TTitlePanel : public QWidget {
    Q_OBJECT

public:
    TTitlePanel(const QString& title, QWidget* parent);

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    // Across the top of its window, `width` wide, close button in place
    // (also while the window is still hidden).
    void PlaceAtTop(int width);
    TTitleCloseButton* CloseButton() const { return closeButton_; }

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PlaceCloseButton();

    QString title_;
    TTitleCloseButton* closeButton_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// Along the bottom of a dialog: a pale panel set off by a thin line.
class TButtonPanel : public QWidget {
    Q_OBJECT

public:
    explicit TButtonPanel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A borderless dialog window with a white client area in the form font.
void ApplyDialogLook(QDialog& dialog);

// A push button in the theme's look. Enter is left to the dialog, which
// decides what it presses.
QPushButton* MakeDialogButton(const QString& text, QWidget* parent);

} // namespace orvena::ui
