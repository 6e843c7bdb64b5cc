/*
 * Runs the eGK and KVK card reads over a PC/SC session. Each read finds the reader by name,
 * connects in shared mode and opens a transaction, then drives the card decoder through a transmit
 * callback. It releases the reader and builds a record named kCardFileName whose read time comes
 * from the clock. Each outcome is reported to the event sink. The retry pause can be supplied by
 * the caller and otherwise sleeps the calling thread.
 */
#include "terminal/card_reading.h"

#include "decode/egk_card.h"
#include "decode/kvk_card.h"
#include "records/record_text.h"

#include <array>
#include <thread>

namespace orvena {
namespace {

// The code the transmit callback returns when it is given no reader.
constexpr std::uint32_t kNoReader = 10;

} // namespace

CardReading::CardReading(TPCSCSession& session, TerminalEventSink& events, const Clock& clock,
                         Pause pause)
    : session_(session), events_(events), clock_(clock), pause_(std::move(pause)) {
    // An empty Pause is replaced by a real sleep, so `pause_` can always be called.
    if (!pause_)
        pause_ = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
}

TTransmitCallback CardReading::TransmitCallback() {
    // The lambda captures nothing, so each card object gets its own copy that depends only on the
    // reader it is handed.
    return [](TReaderObject* reader, std::uint16_t commandLength, const std::uint8_t* command,
              std::uint32_t& responseLength, std::uint8_t* response) -> std::uint32_t {
        if (!reader)
            return kNoReader;
        // The reader's transmit result is turned into a PC/SC code, with the response length
        // passed through by reference.
        return PCSCCode(reader->Transmit(command, commandLength, response, responseLength));
    };
}

void CardReading::Connect(TReaderObject& reader) {
    const LONG result = reader.Connect(session_.MainContext(), pcsc::kShareShared);
    if (result != 0) {
        events_.Report(TerminalEvent::CardConnectFailed, PCSCCode(result), reader.Name());
        return;
    }
    // Keeps another program's commands from moving the card's file pointer
    // between our chunk reads.
    reader.BeginTransaction();
}

void CardReading::Release(TReaderObject& reader) {
    // The transaction is ended before the card is disconnected, which reverses the order Connect
    // used.
    reader.EndTransaction();
    reader.Disconnect();
}

std::unique_ptr<TEGKPatient> CardReading::ReadEGKCard(const std::string& readerName) {
    // Reported before the reader lookup. An unknown reader name then returns null with no further
    // event.
    events_.Report(TerminalEvent::ProcessorCardFound, 0, readerName);
    TReaderObject* reader = session_.FindReader(readerName);
    if (!reader)
        return nullptr;
    Connect(*reader);

    // Holds the flattened personal, insurance and protected documents, in the order of kDocuments.
    ByteString texts[3];
    {
        // The card object lives only in this block, so on the success path it is gone before
        // Release.
        TeGKCard card(reader);
        card.OnTransmit = TransmitCallback();
        if (!card.SelectApplication()) {
            events_.Report(TerminalEvent::InvalidCard, 0, readerName);
            Release(*reader);
            return nullptr;
        }
        constexpr std::array<std::pair<int, TerminalEvent>, 3> kDocuments = {{
            {TeGKCard::kPersonalData, TerminalEvent::PersonalDataReadError},
            {TeGKCard::kInsuranceData, TerminalEvent::InsuranceDataReadError},
            {TeGKCard::kProtectedData, TerminalEvent::ProtectedDataReadError},
        }};
        for (std::size_t i = 0; i < kDocuments.size(); ++i) {
            ByteString text;
            std::uint16_t statusWord = 0;
            // Each document gets one retry after `pause_(kRetryPause)`. A second failure reports
            // that document's own error event and releases the reader.
            std::uint32_t result = card.ReadDocument(kDocuments[i].first, text, statusWord);
            if (result != TeGKCard::kOk) {
                pause_(kRetryPause);
                result = card.ReadDocument(kDocuments[i].first, text, statusWord);
            }
            if (result != TeGKCard::kOk) {
                events_.Report(kDocuments[i].second, 0, readerName);
                Release(*reader);
                return nullptr;
            }
            // Each document is flattened to one line with every line trimmed, as SetXmlData
            // receives it.
            texts[i] = JoinTrimmedLines(text);
        }
    }
    Release(*reader);

    // Only the personal and insurance documents must be non-empty; the protected one may be empty.
    // This return reports no event.
    if (texts[0].empty() || texts[1].empty())
        return nullptr;
    auto record = std::make_unique<TEGKPatient>(kCardFileName, clock_);
    // The read time is the clock's current time, taken after the reader has been released.
    if (!record->SetXmlData(texts[0], texts[1], texts[2], clock_.Now())) {
        events_.Report(TerminalEvent::InvalidCard, 0, readerName);
        return nullptr;
    }
    events_.Report(TerminalEvent::EGKFound, 0, readerName);
    return record;
}

// Unlike the eGK read, this one reports no ProcessorCardFound event.
std::unique_ptr<TKVKPatient> CardReading::ReadKVKCard(const std::string& readerName) {
    TReaderObject* reader = session_.FindReader(readerName);
    if (!reader)
        return nullptr;
    Connect(*reader);

    std::unique_ptr<TKVKPatient> record;
    {
        TKVKCard card(reader);
        card.OnTransmit = TransmitCallback();
        // ReadKVK writes into this 256-byte buffer and gives the number of bytes read in `length`.
        std::array<std::uint8_t, 256> buffer{};
        std::size_t length = 0;
        if (!card.SelectKVK()) {
            events_.Report(TerminalEvent::InvalidCard, 0, readerName);
        } else if (!card.ReadKVK(buffer.data(), length)) {
            events_.Report(TerminalEvent::KVKReadError, 0, readerName);
        } else {
            record = std::make_unique<TKVKPatient>(kCardFileName, clock_);
            // The view covers only the `length` bytes read, not the whole buffer.
            const ByteView bytes(reinterpret_cast<const char*>(buffer.data()), length);
            if (record->LoadFromCardData(bytes)) {
                events_.Report(TerminalEvent::KVKFound, 0, readerName);
            } else {
                events_.Report(TerminalEvent::InvalidCard, 0, readerName);
                // A decode failure drops the record, so null is returned after InvalidCard.
                record.reset();
            }
        }
    }
    // Every path after a found reader ends here, so the reader is released whether the read
    // succeeded or not.
    Release(*reader);
    return record;
}

} // namespace orvena
