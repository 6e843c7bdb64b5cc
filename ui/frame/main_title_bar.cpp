/*
 * Title bar of the main window. It paints the logo and the elided caption, lays out the settings
 * and about buttons plus the minimize, maximize and close buttons from the right, and passes their
 * clicks on as its own signals. A left-button press moves the window, by asking the window system
 * where it can and otherwise by following the mouse. A double click is only reported. SetMaximized
 * keeps the maximize glyph, its tooltip and the drag state in step with the window.
 */
#include "ui/frame/main_title_bar.h"

#include "ui/dialogs/dialog_frame.h"
#include "ui/theme/theme_qt.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace orvena::ui {

TMainTitleBar::TMainTitleBar(QWidget* parent)
    : QWidget(parent), caption_(kProgramTitle),
      settingsButton_(new TTitleBarButton(TitleGlyph::Settings, this)),
      aboutButton_(new TTitleBarButton(TitleGlyph::About, this)),
      minimizeButton_(new TTitleBarButton(TitleGlyph::Minimize, this)),
      maximizeButton_(new TTitleBarButton(TitleGlyph::Maximize, this)),
      closeButton_(new TTitleCloseButton(this)) {
    setObjectName(QStringLiteral("MainTitleBar"));
    settingsButton_->setObjectName(QStringLiteral("SettingsButton"));
    aboutButton_->setObjectName(QStringLiteral("AboutButton"));
    minimizeButton_->setObjectName(QStringLiteral("MinimizeButton"));
    maximizeButton_->setObjectName(QStringLiteral("MaximizeButton"));
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    setFont(theme::TitleFont());
    setFixedHeight(theme::kTitlePanelHeight);
    connect(settingsButton_, &QAbstractButton::clicked, this, &TMainTitleBar::settingsClicked);
    connect(aboutButton_, &QAbstractButton::clicked, this, &TMainTitleBar::aboutClicked);
    connect(minimizeButton_, &QAbstractButton::clicked, this, &TMainTitleBar::minimizeClicked);
    connect(maximizeButton_, &QAbstractButton::clicked, this,
            &TMainTitleBar::maximizeRestoreClicked);
    connect(closeButton_, &QAbstractButton::clicked, this, &TMainTitleBar::closeClicked);
    // Places the buttons at the starting width; resizeEvent places them again for every later
    // width.
    PlaceButtons();
}

void TMainTitleBar::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TMainTitleBar::SetLogo(const QIcon& logo) {
    logo_ = logo;
    update();
}

void TMainTitleBar::SetMaximized(bool maximized) {
    maximized_ = maximized;
    // ApplyMaximizeToolTip reads maximized_, so the flag has to be set before it runs.
    maximizeButton_->SetGlyph(maximized ? TitleGlyph::Restore : TitleGlyph::Maximize);
    ApplyMaximizeToolTip();
    if (maximized)
        dragging_ = false;
}

void TMainTitleBar::SetToolTips(const TTitleBarToolTips& tips) {
    settingsButton_->setToolTip(tips.settings);
    aboutButton_->setToolTip(tips.about);
    minimizeButton_->setToolTip(tips.minimize);
    closeButton_->setToolTip(tips.close);
    // Both tips are kept so that later SetMaximized calls can switch between them without new
    // texts.
    maximizeTip_ = tips.maximize;
    restoreTip_ = tips.restore;
    ApplyMaximizeToolTip();
}

void TMainTitleBar::ApplyMaximizeToolTip() {
    maximizeButton_->setToolTip(maximized_ ? restoreTip_ : maximizeTip_);
}

QSize TMainTitleBar::sizeHint() const {
    return {400, theme::kTitlePanelHeight};
}

QRect TMainTitleBar::CaptionRect() const {
    // The caption starts 12 pixels in without a logo, else 8 pixels right of the logo. It ends 8
    // pixels before the settings button and is zero wide when the two meet, so it depends on
    // PlaceButtons having run.
    const int left = logo_.isNull() ? 12 : kLogoLeft + kLogoSize + 8;
    return {left, 0, std::max(0, settingsButton_->x() - 8 - left), height()};
}

void TMainTitleBar::PlaceButtons() {
    const int size = theme::kTitleCloseButtonSize;
    const int top = (theme::kTitlePanelHeight - size) / 2;
    // Right to left: close at kTitleCloseButtonRightGap from the edge, then maximize and minimize
    // kButtonGap apart, then kGroupGap, then about and settings; all share the close button's size
    // and are centred vertically.
    int x = width() - theme::kTitleCloseButtonRightGap - size;
    closeButton_->setGeometry(x, top, size, size);
    for (TTitleBarButton* button : {maximizeButton_, minimizeButton_}) {
        x -= size + kButtonGap;
        button->setGeometry(x, top, size, size);
    }
    x -= size + kGroupGap;
    aboutButton_->setGeometry(x, top, size, size);
    x -= size + kButtonGap;
    settingsButton_->setGeometry(x, top, size, size);
}

void TMainTitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::ToQColor(theme::kTitlePanel));
    if (!logo_.isNull()) {
        const QRect logoBox(kLogoLeft, (height() - kLogoSize) / 2, kLogoSize, kLogoSize);
        logo_.paint(&painter, logoBox);
    }
    const QRect area = CaptionRect();
    painter.setPen(theme::ToQColor(theme::kTitleText));
    painter.setFont(font());
    const QString shown = QFontMetrics(font()).elidedText(caption_, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TMainTitleBar::resizeEvent(QResizeEvent* event) {
    // Every width change moves the buttons and with them the caption area.
    PlaceButtons();
    QWidget::resizeEvent(event);
}

bool TMainTitleBar::WindowMaximized() const {
    // Either the flag from SetMaximized or the window's own state counts as maximized.
    return maximized_ || window()->isMaximized();
}

// The window system moves the window where it can (it knows about screen
// edges and works under Wayland); elsewhere the bar follows the mouse.
void TMainTitleBar::mousePressEvent(QMouseEvent* event) {
    // A maximized window is not moved; presses of other buttons go to the base handler.
    if (event->button() != Qt::LeftButton || WindowMaximized()) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* top = window();
    // startSystemMove returns false where the platform cannot move the window itself, and then the
    // bar follows the mouse.
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return;
    dragging_ = true;
    // Keeps the grab point under the mouse: a press at global (500, 300) on a window at (400, 280)
    // stores (100, 20), and the mouse at (520, 310) then moves the window to (420, 290).
    dragOffset_ = event->globalPosition().toPoint() - top->pos();
}

void TMainTitleBar::mouseMoveEvent(QMouseEvent* event) {
    // Moves only while a manual drag is on, the left button is still down and the window is not
    // maximized.
    if (dragging_ && (event->buttons() & Qt::LeftButton) && !WindowMaximized())
        window()->move(event->globalPosition().toPoint() - dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void TMainTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TMainTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Ends any manual drag, and the click is not passed on; what a double click does is left
        // to the receiver of doubleClicked.
        dragging_ = false;
        emit doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace orvena::ui
