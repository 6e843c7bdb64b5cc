#pragma once

#include "decode/date_time.h"
#include "records/kvk_patient.h"
#include "terminal/mobile_terminals.h"
#include "terminal/pcsc_session.h"
#include "terminal/terminal_events.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvena {

// Reads a KVK that a reader reports as a mute card through the maker's
// memory-card library: binds the library, powers the card, reads its memory,
// releases card and library, then takes the data template out of the image.
// Every failure is reported to the sink with the reader's name. Main thread.
class TMCardKVKReading final : public TMemoryCardReading {
public:
    // The memory-card read, as the library is asked for it.
    static constexpr std::uint32_t kConnectMode = 0;
    static constexpr std::uint8_t kMemoryZone = 0;
    static constexpr std::uint32_t kMemorySize = 256;
    static constexpr std::uint32_t kDisposition = 2;

    // `session` gives the main PC/SC context at the time of each read.
    TMCardKVKReading(const TPCSCSession& session, TerminalEventSink& events, const Clock& clock);

    // A decoded record named ":card:", or null; "KVK found in" is reported
    // once the template was found, before it is decoded.
    std::unique_ptr<TKVKPatient> ReadKVKMemoryCard(const std::string& readerName) override;

private:
    // The card's memory image, at most kMemorySize bytes; false after a
    // reported failure.
    bool ReadMemoryImage(const std::string& readerName, ByteString& image);

    const TPCSCSession& session_;
    TerminalEventSink& events_;
    const Clock& clock_;
};

} // namespace orvena
