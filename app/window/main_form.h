#pragma once

#include "app/controller/main_controller.h"
#include "app/settings/app_settings.h"
#include "app/window/qt_invoker.h"
#include "records/folder_monitor.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QProgressBar;
class QTableView;
class QTimer;
class QAction;

namespace orvena {

class PatientTableModel;

// The main window: hosts the patient list, the status rows and the progress
// panel, and hands everything else to the controller.
class TMainForm final : public QMainWindow, public TMainView, private FolderChangeSink {
public:
    // `settings` and `clock` outlive the window.
    TMainForm(TAppSettings& settings, const Clock& clock);
    ~TMainForm() override;

    TMainController& Controller() { return *controller_; }
    // A second start asked to bring this window up.
    void ShowInstance();
    // A second start asked this instance to end (uninstall): close for real.
    void QuitInstance();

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

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FolderChanged() override; // from the monitor thread
    void BuildWidgets();
    void FirstActivation();
    void ListChanged(TListChange change);
    void SelectionFromView();

    TAppSettings& settings_;
    QtMainThreadInvoker invoker_;
    std::unique_ptr<TMainController> controller_;
    std::unique_ptr<TFileSystemMonitorThread> folderMonitor_;
    QTimer* eventTimer_ = nullptr;
    bool firstActivationPending_ = true;
    bool ready_ = false;
    bool syncingSelection_ = false;

    QTableView* listView_ = nullptr;
    PatientTableModel* tableModel_ = nullptr;
    QLabel* exportFolderLabel_ = nullptr;
    QLabel* recordCountLabel_ = nullptr;
    QLabel* eventRows_[2] = {nullptr, nullptr};
    QProgressBar* progressBar_ = nullptr;
    QLabel* detailLabel_ = nullptr;
    QAction* deleteAction_ = nullptr;
};

} // namespace orvena
