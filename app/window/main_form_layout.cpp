// The main window's widgets: title bar, the list with its caption bar and
// tool bar on the left, the record display with its caption bar on the
// right, the status bar along the bottom, and the dimming overlay.
#include "app/record_display/record_display.h"
#include "app/window/main_form.h"
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"
#include "ui/frame/caption_bar.h"
#include "ui/frame/main_title_bar.h"
#include "ui/frame/status_panel.h"
#include "ui/frame/tool_bar.h"
#include "ui/frame/trans_form.h"
#include "ui/listview_widget/list_view_widget.h"
#include "ui/theme/theme_qt.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvena {
namespace {

QString Catalogue(TextId id) {
    return ui::FromWindows1252(Text(id));
}

// Space between the window's edge, the two sides and the status bar.
constexpr int kMargin = 8;
// The detail side never gets narrower than 410 pixels, whatever the window's width.
constexpr int kDetailMinWidth = 410;

} // namespace

void TMainForm::BuildWidgets(const Clock& clock) {
    // The palette colour only paints because auto-fill is on.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, theme::ToQColor(theme::kClientBackground));
    setPalette(background);
    setFont(theme::FormFont());

    auto* layout = new QVBoxLayout(this);
    // Zero margins let the title bar and status bar reach the window's edges; the body adds its
    // own margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleBar_ = new ui::TMainTitleBar(this);
    titleBar_->SetLogo(windowIcon());
    connect(titleBar_, &ui::TMainTitleBar::settingsClicked, this, &TMainForm::OpenSettings);
    connect(titleBar_, &ui::TMainTitleBar::aboutClicked, this, &TMainForm::OpenAbout);
    connect(titleBar_, &ui::TMainTitleBar::minimizeClicked, this, &QWidget::showMinimized);
    connect(titleBar_, &ui::TMainTitleBar::maximizeRestoreClicked, this,
            &TMainForm::ToggleMaximized);
    connect(titleBar_, &ui::TMainTitleBar::doubleClicked, this, &TMainForm::ToggleMaximized);
    // With CloseToTray off the close is marked as real; otherwise closeEvent may hide the window
    // to the tray.
    connect(titleBar_, &ui::TMainTitleBar::closeClicked, this, [this] {
        if (!settings_.CloseToTray)
            reallyClosing_ = true;
        close();
    });
    layout->addWidget(titleBar_);

    auto* body = new QHBoxLayout;
    // Left, top and right margins are kMargin, while the bottom is 0 so that the status bar
    // follows directly below.
    body->setContentsMargins(kMargin, kMargin, kMargin, 0);
    body->setSpacing(kMargin);
    // The details get enough room for a column of captions and fields; a
    // wider window gives both sides more.
    body->addWidget(BuildListSide(), 5);
    // With stretch factors 5 and 4, extra width is shared roughly 5 to 4: about 90 spare pixels
    // give some 50 to the list and 40 to the details.
    body->addWidget(BuildDetailSide(clock), 4);
    // Stretch 1 gives the body all spare height; the title bar and status bar keep their own
    // height.
    layout->addLayout(body, 1);

    statusPanel_ = new ui::TStatusPanel(this);
    connect(statusPanel_, &ui::TStatusPanel::exportFolderClicked, this,
            &TMainForm::OpenExportFolder);
    connect(statusPanel_, &ui::TStatusPanel::showAllEventsClicked, this, &TMainForm::ShowAllEvents);
    layout->addWidget(statusPanel_);

    // The overlay starts hidden; UpdateOverlay shows it while a modal dialog is open.
    overlay_ = new ui::TTransForm(this);
    overlay_->hide();
}

QWidget* TMainForm::BuildListSide() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The caption starts empty; ApplyLanguageTexts fills it from the catalogue.
    listCaption_ = new ui::TCaptionBar(QString(), side);
    column->addWidget(listCaption_);
    toolBar_ = new ui::TToolBar(side);
    // The command stays disabled until the controller calls SetDeleteEnabled.
    toolBar_->SetCommandEnabled(false);
    connect(toolBar_, &ui::TToolBar::triggered, this,
            [this] { controller_->DeleteSelectedRecord(); });
    column->addWidget(toolBar_);
    // An empty host reserves the list's place; AttachListView adds the list view once the
    // controller exists.
    listHost_ = new QWidget(side);
    auto* hostLayout = new QVBoxLayout(listHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listHost_, 1);
    return side;
}

QWidget* TMainForm::BuildDetailSide(const Clock& clock) {
    auto* side = new QWidget(this);
    side->setMinimumWidth(kDetailMinWidth);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    detailCaption_ = new ui::TCaptionBar(QString(), side);
    column->addWidget(detailCaption_);
    recordDisplay_ = new TRecordDisplay(clock, side);
    column->addWidget(recordDisplay_, 1);
    return side;
}

void TMainForm::AttachListView() {
    listView_ = new ui::TPLXListViewWidget(controller_->List(), listHost_);
    listHost_->layout()->addWidget(listView_);
    // The Delete key in the list, the tool bar command and keyPressEvent all lead to the same
    // deletion.
    connect(listView_, &ui::TPLXListViewWidget::DeleteKeyPressed, this,
            [this] { controller_->DeleteSelectedRecord(); });
}

void TMainForm::ApplyLanguageTexts() {
    setWindowTitle(ui::kProgramTitle);
    titleBar_->SetCaption(ui::kProgramTitle);
    // Tool tips are passed in a fixed order: settings, about, minimize, maximize, restore, close.
    titleBar_->SetToolTips({Catalogue(TextId::capSettings), Catalogue(TextId::capAbout),
                            Catalogue(TextId::hintMinimize), Catalogue(TextId::hintMaximize),
                            Catalogue(TextId::hintRestore), Catalogue(TextId::hintClose)});
    listCaption_->SetCaption(Catalogue(TextId::tabRecordList));
    detailCaption_->SetCaption(Catalogue(TextId::tabRecordDetails));
    toolBar_->SetCommand(Catalogue(TextId::cmdDeleteRecord));
    statusPanel_->SetCaptions(Catalogue(TextId::setExportFolder), Catalogue(TextId::lblRecords),
                              Catalogue(TextId::lblLastEvents),
                              Catalogue(TextId::lblShowAllEvents));
    recordDisplay_->ApplyLanguageTexts();
}

void TMainForm::UpdateFrameState() {
    const bool maximized = isMaximized();
    // The null checks let this run even before BuildWidgets has created the title bar and the
    // status panel.
    if (titleBar_)
        titleBar_->SetMaximized(maximized);
    if (statusPanel_)
        statusPanel_->SetGripVisible(!maximized);
}

void TMainForm::UpdateOverlay() {
    if (!overlay_)
        return;
    // The overlay shows while any dialog is open and hides when the count drops to zero; an
    // overlay that is already visible is not placed again.
    if (ui::OpenDialogCount() > 0) {
        if (!overlay_->isVisible())
            overlay_->ShowOver(this);
    } else {
        overlay_->hide();
    }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // After a resize the visible overlay is placed again so that it still covers the whole window.
    if (overlay_ && overlay_->isVisible())
        overlay_->ShowOver(this);
}

} // namespace orvena
