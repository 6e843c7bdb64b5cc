/*
 * Keeps the list of mobile terminals in step with the ports found and imports card records from
 * one terminal at a time. PollTerminals takes the first terminal with an import pending and runs
 * it through ImportRun until no card is left, a record fails or a stop occurs. Proceed lets the
 * host handle events between steps and latches a stop once the host closes or the running terminal
 * is removed.
 */
#include "terminal/mobile_import.h"

#include "terminal/ctapi_record_import.h"

#include <algorithm>
#include <utility>

namespace orvena {
namespace {

using Terminal = TCTAPIReaderObject;

bool PinOutstanding(std::uint16_t status) {
    return status == Terminal::kPinOutstanding || status == Terminal::kPinOutstandingAlt;
}

// Only the upper twelve bits are compared; the low four are reported as the event's value in
// ReportFinalMessage.
bool IsWrongPin(std::uint16_t status) {
    return (status & 0xFFF0) == Terminal::kWrongPin;
}

} // namespace

TMobileTerminalImport::TMobileTerminalImport(TTerminalHost& host, const Clock& clock,
                                             PortLister findPorts)
    : host_(host), clock_(clock), findPorts_(std::move(findPorts)), loadResult_(binding_.Load()) {}

TMobileTerminalImport::~TMobileTerminalImport() {
    // The terminals close through the binding, so they go first.
    terminals_.clear();
    running_.reset();
}

void TMobileTerminalImport::UpdateTerminalList() {
    // With no lister, or when the device list could not be taken, the known terminals stay as they
    // are.
    if (!findPorts_)
        return;
    const std::optional<std::vector<std::string>> ports = findPorts_();
    if (!ports)
        return;

    for (std::size_t i = 0; i < ports->size(); ++i) {
        const std::string& port = (*ports)[i];
        const bool known =
            std::any_of(terminals_.begin(), terminals_.end(),
                        [&](const auto& terminal) { return terminal->Name() == port; });
        if (known)
            continue;
        // The port's place in this listing becomes the terminal's number, e.g. the third port
        // gives 2.
        terminals_.push_back(
            std::make_shared<TCTAPIReaderObject>(static_cast<std::uint16_t>(i), &binding_, port));
        host_.Report(TerminalEvent::MobileFound, 0, port);
        if (!host_.ImportEnabled())
            host_.Report(TerminalEvent::MobileImportDisabled, 0, {});
    }

    // Walking backwards means erasing index i leaves the indices still to visit unchanged.
    for (std::size_t i = terminals_.size(); i-- > 0;) {
        const std::shared_ptr<TCTAPIReaderObject> terminal = terminals_[i];
        if (std::find(ports->begin(), ports->end(), terminal->Name()) != ports->end())
            continue;
        host_.Report(TerminalEvent::MobileRemoved, 0, terminal->Name());
        // A terminal in the middle of its run goes when the run has ended.
        if (terminal == running_)
            runDetached_ = true;
        terminals_.erase(terminals_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TMobileTerminalImport::PollTerminals() {
    // running_ stays set for the whole run, so a call made during it returns here at once.
    if (running_ || host_.Closing())
        return;
    const auto pending =
        std::find_if(terminals_.begin(), terminals_.end(),
                     [](const auto& terminal) { return terminal->ImportPending(); });
    if (pending == terminals_.end())
        return;
    running_ = *pending;
    runDetached_ = false;
    runStopped_ = false;
    // The local reference keeps the object for the whole run, whatever the
    // list does meanwhile.
    const std::shared_ptr<TCTAPIReaderObject> terminal = running_;
    ImportRun(*terminal);
    running_.reset();
}

bool TMobileTerminalImport::Proceed() {
    // Once a stop is latched, no further events are processed for the rest of the run.
    if (!runStopped_) {
        host_.ProcessPendingEvents();
        runStopped_ = host_.Closing() || runDetached_;
    }
    return !runStopped_;
}

void TMobileTerminalImport::ImportRun(TCTAPIReaderObject& terminal) {
    if (!terminal.ImportPending())
        return;
    const std::string& port = terminal.Name();
    host_.Report(TerminalEvent::MobileTransfer, 0, port);
    // Init and reset failures are reported, but the run carries on.
    if (terminal.Init() != 0)
        host_.Report(TerminalEvent::MobileInitFailed, 0, port);
    if (terminal.ResetCT() != Terminal::kResetDone)
        host_.Report(TerminalEvent::MobileResetFailed, 0, port);

    int kind = terminal.RequestICC();
    Proceed();
    if (kind == Terminal::kNoCard)
        host_.Report(TerminalEvent::MobileNoRecords, 0, port);

    // Proceed is handed to the record import as its check on whether the run may go on.
    TCTAPIRecordImport records(terminal, host_, clock_, [this] { return Proceed(); });
    std::uint16_t lastStatus = 0;
    int kvkCount = 0;
    int egkCount = 0;
    bool pinReported = false;
    while (kind != Terminal::kNoCard && !runStopped_) {
        std::uint16_t status;
        if (kind == Terminal::kMemoryCardRecord)
            status = records.ImportKVKRecord();
        else if (kind == Terminal::kProcessorCardRecord)
            status = records.ImportEGKRecord();
        else
            break;
        lastStatus = status;
        // A pin prompt is reported once per stretch of outstanding answers; a record read resets
        // this, so a later prompt is reported again.
        if (PinOutstanding(status)) {
            if (!pinReported)
                host_.Report(TerminalEvent::MobilePinRequired, 0, port);
            pinReported = true;
        } else if ((status & 0xFFFE) != Terminal::kSuccess) {
            break;
        } else {
            ++(kind == Terminal::kMemoryCardRecord ? kvkCount : egkCount);
            pinReported = false;
        }
        if (runStopped_)
            break;
        kind = terminal.RequestICC();
        Proceed();
    }
    const bool pinCancelled = lastStatus == Terminal::kPinCancelled;

    // A terminal that went away takes no more commands.
    if (!runDetached_)
        terminal.ResetCT();
    // The import stays pending only when the run ended on kPinOutstanding, so a later poll retries
    // it; the alternative code clears it.
    terminal.SetImportPending(lastStatus == Terminal::kPinOutstanding && !pinCancelled);
    ReportFinalMessage(terminal, pinCancelled, kvkCount + egkCount, lastStatus);
    terminal.Close();
}

// At most one closing message is reported: a cancel outranks any count, and a wrong pin is told
// only when no record was read. For example, three records report MobileRecordsRead with 3.
void TMobileTerminalImport::ReportFinalMessage(const TCTAPIReaderObject& terminal,
                                               bool pinCancelled, int recordCount,
                                               std::uint16_t lastStatus) {
    const std::string& port = terminal.Name();
    if (pinCancelled)
        host_.Report(TerminalEvent::MobilePinCancelled, 0, port);
    else if (recordCount > 1)
        host_.Report(TerminalEvent::MobileRecordsRead, static_cast<std::uint32_t>(recordCount),
                     port);
    else if (recordCount == 1)
        host_.Report(TerminalEvent::MobileOneRecordRead, 0, port);
    else if (IsWrongPin(lastStatus))
        host_.Report(TerminalEvent::MobileWrongPin, lastStatus & 0x0Fu, port);
}

} // namespace orvena
