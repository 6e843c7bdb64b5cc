#pragma once

#include "app/controller/event_log.h"
#include "app/controller/main_view.h"
#include "app/settings/app_settings.h"
#include "records/data_manager.h"
#include "terminal/card_reading.h"
#include "terminal/mobile_terminals.h"
#include "terminal/pcsc_session.h"
#include "ui/catalogue/text_id.h"
#include "ui/listview/list_view.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orvena {

// Which read a record came from: what is logged and how it is accepted
// differs by path.
enum class CardPath { EGK, KVKByCommands, KVKMemoryCard };

// The main window's rules without any widget: the timer's work, card reads,
// the once-per-quarter rule, the store's events, the list and the event log.
// Main thread only.
class TMainController : public TTerminalHost {
public:
    struct Services {
        const Clock& clock;
        MainThreadInvoker& invoker;
        // Every event-log line as it is added (the program prints it).
        std::function<void(const TEventLine&)> onEventLine;
        // Null for "no mobile terminals" and "no memory-card reading"; they
        // can also be attached later, since they need the controller as host.
        TMobileTerminals* terminals = nullptr;
        TMemoryCardReading* memoryCards = nullptr;
    };

    // Creates the store for the export folder (without loading), the list's
    // columns, the PC/SC binding with its main context and the reader-list
    // thread (suspended), in that order.
    TMainController(TAppSettings& settings, TMainView& view, Services services);
    // Stops the reader threads, releases the PC/SC side, then frees the
    // store.
    ~TMainController() override;
    TMainController(const TMainController&) = delete;
    TMainController& operator=(const TMainController&) = delete;

    // --- The timer -------------------------------------------------------

    static constexpr std::chrono::milliseconds kTimerInterval{100};
    // The first activation enables the timer.
    void EnableTimer() { timerEnabled_ = !reallyClosing_; }
    bool TimerEnabled() const { return timerEnabled_; }
    void EventTimerTimer();
    // Closing for real: the timer is not enabled again.
    void SetReallyClosing() { reallyClosing_ = true; }

    // The mobile terminals and the memory-card reading; they live as long as
    // the controller.
    void AttachTerminals(TMobileTerminals* terminals, TMemoryCardReading* memoryCards) {
        services_.terminals = terminals;
        services_.memoryCards = memoryCards;
    }

    // --- TTerminalHost ----------------------------------------------------

    void Report(TerminalEvent event, std::uint32_t code, std::string_view name) override;
    void AcceptImportedRecord(std::unique_ptr<TPatient> record, bool isNew) override;
    void ProcessPendingEvents() override;
    bool ImportEnabled() const override { return settings_.ImportFromNavira500X; }
    bool Closing() const override { return reallyClosing_; }
    std::string DumpFolder() const override {
        return settings_.ExportActive ? dataManager_.ExportFolder() : std::string();
    }

    // --- Events from outside ---------------------------------------------

    // The folder monitor saw names change (posted to the main thread).
    void FolderChanged() { folderChanged_ = true; }
    bool FolderChangePending() const { return folderChanged_; }
    // The delete command (tool bar entry and Delete key).
    void DeleteSelectedRecord();

    // --- A confirmed settings dialog --------------------------------------

    // A new export folder: the store reloads from it with the progress
    // panel. False when the store refused the folder (it keeps the old one).
    bool ChangeExportFolder(const std::string& folder);
    const std::string& ExportFolder() const { return dataManager_.ExportFolder(); }
    // The list follows the "current quarter only" setting after it changed:
    // older rows go at once, or every record without a row gets one back
    // (unselected). The record count is updated either way.
    void ApplyListFilter(bool filterChanged);
    bool DeleteEnabled() const { return deleteEnabled_; }

    // --- What the window shows -------------------------------------------

    void LogEvent(std::string_view message, int kind = kEventNormal);
    const TEventLog& EventLog() const { return log_; }
    std::string RecordCountText() const;
    TPLXListView& List() { return list_; }
    TDataManager& DataManager() { return dataManager_; }
    TPCSCSession& PCSC() { return pcsc_; }

    // --- The rules, public for the tests ----------------------------------

    void AcceptCardRecord(std::unique_ptr<TPatient> record, CardPath path);
    bool AlreadyReadThisQuarter(const TPatient& record) const;
    void SelectRecordOf(const TPatient& record);

    // The pause after each loaded file, and the least time the progress panel
    // shows.
    static std::chrono::milliseconds ProgressStepDelay(int fileCount);
    static constexpr std::chrono::milliseconds kMinProgressTime{500};

private:
    void BindDataManager();
    void CardToRead(CardKind kind, TReaderObject& reader);
    bool SaveRecord(TPatient& record);
    // Written to the export folder when export is on, then into the list.
    void StoreCardRecord(std::unique_ptr<TPatient> record, CardPath path);
    TDateTime Today() const;
    bool ShownInList(const TPatient& record) const;
    void UpdateRecordCount();
    void ItemSelected(TListViewItem* item);

    // Store events.
    void ShowProgress(int count);
    void StepProgress();
    void HideProgress();
    void SelectFirstRowIfNone();
    // Store work that may add or remove many rows: sorted and counted once
    // at its end instead of after every record.
    bool WithListUpdate(const std::function<bool()>& work);
    void ListCleared();
    void PatientAdded(TPatient& record, bool isNew);
    void PatientRemoved(TPatient& record);

    TAppSettings& settings_;
    TMainView& view_;
    Services services_;
    TEventLog log_;
    TPLXListView list_;
    TDataManager dataManager_;
    TPCSCSession pcsc_;
    CardReading reading_;

    bool timerEnabled_ = false;
    bool reallyClosing_ = false;
    bool initialLoadPending_ = true;
    bool readerRefreshPending_ = false;
    bool terminalPollPending_ = false;
    bool folderChanged_ = false;
    bool deleteEnabled_ = false;
    unsigned tickCounter_ = 0;

    // The progress of a reload.
    using SteadyClock = std::chrono::steady_clock;
    bool progressShown_ = false;
    int progressPosition_ = 0;
    int progressMaximum_ = 0;
    SteadyClock::time_point progressStart_;
    SteadyClock::time_point lastEventsProcessed_;
    std::chrono::milliseconds progressStepDelay_{0};
};

} // namespace orvena
