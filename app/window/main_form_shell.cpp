// The main window's own life: showing and hiding, the close rules, the
// placement, the settings and About dialogs and the status bar's links.
#include "app/settings/autostart_entry.h"
#include "app/shell/event_file.h"
#include "app/shell/os_description.h"
#include "app/startup/autostart.h"
#include "app/startup/version_text.h"
#include "app/window/main_form.h"
#include "app/window/tray_icon.h"
#include "decode/charset.h"
#include "ui/about/about_form.h"
#include "ui/about/url_opener.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/frame/status_panel.h"
#include "ui/listview_widget/list_view_widget.h"
#include "ui/settings_form/settings_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace orvena {
namespace {

// Shows the hourglass for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

TRect ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

// --- Showing --------------------------------------------------------------

void TMainForm::ShowAtStart() {
    if (settings_.StartMinimized) {
        // Only the tray icon shows; the work starts all the same. Without a
        // tray the window waits minimised instead.
        FirstActivation();
        if (!TrayShown()) {
            RestoreWindowPlacement();
            showMinimized();
        }
        return;
    }
    RestoreWindowPlacement();
    if (!isVisible())
        show();
    // A window manager may keep a window started with the session from
    // being activated; the cards are read all the same once the program
    // runs. An activation that comes first does the same.
    QTimer::singleShot(0, this, &TMainForm::FirstActivation);
}

void TMainForm::ShowInstance() {
    if (!ready_)
        return;
    RestoreWindowPlacement();
    BringToFront();
}

void TMainForm::BringToFront() {
    if (!ready_)
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // An open dialog comes first: it is what the user has to answer.
    QWidget* target = this;
    if (ui::LMMessage().Form())
        target = ui::LMMessage().Form();
    else if (ui::LMQuestion().Form())
        target = ui::LMQuestion().Form();
    else if (ui::ShownAboutForm() && ui::ShownAboutForm()->isVisible())
        target = ui::ShownAboutForm();
    else if (settingsForm_ && settingsForm_->isVisible())
        target = settingsForm_;
    target->raise();
    target->activateWindow();
}

void TMainForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !isMaximized()) {
        // The window manager moves the window itself where it can.
        if (QWindow* handle = windowHandle(); handle && handle->startSystemMove())
            return;
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void TMainForm::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton) && !isMaximized())
        move(event->globalPosition().toPoint() - dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TMainForm::ToggleMaximized() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// --- Closing --------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event) {
    if (shuttingDown_ || !settings_.CloseToTray)
        reallyClosing_ = true;
    if (reallyClosing_) {
        CloseForReal();
        event->accept();
        return;
    }
    // Hidden to the tray; the work goes on.
    event->ignore();
    if (!TrayShown()) {
        // A desktop without a tray would leave no way back to the window.
        showMinimized();
        return;
    }
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    hide();
}

bool TMainForm::TrayShown() const {
    return tray_ && tray_->Registered();
}

void TMainForm::CloseForReal() {
    reallyClosing_ = true;
    controller_->SetReallyClosing();
    SaveWindowPlacement();
    // Dialogs still open would otherwise keep their own event loops running.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TMainForm::QuitInstance() {
    reallyClosing_ = true;
    CloseForReal();
}

void TMainForm::EndSession() {
    shuttingDown_ = true;
    CloseForReal();
}

// --- Placement ------------------------------------------------------------

TRect TMainForm::WorkArea() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->availableGeometry()) : TRect{0, 0, 1024, 768};
}

void TMainForm::SaveWindowPlacement() {
    if (placementSaved_)
        return;
    placementSaved_ = true;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const WindowState state = isMaximized()   ? WindowState::Maximized
                              : isMinimized() ? WindowState::Minimized
                                              : WindowState::Normal;
    TColumnWidths widths = kDefaultColumnWidths;
    for (int i = 0; i < kColumnCount; ++i)
        if (const TSection* section = controller_->List().Sections(i))
            widths[static_cast<std::size_t>(i)] = section->Width;
    orvena::SaveWindowPlacement(store_, PlacementOfWindow(ToRect(normal), state), widths);
}

void TMainForm::RestoreWindowPlacement() {
    const TWindowRestore restore = orvena::RestoreWindowPlacement(store_, WorkArea());
    if (restore.placement.place) {
        const TRect& normal = restore.placement.normal;
        if (isMaximized())
            showNormal();
        setGeometry(normal.left, normal.top, normal.Width(), normal.Height());
        if (restore.placement.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    for (int i = 0; i < kColumnCount; ++i)
        controller_->List().SetSectionWidth(i, restore.columnWidths[static_cast<std::size_t>(i)]);
    UpdateFrameState();
}

// --- Settings and About ---------------------------------------------------

void TMainForm::OpenSettings() {
    if (settingsForm_)
        return;
    settingsForm_ = new ui::TSettingsForm(this);
    settings_.StartWithWindows = AutostartExists();
    const std::string previousFolder = settings_.ExportFolder;
    const bool previousFilter = settings_.ShowCurrentQuarterOnly;
    const bool confirmed = settingsForm_->Execute(this, settings_);
    delete settingsForm_.data();
    if (confirmed) {
        SaveSettings(store_, settings_);
        if (settings_.ExportFolder != previousFolder) {
            const std::string inUse = controller_->ExportFolder();
            controller_->ChangeExportFolder(settings_.ExportFolder);
            // A folder that vanished or cannot be created is not taken: the
            // settings keep naming the folder the records really go to.
            if (!inUse.empty() && controller_->ExportFolder() == inUse) {
                settings_.ExportFolder = inUse;
                SaveSettings(store_, settings_);
            }
            ShowExportFolder();
            StartFolderMonitor();
        }
        ApplySettings(settings_.ShowCurrentQuarterOnly != previousFilter);
    }
}

void TMainForm::ApplySettings(bool filterChanged) {
    // Written or removed on every confirmation, so that the entry follows
    // the box even when it was changed outside the program.
    if (settings_.StartWithWindows)
        WriteAutostart(QCoreApplication::applicationFilePath().toStdString());
    else
        RemoveAutostart();
    setEnabled(false);
    controller_->ApplyListFilter(filterChanged);
    setEnabled(true);
}

void TMainForm::OpenAbout() {
    ui::ShowAbout(this);
    ui::PostActivation(this);
}

// --- Status bar links -----------------------------------------------------

void TMainForm::ShowAllEvents() {
    WaitCursor wait;
    std::vector<std::string> lines;
    lines.reserve(controller_->EventLog().Lines().size());
    for (const TEventLine& line : controller_->EventLog().Lines())
        lines.push_back(Windows1252ToUtf8(line.text));
    const std::optional<std::string> path =
        WriteEventFile(TemporaryFolder(), ProgramVersionText(), DescribeOperatingSystem(), lines);
    if (path)
        ui::OpenDocument(QString::fromStdString(*path));
}

void TMainForm::OpenExportFolder() {
    WaitCursor wait;
    ui::OpenFolder(QString::fromStdString(controller_->ExportFolder()));
}

} // namespace orvena
