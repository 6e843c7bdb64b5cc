#pragma once

#include "records/patient.h"

#include <chrono>
#include <string>

namespace orvena {

class TEventLog;

// What the controller asks of the main window. The window implements it with
// widgets; the tests with a recording fake.
class TMainView {
public:
    virtual ~TMainView() = default;

    // A line was added to the event log: refresh the status bar's rows.
    virtual void EventLogChanged(const TEventLog& log) = 0;
    virtual void RecordCountChanged(const std::string& text) = 0;
    // The detail pages: the record's page, or the empty page for nullptr.
    virtual void ShowRecord(const TPatient* record) = 0;
    virtual void SetDeleteEnabled(bool enabled) = 0;

    // The progress panel of a reload: shown with its maximum, advanced,
    // hidden; the window is disabled while it shows.
    virtual void ShowProgress(int maximum) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void HideProgress() = 0;
    // Lets pending window messages run for this long (0: just once).
    virtual void ProcessEvents(std::chrono::milliseconds duration) = 0;

    // The delete question; true for yes.
    virtual bool ConfirmDeleteRecord() = 0;
    // The record's file stayed in the folder: tell the user.
    virtual void ReportDeleteFailed() = 0;

    // Scrolls the list so that its selected row is visible.
    virtual void ScrollSelectedIntoView() = 0;
    virtual void BringToFront() = 0;

    // Called on every timer tick before any other work, with whether the
    // tray check is due (every eleventh tick); the tray's own rules live in
    // the window.
    virtual void TimerTick(bool trayCheckDue) { (void)trayCheckDue; }
};

} // namespace orvena
