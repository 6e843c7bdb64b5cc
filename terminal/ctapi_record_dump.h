#pragma once

#include "decode/byte_string.h"
#include "decode/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// The answers of one terminal record as they came back, kept from the first
// read until the record has been decoded: once the terminal has erased it,
// these bytes are the only copy left.
struct TRawTerminalRecord {
    struct Answer {
        std::string command; // "ReadKVKRecord", "ReadStatusVD", "ReadPD", "ReadVD"
        std::uint16_t status = 0;
        ByteString data; // without the status word
    };
    std::string kind; // "KVK" or "eGK"
    std::vector<Answer> answers;
};

// The subfolder of the export folder that takes records which could not be
// decoded. Nothing in it ends in ".kvk" or ".egk", so the store never loads it.
inline constexpr std::string_view kUnreadableFolder = "unreadable";

// A record that could not be decoded, as a text file support staff can read
// and turn back into bytes. ASCII, LF line ends:
//
//   ORVENA NAVIRA500 RECORD DUMP 1
//   port=ttyACM0
//   kind=KVK                              (or eGK)
//   erased=15.05.2026 - 10.00.00          (when the terminal erased it)
//   reason=kvk-decode                     (why it was kept, see below)
//   answers=1
//   answer=ReadKVKRecord status=9000 length=229
//   60 81 E2 80 0C 41 4F 4B ...           (16 bytes a line, hex pairs)
//   ...                                   (further answer= blocks)
//   end
//
// Each answer block is its command's response without the status word, in
// the order the commands were sent; the hex lines of one block read back
// with the program's own hex conversion or `xxd -r -p`. Reasons:
// "kvk-decode" (the KVK data did not decode), "egk-layout" (lengths or
// offsets in the answers point outside them), "egk-document" (a document is
// empty or too long once expanded), "egk-decode" (the documents did not
// decode).
std::string RecordDumpText(const TRawTerminalRecord& record, std::string_view port,
                           TDateTime erased, std::string_view reason);

// Writes `text` as "navira500_<port>_<yyyymmdd_hhnnss>_<n>.dump" into the
// "unreadable" subfolder of `exportFolder` (created when missing), with the
// lowest n from 1 that is free. The file appears complete or not at all: it
// is written and flushed under a temporary name in the same folder and then
// linked to its name, which never replaces an existing file. The full path,
// or empty when it could not be written.
std::string WriteRecordDump(const std::string& exportFolder, std::string_view port,
                            TDateTime erased, std::string_view text);

} // namespace orvena
