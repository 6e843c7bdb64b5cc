#pragma once

#include "decode/card_transmit.h"
#include "decode/date_time.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "terminal/pcsc_session.h"
#include "terminal/terminal_events.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orvena {

// The read sequences for a card that answers commands: connect, read through
// the decoders, release the card in every case, and hand the record back.
// What happens to the record (quarter rule, file, list) is the caller's.
class CardReading {
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // A failed eGK document read is tried once more after this pause.
    static constexpr std::chrono::milliseconds kRetryPause{200};

    CardReading(TPCSCSession& session, TerminalEventSink& events, const Clock& clock,
                Pause pause = {});

    // Null when nothing is to be stored; every failure has been reported.
    std::unique_ptr<TEGKPatient> ReadEGKCard(const std::string& readerName);
    std::unique_ptr<TKVKPatient> ReadKVKCard(const std::string& readerName);

    // Forwards a command to the reader's connection; 10 without a reader.
    static TTransmitCallback TransmitCallback();

private:
    // Connects shared and opens a transaction; a failure is reported and the
    // read goes on (its commands then fail and the card counts as invalid).
    void Connect(TReaderObject& reader);
    void Release(TReaderObject& reader);

    TPCSCSession& session_;
    TerminalEventSink& events_;
    const Clock& clock_;
    Pause pause_;
};

} // namespace orvena
