/*
 * Runs the main window's rules without widgets. The constructor binds the store's events to list
 * and progress handlers and starts the PC/SC binding. Each timer tick then does at most one
 * deferred step (first load, then reader monitoring, then repeated terminal polls) plus any
 * pending folder resync. Card reads come in through CardToRead, pass the once-per-quarter check
 * against the list's rows, and are saved and handed to the store, whose events add or remove rows.
 * Log lines go to the event log, then to the view.
 */
#include "app/controller/main_controller.h"

#include "decode/charset.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/record_text.h"
#include "ui/catalogue/catalogue.h"
#include "ui/catalogue/messages.h"
#include "ui/catalogue/terminal_messages.h"
#include "ui/listview/patient_columns.h"

#include <cmath>

namespace orvena {
namespace {

// Reloads of thousands of files still let the window repaint its progress.
constexpr std::chrono::milliseconds kProgressRepaintInterval{50};
// EventTimerTimer compares with '>': ticks 1 to 10 leave the check off, and tick 11 makes it due
// and resets the counter to 0.
constexpr unsigned kTrayCheckTicks = 10;

} // namespace

TMainController::TMainController(TAppSettings& settings, TMainView& view, Services services)
    : settings_(settings), view_(view), services_(std::move(services)),
      log_(services_.clock, services_.onEventLine), dataManager_(services_.clock),
      pcsc_(*this, services_.invoker), reading_(pcsc_, *this, services_.clock) {
    SetupPatientColumns(list_, services_.clock);
    list_.OnItemSelected = [this](TListViewItem* item, int) { ItemSelected(item); };
    BindDataManager();
    // Only sets the folder. The load waits for the first timer tick, because initialLoadPending_
    // starts true.
    dataManager_.SetFolder(settings_.ExportFolder, false);
    // Set before the connection and the reader-list thread are created, so the handler is in place
    // before either exists.
    pcsc_.OnCardToRead = [this](CardKind kind, TReaderObject& reader) { CardToRead(kind, reader); };
    pcsc_.EstablishPCSCConnection();
    pcsc_.CreateReaderListThread();
}

TMainController::~TMainController() {
    // Readers first: a hand-over must not reach a half-destroyed controller.
    pcsc_.ClosePCSC();
    // Members are destroyed in reverse order: reading_, then pcsc_, then dataManager_ before list_
    // and log_. With these two handlers cleared, a clear or remove event from the store can no
    // longer reach the controller.
    dataManager_.OnClear = nullptr;
    dataManager_.OnPatientRemoved = nullptr;
}

void TMainController::BindDataManager() {
    dataManager_.OnLoadStart = [this](int count) { ShowProgress(count); };
    dataManager_.OnClear = [this](TDataManager&) { ListCleared(); };
    dataManager_.OnFileLoaded = [this](TDataManager&) { StepProgress(); };
    // A failed file only marks the folder as changed, so the next timer tick resyncs the list with
    // the folder.
    dataManager_.OnFileFailed = [this](TDataManager&) { folderChanged_ = true; };
    dataManager_.OnPatientAdded = [this](TPatient& record, bool isNew) {
        PatientAdded(record, isNew);
    };
    dataManager_.OnLoadDone = [this](TDataManager&) { HideProgress(); };
    dataManager_.OnPatientRemoved = [this](TPatient& record) { PatientRemoved(record); };
}

// EndUpdate runs on both the normal and the throwing path, so an exception never leaves the list
// stuck in update mode. The count is refreshed only after a normal return, because PatientAdded
// skips counting while the list is updating.
bool TMainController::WithListUpdate(const std::function<bool()>& work) {
    list_.BeginUpdate();
    bool result = false;
    try {
        result = work();
    } catch (...) {
        list_.EndUpdate();
        throw;
    }
    list_.EndUpdate();
    UpdateRecordCount();
    return result;
}

// --- Event log -----------------------------------------------------------

void TMainController::LogEvent(std::string_view message, int kind) {
    log_.Add(message, kind);
    view_.EventLogChanged(log_);
}

void TMainController::Report(TerminalEvent event, std::uint32_t code, std::string_view name) {
    // The terminal's name comes as UTF-8 and is converted to Windows-1252, the encoding of the
    // event lines.
    LogEvent(TerminalEventMessage(event, code, Utf8ToWindows1252Lossy(name)),
             TerminalEventKind(event));
}

void TMainController::ProcessPendingEvents() {
    view_.ProcessEvents(std::chrono::milliseconds(0));
}

void TMainController::AcceptImportedRecord(std::unique_ptr<TPatient> record, bool isNew) {
    if (!record)
        return;
    // Terminal records are accepted quietly: no selection of an earlier read,
    // no message, no save outcome, no scrolling or bringing to front.
    if (settings_.ReadOncePerQuarter && AlreadyReadThisQuarter(*record))
        return;
    if (settings_.ExportActive)
        SaveRecord(*record);
    // The store takes the pointer by reference, as in StoreCardRecord.
    dataManager_.AddPatient(record, isNew);
}

// --- Timer -----------------------------------------------------------------

void TMainController::EventTimerTimer() {
    ++tickCounter_;
    // timerEnabled_ stays false for the length of a tick. A tick that comes while this one lets
    // window messages run (for example, progress repaints during the load) returns here instead of
    // re-entering.
    if (!timerEnabled_)
        return;
    timerEnabled_ = false;
    try {
        const bool trayCheckDue = tickCounter_ > kTrayCheckTicks;
        if (trayCheckDue)
            tickCounter_ = 0;
        view_.TimerTick(trayCheckDue);
        // Only one branch runs per tick. The first tick loads, the next starts reader monitoring,
        // and each later tick polls terminals while import is on.
        if (initialLoadPending_) {
            initialLoadPending_ = false;
            LogEvent(WithName(TextId::msgReadingFiles,
                              Utf8ToWindows1252Lossy(dataManager_.ExportFolder())));
            WithListUpdate([this] { return dataManager_.Reload(true); });
            // The end of a load chooses a row once the rows are sorted.
            SelectFirstRowIfNone();
            if (services_.terminals)
                services_.terminals->UpdateTerminalList();
            readerRefreshPending_ = true;
            terminalPollPending_ = true;
        } else if (readerRefreshPending_) {
            readerRefreshPending_ = false;
            pcsc_.StartMonitoring();
        } else if (terminalPollPending_ && settings_.ImportFromNavira500X) {
            terminalPollPending_ = false;
            if (services_.terminals)
                services_.terminals->PollTerminals();
            // Set again, so polling repeats on every tick. With import off the flag stays set, and
            // polling resumes once import is turned on.
            terminalPollPending_ = true;
        }
        // Checked on every tick, independent of the chain above. The work's true result only
        // satisfies WithListUpdate's signature.
        if (folderChanged_) {
            folderChanged_ = false;
            WithListUpdate([this] {
                dataManager_.SyncWithFolder();
                return true;
            });
        }
    } catch (...) {
        // The timer goes on whatever failed in this tick.
    }
    // After SetReallyClosing, every later tick only advances the counter.
    if (!reallyClosing_)
        timerEnabled_ = true;
}

// --- Card reads --------------------------------------------------------------

void TMainController::CardToRead(CardKind kind, TReaderObject& reader) {
    const std::string name = reader.Name(); // the reader may go while we read
    switch (kind) {
    case CardKind::EGK:
        // Every reader path returns null when the card gave no record, and nothing is then
        // accepted.
        if (auto record = reading_.ReadEGKCard(name))
            AcceptCardRecord(std::move(record), CardPath::EGK);
        break;
    case CardKind::KVKByCommands:
        if (auto record = reading_.ReadKVKCard(name))
            AcceptCardRecord(std::move(record), CardPath::KVKByCommands);
        break;
    case CardKind::KVKMemoryCard:
        if (services_.memoryCards)
            if (auto record = services_.memoryCards->ReadKVKMemoryCard(name))
                AcceptCardRecord(std::move(record), CardPath::KVKMemoryCard);
        break;
    // No reader or an unrecognised memory card leads to no read.
    case CardKind::None:
    case CardKind::UnknownMemoryCard:
        break;
    }
}

bool TMainController::SaveRecord(TPatient& record) {
    // Chooses the store's writer by the record's dynamic type: an EGK record goes to SaveEGK, any
    // other record to SaveKVK.
    if (auto* egk = dynamic_cast<TEGKPatient*>(&record))
        return dataManager_.SaveEGK(egk);
    return dataManager_.SaveKVK(dynamic_cast<TKVKPatient*>(&record));
}

void TMainController::AcceptCardRecord(std::unique_ptr<TPatient> record, CardPath path) {
    if (!record)
        return;
    if (settings_.ReadOncePerQuarter && AlreadyReadThisQuarter(*record)) {
        // The earlier read is shown as if the card had been read now.
        SelectRecordOf(*record);
        // Only the EGK path logs the notice. A KVK read that is already known just selects its
        // row.
        if (path == CardPath::EGK)
            LogEvent(Text(TextId::msgReadThisQuarter));
    } else {
        StoreCardRecord(std::move(record), path);
    }
    // Runs for new and repeated reads alike, so the shown row is always visible after a card read.
    view_.ScrollSelectedIntoView();
    if (settings_.AutoRestoreForm)
        view_.BringToFront();
}

void TMainController::StoreCardRecord(std::unique_ptr<TPatient> record, CardPath path) {
    if (settings_.ExportActive) {
        const bool saved = SaveRecord(*record);
        // KVKByCommands logs no save outcome. An EGK that saved logs msgEgkSaved with the folder;
        // a memory-card KVK that failed logs msgKvkSaveError.
        if (path != CardPath::KVKByCommands) {
            const bool egk = path == CardPath::EGK;
            if (saved)
                LogEvent(WithName(egk ? TextId::msgEgkSaved : TextId::msgKvkSaved,
                                  Utf8ToWindows1252Lossy(dataManager_.ExportFolder())));
            else
                LogEvent(Text(egk ? TextId::msgEgkSaveError : TextId::msgKvkSaveError));
        }
    }
    // isNew is true, so PatientAdded selects the new row if it is shown.
    dataManager_.AddPatient(record, true); // a refused record is freed here
}

bool TMainController::AlreadyReadThisQuarter(const TPatient& record) const {
    // Compares only with the list's rows, not the store's records. Rows with no data are skipped.
    for (int i = 0; i < list_.Count(); ++i) {
        const TPatient* row = list_.Items(i)->Data();
        if (row && record.IsSamePerson(*row) &&
            SameQuarter(record.GetReadDate(), row->GetReadDate()))
            return true;
    }
    return false;
}

void TMainController::SelectRecordOf(const TPatient& record) {
    // Selects the first matching row in the list's current sort order, whatever its quarter.
    for (int i = 0; i < list_.Count(); ++i) {
        const TPatient* row = list_.Items(i)->Data();
        if (row && record.IsSamePerson(*row)) {
            list_.SetItemIndex(i);
            return;
        }
    }
}

// --- The list and the store's events ----------------------------------------

TDateTime TMainController::Today() const {
    return services_.clock.Now();
}

bool TMainController::ShownInList(const TPatient& record) const {
    // With the filter off every record is shown. With it on, only records read in the clock's
    // current quarter are shown.
    return !settings_.ShowCurrentQuarterOnly || SameQuarter(record.GetReadDate(), Today());
}

std::string TMainController::RecordCountText() const {
    // The store's own count, then the number of rows, for example "<store count>,  <label>: 12".
    return dataManager_.CountText() + ",  " + std::string(Text(TextId::lblThereofShown)) + ": " +
           std::to_string(list_.Count());
}

void TMainController::UpdateRecordCount() {
    view_.RecordCountChanged(RecordCountText());
}

void TMainController::ItemSelected(TListViewItem* item) {
    // Delete is enabled exactly when a row is selected, and the detail page follows the selection.
    deleteEnabled_ = item != nullptr;
    view_.SetDeleteEnabled(deleteEnabled_);
    view_.ShowRecord(item ? item->Data() : nullptr);
}

std::chrono::milliseconds TMainController::ProgressStepDelay(int fileCount) {
    // 500 ms spread over the files, so that a handful of files shows the
    // panel long enough to be seen; nothing at all from 501 files on, so a
    // large folder loads at full speed.
    return std::chrono::milliseconds(fileCount > 0 ? 500 / fileCount : 0);
}

void TMainController::ShowProgress(int count) {
    // With no files, progressShown_ stays false, so StepProgress and HideProgress leave the panel
    // alone.
    if (count <= 0)
        return;
    progressShown_ = true;
    progressMaximum_ = count;
    progressPosition_ = 0;
    progressStart_ = SteadyClock::now();
    lastEventsProcessed_ = progressStart_;
    progressStepDelay_ = ProgressStepDelay(count);
    view_.ShowProgress(count);
    // One pass of window messages, so the panel appears before the first file loads.
    view_.ProcessEvents(std::chrono::milliseconds(0));
}

void TMainController::StepProgress() {
    if (!progressShown_)
        return;
    // The position never passes the maximum, even if more files report than were announced.
    if (progressPosition_ < progressMaximum_)
        ++progressPosition_;
    const auto now = SteadyClock::now();
    // With a delay, every file repaints and then waits. Without one, repaints come at most every
    // 50 ms: 1000 files at 1 ms each give about 20 repaints.
    if (progressStepDelay_.count() > 0) {
        view_.SetProgress(progressPosition_);
        view_.ProcessEvents(progressStepDelay_);
        lastEventsProcessed_ = SteadyClock::now();
    } else if (now - lastEventsProcessed_ >= kProgressRepaintInterval) {
        view_.SetProgress(progressPosition_);
        view_.ProcessEvents(std::chrono::milliseconds(0));
        lastEventsProcessed_ = now;
    }
}

void TMainController::HideProgress() {
    if (progressShown_) {
        view_.SetProgress(progressPosition_);
        const auto shown = SteadyClock::now() - progressStart_;
        // For example, a panel shown for 200 ms waits 300 ms more before it hides.
        if (shown < kMinProgressTime)
            view_.ProcessEvents(
                std::chrono::duration_cast<std::chrono::milliseconds>(kMinProgressTime - shown));
        progressShown_ = false;
        view_.HideProgress();
    }
    // Inside the load's update bracket the rows are not sorted yet; the
    // first row is chosen once they are.
    if (!list_.Updating())
        SelectFirstRowIfNone();
}

void TMainController::SelectFirstRowIfNone() {
    // An existing selection is kept.
    if (list_.Count() > 0 && list_.ItemIndex() < 0)
        list_.SetItemIndex(0);
}

void TMainController::ListCleared() {
    list_.Clear();
    view_.ShowRecord(nullptr);
    UpdateRecordCount();
}

void TMainController::PatientAdded(TPatient& record, bool isNew) {
    // A record outside the filter gets no row but stays in the store, and the store's count text
    // still includes it.
    if (ShownInList(record)) {
        AddPatientRow(list_, record);
        // Sorted before the lookup, because the new row's index depends on the sort.
        list_.Resort();
        if (isNew) {
            const int index = list_.IndexOfData(&record);
            if (index >= 0 && list_.Items(index)->Visible())
                list_.SetItemIndex(index);
        }
    }
    // A reload brackets its records with an update and counts once at its end.
    if (!list_.Updating())
        UpdateRecordCount();
}

void TMainController::PatientRemoved(TPatient& record) {
    // A record with no row (hidden by the filter) deletes nothing, but the delete state and the
    // count are still refreshed.
    const int index = list_.IndexOfData(&record);
    if (index >= 0)
        list_.DeleteItem(index);
    deleteEnabled_ = list_.ItemIndex() >= 0;
    view_.SetDeleteEnabled(deleteEnabled_);
    UpdateRecordCount();
}

void TMainController::DeleteSelectedRecord() {
    TListViewItem* selected = list_.Selected();
    // Both the row and the delete state are checked before the question is asked.
    if (!selected || !deleteEnabled_)
        return;
    if (!view_.ConfirmDeleteRecord())
        return;
    // The question may have let other events run: look the row up again.
    selected = list_.Selected();
    if (!selected)
        return;
    // No row is deleted here; rows go only through the store's removal event, handled in
    // PatientRemoved.
    if (!dataManager_.DeletePatient(selected->Data()))
        view_.ReportDeleteFailed();
}

} // namespace orvena
