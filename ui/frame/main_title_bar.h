#pragma once

// The main window's own title bar: logo and caption on the left; settings
// and About, then minimise, maximise or restore and close on the right. It
// reports what was clicked; the window decides what happens.

#include "ui/frame/title_bar_button.h"

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace orvena::ui {

class TTitleCloseButton;

struct TTitleBarToolTips {
    QString settings;
    QString about;
    QString minimize;
    QString maximize;
    QString restore;
    QString close;
};

class TMainTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLogoSize = 24;
    static constexpr int kLogoLeft = 8;
    static constexpr int kButtonGap = 2;
    // Between the menu buttons and the window buttons.
    static constexpr int kGroupGap = 10;

    explicit TMainTitleBar(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QIcon Logo() const { return logo_; }
    void SetLogo(const QIcon& logo);

    // The maximise button shows the restore glyph and tooltip while the
    // window is maximised; a maximised window is not dragged.
    bool IsMaximized() const { return maximized_; }
    void SetMaximized(bool maximized);
    void SetToolTips(const TTitleBarToolTips& tips);

    TTitleBarButton* SettingsButton() const { return settingsButton_; }
    TTitleBarButton* AboutButton() const { return aboutButton_; }
    TTitleBarButton* MinimizeButton() const { return minimizeButton_; }
    TTitleBarButton* MaximizeRestoreButton() const { return maximizeButton_; }
    TTitleCloseButton* CloseButton() const { return closeButton_; }
    // Where the caption is drawn (after the logo, before the buttons).
    QRect CaptionRect() const;

    QSize sizeHint() const override;

signals:
    void settingsClicked();
    void aboutClicked();
    void minimizeClicked();
    void maximizeRestoreClicked();
    void closeClicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PlaceButtons();
    void ApplyMaximizeToolTip();
    bool WindowMaximized() const;

    QString caption_;
    QIcon logo_;
    bool maximized_ = false;
    QString maximizeTip_;
    QString restoreTip_;
    TTitleBarButton* settingsButton_ = nullptr;
    TTitleBarButton* aboutButton_ = nullptr;
    TTitleBarButton* minimizeButton_ = nullptr;
    TTitleBarButton* maximizeButton_ = nullptr;
    TTitleCloseButton* closeButton_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace orvena::ui
