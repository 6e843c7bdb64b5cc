#pragma once

#include "app/controller/main_controller.h"
#include "app/settings/app_settings.h"
#include "app/settings/settings_store.h"
#include "app/settings/window_placement.h"
#include "app/window/qt_invoker.h"
#include "records/folder_monitor.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QTimer;

namespace orvena {

class TComponentUSB;
class TMCardKVKReading;
class TMobileTerminalImport;
class TRecordDisplay;
class TTrayIcon;

namespace ui {
class TCaptionBar;
class TSettingsForm;
class TMainTitleBar;
class TPLXListViewWidget;
class TStatusPanel;
class TToolBar;
class TTransForm;
} // namespace ui

// The main window: a frameless window with its own title bar, the patient
// list on the left, the record's details on the right and the status bar
// below. Its rules live in the controller; the window builds the widgets,
// turns the controller's requests into them and keeps the window's own life
// (tray, close rules, placement, settings).
class TMainForm final : public QWidget, public TMainView, private FolderChangeSink {
public:
    // `settings`, `store` and `clock` outlive the window.
    TMainForm(TAppSettings& settings, TSettingsStore& store, const Clock& clock);
    ~TMainForm() override;

    TMainController& Controller() { return *controller_; }
    bool Ready() const { return ready_; }
    // The window as it should appear at start: placed as at the last real
    // close, or only in the tray when the program starts minimised.
    void ShowAtStart();
    // A second start asked to bring this window up.
    void ShowInstance();
    // A second start asked this instance to end (uninstall): close for real.
    void QuitInstance();
    // The session ends or the system asks the program to stop: close for
    // real, the placement saved, whatever CloseToTray says.
    void EndSession();

    // The title bar's and the status bar's commands.
    void OpenSettings();
    void OpenAbout();
    void ShowAllEvents();
    void OpenExportFolder();
    void ToggleMaximized();
    // Puts the window where it was at the last real close of the program.
    void RestoreWindowPlacement();
    void SaveWindowPlacement();

    // TMainView
    void EventLogChanged(const TEventLog& log) override;
    void RecordCountChanged(const std::string& text) override;
    void ShowRecord(const TPatient* record) override;
    void SetDeleteEnabled(bool enabled) override;
    void ShowProgress(int maximum) override;
    void SetProgress(int position) override;
    void HideProgress() override;
    void ProcessEvents(std::chrono::milliseconds duration) override;
    bool ConfirmDeleteRecord() override;
    void ReportDeleteFailed() override;
    void ScrollSelectedIntoView() override;
    void BringToFront() override;
    void TimerTick(bool trayCheckDue) override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Free areas of the window drag it, as its title bar does.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FolderChanged() override; // from the monitor thread
    // Everything but the list, which needs the controller's rows.
    void BuildWidgets(const Clock& clock);
    QWidget* BuildListSide();
    QWidget* BuildDetailSide(const Clock& clock);
    void AttachListView();
    // The title bar's button and the size grip follow the window's state.
    void UpdateFrameState();
    void ApplyLanguageTexts();
    void CreateTerminals(const Clock& clock);
    void StartFolderMonitor();
    void FirstActivation();
    bool TrayShown() const;
    void ShowExportFolder();
    void UpdateOverlay();
    void ApplySettings(bool filterChanged);
    void CloseForReal();
    TRect WorkArea() const;

    TAppSettings& settings_;
    TSettingsStore& store_;
    QtMainThreadInvoker invoker_;
    std::unique_ptr<TMainController> controller_;
    // The terminal side needs the controller as its host and goes first.
    std::unique_ptr<TMCardKVKReading> memoryCards_;
    std::unique_ptr<TMobileTerminalImport> terminals_;
    std::unique_ptr<TComponentUSB> usbDevices_;
    std::unique_ptr<TFileSystemMonitorThread> folderMonitor_;
    std::unique_ptr<TTrayIcon> tray_;
    QTimer* eventTimer_ = nullptr;
    QPointer<ui::TSettingsForm> settingsForm_;

    bool firstActivationPending_ = true;
    bool ready_ = false;
    bool reallyClosing_ = false;
    bool shuttingDown_ = false;
    bool placementSaved_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;

    ui::TMainTitleBar* titleBar_ = nullptr;
    ui::TCaptionBar* listCaption_ = nullptr;
    ui::TCaptionBar* detailCaption_ = nullptr;
    ui::TToolBar* toolBar_ = nullptr;
    QWidget* listHost_ = nullptr;
    ui::TPLXListViewWidget* listView_ = nullptr;
    TRecordDisplay* recordDisplay_ = nullptr;
    ui::TStatusPanel* statusPanel_ = nullptr;
    ui::TTransForm* overlay_ = nullptr;
};

} // namespace orvena
