/*
 * Test double for TMainView that records what the controller asks of the window instead of drawing
 * anything: setters keep their last argument, one-off actions increment a counter, and
 * ProcessEvents logs each requested duration and can run a test hook. ConfirmDeleteRecord counts
 * each question and answers with answerYes.
 */
#pragma once

#include "app/controller/event_log.h"
#include "app/controller/main_view.h"

#include <chrono>
#include <string>
#include <vector>

namespace orvena::test {

// Records what the controller asks of the window.
class FakeMainView : public TMainView {
public:
    void EventLogChanged(const TEventLog&) override {}
    void RecordCountChanged(const std::string& text) override { recordCount = text; }
    // Keeps only the pointer, so a test sees which record the controller last passed, or null.
    void ShowRecord(const TPatient* record) override { shown = record; }
    void SetDeleteEnabled(bool enabled) override { deleteEnabled = enabled; }
    void ShowProgress(int maximum) override {
        progressMaximum = maximum;
        ++progressShown;
    }
    void SetProgress(int position) override { progressPosition = position; }
    void HideProgress() override { ++progressHidden; }
    // Runs the hook on every wait, so a test can change state in the middle of a controller loop
    // that yields to the window.
    void ProcessEvents(std::chrono::milliseconds duration) override {
        waits.push_back(duration);
        if (onProcessEvents)
            onProcessEvents();
    }
    bool ConfirmDeleteRecord() override {
        ++questions;
        return answerYes;
    }
    void ReportDeleteFailed() override { ++deleteFailures; }
    void ScrollSelectedIntoView() override { ++scrolls; }
    void BringToFront() override { ++broughtToFront; }

    std::string recordCount;
    const TPatient* shown = nullptr;
    bool deleteEnabled = false;
    int progressShown = 0;
    int progressHidden = 0;
    int progressMaximum = 0;
    int progressPosition = 0;
    std::vector<std::chrono::milliseconds> waits;
    std::function<void()> onProcessEvents;
    bool answerYes = true;
    int questions = 0;
    int deleteFailures = 0;
    int scrolls = 0;
    int broughtToFront = 0;
};

} // namespace orvena::test
