#pragma once

#include "decode/date_time.h"
#include "terminal/ctapi.h"
#include "terminal/mobile_terminals.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvena {

// The attached Navira500 terminals and their import: the CT-API binding
// (bound at construction), the terminal list kept in line with the ports
// that carry one, and one import run per poll. Every record a run fetches
// goes to the host, which also hears every event. Main thread only.
//
// A run lets pending events run between its commands. Whatever happens in
// there is safe: a card hand-over may add records to the store (the run holds
// nothing of it), a port update may drop the running terminal (the run ends
// at its next step and the object goes afterwards), and a close ends the run
// at its next step once the record in hand is delivered. The object itself
// must not be destroyed while PollTerminals runs.
class TMobileTerminalImport final : public TMobileTerminals {
public:
    // The ports that carry a terminal, in the system's order; none when the
    // device list could not be taken (the terminal list then stays).
    using PortLister = std::function<std::optional<std::vector<std::string>>()>;

    TMobileTerminalImport(TTerminalHost& host, const Clock& clock, PortLister findPorts);
    ~TMobileTerminalImport() override;
    TMobileTerminalImport(const TMobileTerminalImport&) = delete;
    TMobileTerminalImport& operator=(const TMobileTerminalImport&) = delete;

    void UpdateTerminalList() override;
    // Imports from the first terminal whose import is pending; nothing while
    // a run is already going on.
    void PollTerminals() override;

    // What binding the library gave (TCTAPI::kLoaded ...).
    int LoadResult() const { return loadResult_; }
    std::size_t TerminalCount() const { return terminals_.size(); }
    const TCTAPIReaderObject& Terminal(std::size_t index) const { return *terminals_[index]; }
    bool Running() const { return running_ != nullptr; }

private:
    void ImportRun(TCTAPIReaderObject& terminal);
    // Lets pending events run; false once the run has to stop.
    bool Proceed();
    void ReportFinalMessage(const TCTAPIReaderObject& terminal, bool pinCancelled, int recordCount,
                            std::uint16_t lastStatus);

    TTerminalHost& host_;
    const Clock& clock_;
    PortLister findPorts_;
    // Declared before the terminals: they close through it when they go.
    TCTAPI binding_;
    int loadResult_;
    std::vector<std::shared_ptr<TCTAPIReaderObject>> terminals_;
    // The terminal of the run in progress; kept alive even when its port
    // vanishes meanwhile.
    std::shared_ptr<TCTAPIReaderObject> running_;
    bool runDetached_ = false;
    bool runStopped_ = false;
};

} // namespace orvena
