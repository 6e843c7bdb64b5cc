#pragma once

#include "records/kvk_patient.h"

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

} // namespace orvena
