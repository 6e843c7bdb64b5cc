#pragma once

#include "decode/byte_string.h"
#include "decode/date_time.h"
#include "terminal/ctapi.h"
#include "terminal/ctapi_record_dump.h"
#include "terminal/mobile_terminals.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace orvena {

// The name a record from the mobile terminal carries until its file is written.
inline constexpr std::string_view kNavira500FileName = ":Navira500:";

// The three gzip members inside the answers of an eGK record, as views into
// those answers.
struct TEGKRecordContainers {
    ByteView personalData;
    ByteView insuranceData;
    ByteView protectedData; // empty when the record has none
};

// The protected data are taken only when their container is longer than
// kLeastProtectedData and shorter than kProtectedDataLimit bytes, and starts
// below kProtectedDataLimit.
inline constexpr int kLeastProtectedData = 100;
inline constexpr int kProtectedDataLimit = 30000;

// Finds the containers: the personal data behind the answer's two length
// bytes; the general insurance data from offset 8 for (end - start + 1)
// bytes by the insurance data answer's first two offsets; the protected data
// by the next two, within the limits above. False when the answers are too
// short for their headers, or an offset or length points outside its answer
// (the terminal's numbers are never trusted).
bool FindEGKRecordContainers(ByteView personalDataAnswer, ByteView insuranceDataAnswer,
                             TEGKRecordContainers& containers);

// One container expanded exactly as a document read from a card: gzip header
// skipped, inflated, trimmed, laid out in lines, then flattened to one line.
// False when the laid-out text is longer than a card read accepts.
bool ExpandEGKContainer(ByteView container, ByteString& text);

// Imports the record in the terminal's slot: reads it, has the terminal erase
// it, decodes it and hands it to the host. Each returns the last status of
// the record's commands, as the import run judges it (the final eject's own
// status is not looked at), or kNoStatus when the run was stopped before the
// record was erased.
//
// Once the erase succeeded the record is delivered whatever follows: a
// failed eject still ends the run by its status, but not at the cost of the
// record.
//
// The terminal moves on only once a record is erased, so the erase comes
// before decoding; from then on the answers kept in memory are the only copy.
// A record that does not decode is therefore written as a dump into the
// export folder's "unreadable" subfolder and reported, never dropped.
class TCTAPIRecordImport {
public:
    // Called after every command: lets pending events run and tells whether
    // further commands may be sent (false: the program closes or the terminal
    // went away). A record already erased is still decoded and delivered.
    using Proceed = std::function<bool()>;

    TCTAPIRecordImport(TCTAPIReaderObject& terminal, TTerminalHost& host, const Clock& clock,
                       Proceed proceed);

    std::uint16_t ImportKVKRecord();
    std::uint16_t ImportEGKRecord();

private:
    using Command = std::uint16_t (TCTAPIReaderObject::*)();
    // Sends one command; false when the run must not send another.
    bool Send(Command command, std::uint16_t& status);
    // The final eject unless the terminal waits for its PIN. A record not
    // erased before the run stopped gives kNoStatus: it stays in the terminal.
    std::uint16_t Finish(std::uint16_t status, bool erased);
    void Keep(TRawTerminalRecord& record, std::string_view command, std::uint16_t status);
    void DeliverKVK(const TRawTerminalRecord& record);
    void DeliverEGK(const TRawTerminalRecord& record);
    void KeepUnreadable(const TRawTerminalRecord& record, std::string_view reason);

    TCTAPIReaderObject& terminal_;
    TTerminalHost& host_;
    const Clock& clock_;
    Proceed proceed_;
    bool goOn_ = true;
};

} // namespace orvena
