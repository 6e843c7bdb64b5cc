#pragma once

#include "decode/byte_string.h"
#include "decode/date_time.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/patient.h"

#include <memory>
#include <string_view>

namespace orvena {

// The lines of a record file in their order, without line ends: KVK 20
// lines (header, Eingelesen, Template, 17 fields), eGK 53 lines (header,
// Eingelesen, PD, VD, GD, 48 fields).
TLineList RecordFileLines(const TKVKPatient& record);
TLineList RecordFileLines(const TEGKPatient& record);

// The bytes of the record file: its lines, each followed by CR LF.
ByteString RecordFileBytes(const TKVKPatient& record);
ByteString RecordFileBytes(const TEGKPatient& record);
// Either kind; empty for a record of no known class.
ByteString RecordFileBytes(const TPatient& record);

// Why a record file did not load.
enum class RecordFileStatus {
    Loaded,
    WrongHeader,     // the first line is not exactly "KVK" / "EGK"
    TooFewLines,     // an eGK file of fewer than 5 lines
    NoReadStamp,     // no "Eingelesen" line
    BadReadStamp,    // a read stamp that gives no date (or 0)
    NoTemplate,      // no "Template" line, or an empty value
    TemplateTooLong, // more hex digits than the 256-byte image holds
    MissingDocument, // no "PD", "VD" or "GD" line
    NotDecoded,      // the card data inside do not decode
};

std::string_view DescribeRecordFileStatus(RecordFileStatus status);

template <class Record>
struct RecordFileLoad {
    std::unique_ptr<Record> record; // set exactly when status is Loaded
    RecordFileStatus status = RecordFileStatus::NotDecoded;
};

// The reading rules of the record files: the record is rebuilt from the raw
// card data (the template, or the three documents) and the read stamp, and
// carries `fileName`. The readable lines are never read back.
RecordFileLoad<TKVKPatient> ReadKVKRecordFile(ByteView content, std::string_view fileName,
                                              const Clock& clock);
RecordFileLoad<TEGKPatient> ReadEGKRecordFile(ByteView content, std::string_view fileName,
                                              const Clock& clock);
// Picks the kind by the first line ("KVK" or "EGK").
RecordFileLoad<TPatient> ReadRecordFile(ByteView content, std::string_view fileName,
                                        const Clock& clock);

} // namespace orvena
