#pragma once

#include <cstdint>
#include <string_view>

namespace orvena {

// What the card terminal side has to report. The program turns each into its
// catalogue text; this side holds no texts.
enum class TerminalEvent {
    PCSCConnectionEstablished,   // "PC/SC connection established"
    EstablishContextFailed,      // code
    ListReadersFailed,           // code
    PCSCConnectionLost,          //
    PCSCConnectionReestablished, //
    ReaderFound,                 // name
    ReaderRemoved,               // name
    NoReaders,                   //
    ProcessorCardFound,          // name
    CardConnectFailed,           // code, name
    InvalidCard,                 // name
    PersonalDataReadError,       // name
    InsuranceDataReadError,      // name
    ProtectedDataReadError,      // name
    KVKReadError,                // name
    EGKFound,                    // name
    KVKFound,                    // name
};

class TerminalEventSink {
public:
    virtual ~TerminalEventSink() = default;
    // `code` is a PC/SC result where the event carries one, else 0; `name`
    // is the reader's name where the event carries one, else empty.
    virtual void Report(TerminalEvent event, std::uint32_t code, std::string_view name) = 0;
};

} // namespace orvena
