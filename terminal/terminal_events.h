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
    // Memory cards (the reader's name)
    MemoryCardNotInitialised, // name
    MemoryCardInitFailed,     // code, name
    MemoryCardConnectFailed,  // code, name
    MemoryCardReadFailed,     // code, name
    // Mobile terminals (the port's name; counts travel as the code)
    MobileFound,            // port
    MobileImportDisabled,   // the highlighted notice
    MobileRemoved,          // port
    MobileTransfer,         // port
    MobileInitFailed,       // port
    MobileResetFailed,      // port
    MobileNoRecords,        // port
    MobilePinRequired,      // port
    MobilePinCancelled,     // port
    MobileRecordsRead,      // code = number of records, port
    MobileOneRecordRead,    // port
    MobileWrongPin,         // code = attempts left, port
    MobileRecordUnreadable, // name = the file the raw record was kept in
};

class TerminalEventSink {
public:
    virtual ~TerminalEventSink() = default;
    // `code` is a result code (or a count) where the event carries one, else
    // 0; `name` is the reader's or port's name where the event carries one.
    virtual void Report(TerminalEvent event, std::uint32_t code, std::string_view name) = 0;
};

} // namespace orvena
