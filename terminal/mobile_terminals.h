#pragma once

#include "records/kvk_patient.h"
#include "terminal/terminal_events.h"

#include <memory>
#include <string>

namespace orvena {

// The mobile terminal side as the controller drives it: the terminal list
// from the serial ports that carry one, and one import run per poll.
class TMobileTerminals {
public:
    virtual ~TMobileTerminals() = default;
    // Finds the terminal ports and brings the terminal list in line.
    virtual void UpdateTerminalList() = 0;
    // One import run for the first terminal whose import is pending.
    virtual void PollTerminals() = 0;
};

// Reads a KVK that a reader reports as a mute memory card.
class TMemoryCardReading {
public:
    virtual ~TMemoryCardReading() = default;
    // Null when the card gave no record; failures are logged by the reader.
    virtual std::unique_ptr<TKVKPatient> ReadKVKMemoryCard(const std::string& readerName) = 0;
};

// What the mobile-terminal import and the memory-card read need from the
// main controller: its event log (through the sink), its rules for records
// that a terminal delivers, and a chance for the window to stay responsive.
class TTerminalHost : public TerminalEventSink {
public:
    // A record imported from a mobile terminal, accepted by the terminal
    // rules: the once-per-quarter test without a message, the file, the list
    // (selected only with `isNew`).
    virtual void AcceptImportedRecord(std::unique_ptr<TPatient> record, bool isNew) = 0;
    // Lets pending window messages run between terminal commands; card
    // hand-overs and a close may run in here.
    virtual void ProcessPendingEvents() = 0;
    // The import setting, read afresh at every use.
    virtual bool ImportEnabled() const = 0;
    // The program is closing: a running import stops between commands.
    virtual bool Closing() const = 0;
    // Where records that cannot be decoded are kept, in an "unreadable/"
    // subfolder: the export folder (ends with "/") while export is on; empty
    // while it is off, and they go to the temporary folder instead.
    virtual std::string DumpFolder() const = 0;
};

} // namespace orvena
