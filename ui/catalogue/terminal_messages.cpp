/*
 * Turns a card terminal event, with its result code and reader or port name, into one event-log
 * line and a colour value. Each event maps to one catalogue text and one builder from messages.h:
 * plain text, text and name, text and colon name, text and code, or code with "for" and the name.
 * The code argument is read only by events that report an error code, a record count or the
 * attempts left. The plain-text events ignore the name.
 */
#include "ui/catalogue/terminal_messages.h"

#include "ui/catalogue/catalogue.h"
#include "ui/catalogue/messages.h"

namespace orvena {

int TerminalEventKind(TerminalEvent event) {
    // Only MobileImportDisabled gives 255; every other event, including a value outside the
    // enumeration, gives 0.
    return event == TerminalEvent::MobileImportDisabled ? 255 : 0;
}

std::string TerminalEventMessage(TerminalEvent event, std::uint32_t code, std::string_view name) {
    using E = TerminalEvent;
    switch (event) {
    case E::PCSCConnectionEstablished:
        return std::string(Text(TextId::msgPcscEstablished));
    case E::EstablishContextFailed:
        return WithCode(TextId::msgEstablishContextFailed, code);
    case E::ListReadersFailed:
        return WithCode(TextId::msgListReadersFailed, code);
    case E::PCSCConnectionLost:
        return std::string(Text(TextId::msgPcscLost));
    case E::PCSCConnectionReestablished:
        return std::string(Text(TextId::msgPcscReestablished));
    case E::ReaderFound:
        return WithColonName(TextId::msgReaderFound, name);
    case E::ReaderRemoved:
        return WithColonName(TextId::msgReaderRemoved, name);
    case E::NoReaders:
        return std::string(Text(TextId::msgNoReaders));
    case E::ProcessorCardFound:
        return WithName(TextId::msgProcessorCardFound, name);
    case E::CardConnectFailed:
        // The error code comes first here, before the connect-failed text and the reader, unlike
        // the WithCodeFor events below.
        return ConnectFailedMessage(code, name);
    case E::InvalidCard:
        return WithName(TextId::msgInvalidCard, name);
    case E::PersonalDataReadError:
        return WithName(TextId::msgPdReadError, name);
    case E::InsuranceDataReadError:
        return WithName(TextId::msgVdReadError, name);
    case E::ProtectedDataReadError:
        return WithName(TextId::msgGvdReadError, name);
    case E::KVKReadError:
        return WithName(TextId::msgKvkReadError, name);
    case E::EGKFound:
        return WithName(TextId::msgEgkFound, name);
    case E::KVKFound:
        return WithName(TextId::msgKvkFound, name);
    case E::MemoryCardNotInitialised:
        return WithName(TextId::msgMCardNotInitialised, name);
    case E::MemoryCardInitFailed:
        return WithCodeFor(TextId::msgMCardInitFailed, code, name);
    case E::MemoryCardConnectFailed:
        return WithCodeFor(TextId::msgMCardConnectFailed, code, name);
    case E::MemoryCardReadFailed:
        return WithCodeFor(TextId::msgMCardReadFailed, code, name);
    case E::MobileFound:
        return WithName(TextId::msgMobileFound, name);
    case E::MobileImportDisabled:
        return std::string(Text(TextId::msgImportDisabled));
    case E::MobileRemoved:
        return WithName(TextId::msgMobileRemoved, name);
    case E::MobileTransfer:
        return WithName(TextId::msgMobileTransfer, name);
    case E::MobileInitFailed:
        return WithName(TextId::msgMobileInitFailed, name);
    case E::MobileResetFailed:
        return WithName(TextId::msgMobileResetFailed, name);
    case E::MobileNoRecords:
        return WithName(TextId::msgMobileNoRecords, name);
    case E::MobilePinRequired:
        return WithName(TextId::msgMobilePinRequired, name);
    case E::MobilePinCancelled:
        return WithName(TextId::msgMobilePinCancelled, name);
    case E::MobileRecordsRead:
        // Here the code carries the number of records read, not an error code, and it is printed
        // in decimal.
        return WithCount(code, TextId::msgMobileRecordsRead, name);
    case E::MobileOneRecordRead:
        return WithName(TextId::msgMobileOneRecordRead, name);
    case E::MobileWrongPin:
        // The code is the number of PIN attempts left; 0 selects the locked message, with the port
        // put in place of its "%s".
        return WrongPinMessage(code, name);
    case E::MobileRecordUnreadable:
        return WithName(TextId::msgMobileRecordUnreadable, name);
    }
    // Reached only for a value outside the enumeration, which gives an empty line.
    return {};
}

} // namespace orvena
