// The main window's creation and teardown, and what the controller asks of
// it. The widgets are built in main_form_layout.cpp; the window's own life
// (tray, closing, placement, settings, links) is in main_form_shell.cpp.
#include "app/window/main_form.h"

#include "app/record_display/record_display.h"
#include "app/window/tray_icon.h"
#include "decode/charset.h"
#include "terminal/memory_card_reading.h"
#include "terminal/mobile_import.h"
#include "terminal/udev_devices.h"
#include "terminal/usb_monitor.h"
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"
#include "ui/frame/status_panel.h"
#include "ui/frame/tool_bar.h"
#include "ui/listview_widget/list_view_widget.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>

namespace orvena {
namespace {

// Catalogue texts are Windows-1252 bytes, so each one is converted to a QString before any widget
// sees it.
QString Catalogue(TextId id) {
    return ui::FromWindows1252(Text(id));
}

// Every event line also goes to standard output, where the desktop session's
// journal keeps it.
void PrintEventLine(const TEventLine& line) {
    // The event text is stored in Windows-1252 and converted to UTF-8 for the journal; the flush
    // makes each line appear at once instead of when the buffer fills.
    const std::string text = Windows1252ToUtf8(line.text) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

TMainForm::TMainForm(TAppSettings& settings, TSettingsStore& store, const Clock& clock)
    : settings_(settings), store_(store), invoker_(*this) {
    setWindowTitle(ui::kProgramTitle);
    setWindowFlag(Qt::FramelessWindowHint);
    setMinimumSize(kMainFormMinWidth, kMainFormMinHeight);
    // The widgets are built first because ShowExportFolder, RecordCountChanged and ShowRecord
    // below write into the status panel and the record display.
    BuildWidgets(clock);

    // The controller gets the clock, the main-thread invoker and PrintEventLine as the sink for
    // event lines; the last two services are left empty.
    TMainController::Services services{clock, invoker_, PrintEventLine, nullptr, nullptr};
    controller_ = std::make_unique<TMainController>(settings_, *this, std::move(services));
    // Both steps need the controller, so they follow its creation; the list view in particular
    // needs the controller's rows.
    CreateTerminals(clock);
    AttachListView();

    ShowExportFolder();
    RecordCountChanged(controller_->RecordCountText());
    ShowRecord(nullptr);
    // The tray must exist before ShowAtStart and closeEvent ask TrayShown whether the window can
    // hide there.
    tray_ = std::make_unique<TTrayIcon>(windowIcon());
    connect(tray_.get(), &TTrayIcon::showRequested, this, [this] {
        RestoreWindowPlacement();
        BringToFront();
    });
    // Setting reallyClosing_ first makes closeEvent close for real instead of hiding the window to
    // the tray again.
    connect(tray_.get(), &TTrayIcon::exitRequested, this, [this] {
        reallyClosing_ = true;
        close();
    });
    ApplyLanguageTexts();
    // Every modal dialog that opens or closes re-evaluates the dimming overlay; the destructor
    // clears this hook first so it never reaches a destroyed window.
    ui::SetModalHook([this](QWidget*, ui::ModalPhase) { UpdateOverlay(); });
    // ShowInstance and BringToFront do nothing until this flag is set.
    ready_ = true;
    StartFolderMonitor();

    eventTimer_ = new QTimer(this);
    // kTimerInterval is a millisecond duration; QTimer takes an int.
    eventTimer_->setInterval(static_cast<int>(TMainController::kTimerInterval.count()));
    connect(eventTimer_, &QTimer::timeout, this, [this] { controller_->EventTimerTimer(); });
    eventTimer_->start();
}

TMainForm::~TMainForm() {
    ui::SetModalHook({});
    eventTimer_->stop();
    // No device message may reach the terminals while they go, and nothing
    // may reach the controller once they are gone.
    usbDevices_.reset();
    // The controller is detached from the terminals before they are destroyed, so it holds no
    // dangling pointers to them.
    controller_->AttachTerminals(nullptr, nullptr);
    terminals_.reset();
    memoryCards_.reset();
    // The controller stops the reader threads and frees the store; the
    // folder monitor goes last and posts nothing more.
    controller_.reset();
    folderMonitor_.reset();
    tray_.reset();
}

void TMainForm::CreateTerminals(const Clock& clock) {
    // The card reader uses the controller's PC/SC access and reports to the controller as its
    // host.
    memoryCards_ = std::make_unique<TMCardKVKReading>(controller_->PCSC(), *controller_, clock);
    terminals_ = std::make_unique<TMobileTerminalImport>(*controller_, clock,
                                                         [] { return FindNavira500Ports(); });
    controller_->AttachTerminals(terminals_.get(), memoryCards_.get());
    usbDevices_ = std::make_unique<TComponentUSB>(invoker_);
    // One handler serves both arrival and removal: any USB change makes the terminal list be
    // rescanned, if the terminals still exist.
    const auto portsChanged = [this](TComponentUSB&) {
        if (terminals_)
            terminals_->UpdateTerminalList();
    };
    usbDevices_->OnUSBArrival = portsChanged;
    usbDevices_->OnUSBRemove = portsChanged;
}

void TMainForm::StartFolderMonitor() {
    // The old monitor is destroyed before a new one starts on the current export folder;
    // OpenSettings calls this again after the folder changes.
    folderMonitor_.reset();
    FolderChangeSink& sink = *this;
    folderMonitor_ =
        std::make_unique<TFileSystemMonitorThread>(sink, controller_->DataManager().ExportFolder());
}

void TMainForm::FirstActivation() {
    // Runs at most once, whether the first activation or ShowAtStart's zero-delay timer comes
    // first; only that first call enables the controller's timer.
    if (!firstActivationPending_)
        return;
    firstActivationPending_ = false;
    controller_->EnableTimer();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FirstActivation();
        UpdateOverlay();
    }
    if (event->type() == QEvent::WindowStateChange)
        UpdateFrameState();
    QWidget::changeEvent(event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // Up and Down move the list's selection and Delete removes the selected record even when the
    // list has no focus; other keys go to QWidget.
    switch (event->key()) {
    case Qt::Key_Up:
        controller_->List().SelectPrevious();
        return;
    case Qt::Key_Down:
        controller_->List().SelectNext();
        return;
    case Qt::Key_Delete:
        controller_->DeleteSelectedRecord();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TMainForm::FolderChanged() {
    // From the monitor thread: only the main thread touches the controller.
    QMetaObject::invokeMethod(
        this, [this] { controller_->FolderChanged(); }, Qt::QueuedConnection);
}

void TMainForm::ShowExportFolder() {
    statusPanel_->SetExportFolder(QString::fromStdString(controller_->ExportFolder()));
}

// --- TMainView -----------------------------------------------------------

void TMainForm::EventLogChanged(const TEventLog& log) {
    // A missing row shows as empty text with the normal event kind.
    const TEventLog::StatusRows rows = log.Rows();
    const auto text = [](const TEventLine* line) {
        return line ? ui::FromWindows1252(line->text) : QString();
    };
    statusPanel_->SetEventLines(text(rows.upper), rows.upper ? rows.upper->kind : kEventNormal,
                                text(rows.lower), rows.lower ? rows.lower->kind : kEventNormal);
}

void TMainForm::RecordCountChanged(const std::string& text) {
    statusPanel_->SetRecordCount(ui::FromWindows1252(text));
}

void TMainForm::ShowRecord(const TPatient* record) {
    recordDisplay_->ShowRecord(record);
}

void TMainForm::SetDeleteEnabled(bool enabled) {
    toolBar_->SetCommandEnabled(enabled);
}

void TMainForm::ShowProgress(int maximum) {
    recordDisplay_->ShowReadingData(maximum);
    // The whole window stays disabled while data is read, until HideProgress.
    setEnabled(false);
}

void TMainForm::SetProgress(int position) {
    recordDisplay_->SetProgress(position);
}

void TMainForm::HideProgress() {
    setEnabled(true);
    // After reading, the display returns to the selected record, or to an empty display when
    // nothing is selected.
    recordDisplay_->ShowRecord(
        controller_->List().Selected() ? controller_->List().Selected()->Data() : nullptr);
}

void TMainForm::ProcessEvents(std::chrono::milliseconds duration) {
    // A zero or negative duration handles pending events once; otherwise a nested loop runs until
    // the single shot quits it, e.g. for 500 ms.
    if (duration.count() <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(duration.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

bool TMainForm::ConfirmDeleteRecord() {
    return ui::Confirm(Catalogue(TextId::qstDeleteRecord), this);
}

void TMainForm::ReportDeleteFailed() {
    ui::ShowMessage(Catalogue(TextId::msgDeleteFailed), ui::DialogKind::Error, this);
}

void TMainForm::ScrollSelectedIntoView() {
    listView_->ScrollSelectedIntoView();
}

void TMainForm::TimerTick(bool trayCheckDue) {
    tray_->TimerTick(trayCheckDue);
}

} // namespace orvena
