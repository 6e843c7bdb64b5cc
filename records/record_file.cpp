/*
 * Turns KVK and eGK records into record file lines and bytes, and reads such files back into
 * records with a status that names the first check that failed. For writing, the header, the
 * Eingelesen stamp and the raw card data come first, then the fields the record writes itself, and
 * RecordFileBytes ends each line with CR LF. For reading, ReadRecordFile looks at the first line
 * and hands the whole content to the matching reader. That reader collects its named values in one
 * ScanRecordFile pass and checks them in a fixed order, so the first failing check sets the
 * status.
 */
#include "records/record_file.h"

#include "decode/hex.h"
#include "records/line_splitter.h"
#include "records/record_lines.h"
#include "records/record_text.h"

#include <array>
#include <optional>

namespace orvena {

// The three fixed lines are header, stamp and template, hence the reserve of 3 plus the number of
// fields.
TLineList RecordFileLines(const TKVKPatient& record) {
    TLineList fields;
    record.WriteFields(fields);
    TLineList lines;
    lines.reserve(3 + fields.size());
    lines.emplace_back("KVK");
    // RecordLine turns any CR or LF in the formatted value into a blank, so the stamp stays on one
    // line.
    lines.push_back(RecordLine("Eingelesen=", FormatReadStamp(record.GetReadDate())));
    lines.push_back(RecordLine("Template=", record.TemplateHex()));
    for (std::string& field : fields)
        lines.push_back(std::move(field));
    return lines;
}

// Five fixed lines here: header, stamp and the three document lines PD, VD and GD.
TLineList RecordFileLines(const TEGKPatient& record) {
    TLineList fields;
    record.WriteFields(fields);
    TLineList lines;
    lines.reserve(5 + fields.size());
    lines.emplace_back("EGK");
    lines.push_back(RecordLine("Eingelesen=", FormatReadStamp(record.GetReadDate())));
    lines.push_back(RecordLine("PD=", record.PDText()));
    lines.push_back(RecordLine("VD=", record.VDText()));
    lines.push_back(RecordLine("GD=", record.GDText()));
    for (std::string& field : fields)
        lines.push_back(std::move(field));
    return lines;
}

ByteString RecordFileBytes(const TKVKPatient& record) {
    return JoinRecordLines(RecordFileLines(record));
}

ByteString RecordFileBytes(const TEGKPatient& record) {
    return JoinRecordLines(RecordFileLines(record));
}

// Tries KVK first, then eGK. A record of neither class yields an empty byte string.
ByteString RecordFileBytes(const TPatient& record) {
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(&record))
        return RecordFileBytes(*kvk);
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(&record))
        return RecordFileBytes(*egk);
    return {};
}

// Also maps a value outside the listed enumerators, such as one cast from an integer, to
// "unknown".
std::string_view DescribeRecordFileStatus(RecordFileStatus status) {
    switch (status) {
    case RecordFileStatus::Loaded:
        return "loaded";
    case RecordFileStatus::WrongHeader:
        return "the first line is neither \"KVK\" nor \"EGK\"";
    case RecordFileStatus::TooFewLines:
        return "an eGK record file needs at least 5 lines";
    case RecordFileStatus::NoReadStamp:
        return "the \"Eingelesen\" line is missing";
    case RecordFileStatus::BadReadStamp:
        return "the \"Eingelesen\" value is no read stamp (dd.mm.yyyy - hh.nn.ss)";
    case RecordFileStatus::NoTemplate:
        return "the \"Template\" line is missing or empty";
    case RecordFileStatus::TemplateTooLong:
        return "the \"Template\" value holds more than 256 bytes";
    case RecordFileStatus::MissingDocument:
        return "a \"PD\", \"VD\" or \"GD\" line is missing";
    case RecordFileStatus::NotDecoded:
        return "the card data in the file do not decode";
    }
    return "unknown";
}

namespace {

// Every failed load carries a null record, so the record is set only when the status is Loaded.
template <class Record>
RecordFileLoad<Record> Failed(RecordFileStatus status) {
    return RecordFileLoad<Record>{nullptr, status};
}

// Checked before decoding, so an oversized template is refused as TemplateTooLong and never
// reaches LoadFromTemplateText.
constexpr std::size_t kKVKMaxTemplateBytes = 256;

} // namespace

RecordFileLoad<TKVKPatient> ReadKVKRecordFile(ByteView content, std::string_view fileName,
                                              const Clock& clock) {
    static constexpr std::array<std::string_view, 2> kNames = {"Eingelesen", "Template"};
    std::array<std::optional<std::string_view>, 2> values;
    // A limit of 1 lets the scan stop once both names are found, since the line count only has to
    // show that a first line exists.
    const RecordFileScan scan = ScanRecordFile(content, kNames, values, 1);
    // The header must match exactly, with no trimming. A CR LF ending is already removed by the
    // line splitting.
    if (scan.lineCount < 1 || scan.firstLine != "KVK")
        return Failed<TKVKPatient>(RecordFileStatus::WrongHeader);
    // The bindings follow the order of kNames: stamp, then template.
    const auto& [stamp, hexText] = values;
    if (!stamp)
        return Failed<TKVKPatient>(RecordFileStatus::NoReadStamp);
    // An absent or empty template is checked before the stamp is parsed, so a file with a bad
    // stamp and no template reports NoTemplate.
    if (!hexText || hexText->empty())
        return Failed<TKVKPatient>(RecordFileStatus::NoTemplate);
    const TDateTime readDate = ParseReadStamp(*stamp);
    // ParseReadStamp gives 0 for every parse failure, so a stamp that decodes to exactly 0 is
    // refused as well.
    if (readDate == 0)
        return Failed<TKVKPatient>(RecordFileStatus::BadReadStamp);
    if (HexByteCount(*hexText) > kKVKMaxTemplateBytes)
        return Failed<TKVKPatient>(RecordFileStatus::TemplateTooLong);
    // The record is created only after every file check has passed, and it carries the caller's
    // file name and clock.
    auto record = std::make_unique<TKVKPatient>(fileName, clock);
    if (!record->LoadFromTemplateText(*hexText, readDate))
        return Failed<TKVKPatient>(RecordFileStatus::NotDecoded);
    return {std::move(record), RecordFileStatus::Loaded};
}

RecordFileLoad<TEGKPatient> ReadEGKRecordFile(ByteView content, std::string_view fileName,
                                              const Clock& clock) {
    static constexpr std::array<std::string_view, 4> kNames = {"Eingelesen", "PD", "VD", "GD"};
    std::array<std::optional<std::string_view>, 4> values;
    // A limit of 5 keeps the scan counting lines after all four names are found, because the
    // TooFewLines check needs a count of at least 5.
    const RecordFileScan scan = ScanRecordFile(content, kNames, values, 5);
    if (scan.lineCount < 1 || scan.firstLine != "EGK")
        return Failed<TEGKPatient>(RecordFileStatus::WrongHeader);
    // This comes before the stamp check. Any five lines satisfy it, whether or not they are the
    // named ones.
    if (scan.lineCount < 5)
        return Failed<TEGKPatient>(RecordFileStatus::TooFewLines);
    const auto& [stamp, pd, vd, gd] = values;
    if (!stamp)
        return Failed<TEGKPatient>(RecordFileStatus::NoReadStamp);
    const TDateTime readDate = ParseReadStamp(*stamp);
    if (readDate == 0)
        return Failed<TEGKPatient>(RecordFileStatus::BadReadStamp);
    // Unlike the KVK reader, this reader checks the stamp's value before it checks that the
    // documents are present.
    if (!pd || !vd || !gd)
        return Failed<TEGKPatient>(RecordFileStatus::MissingDocument);
    auto record = std::make_unique<TEGKPatient>(fileName, clock);
    // The document values arrive as ValueOfLine trimmed them from the file.
    if (!record->SetXmlData(*pd, *vd, *gd, readDate))
        return Failed<TEGKPatient>(RecordFileStatus::NotDecoded);
    return {std::move(record), RecordFileStatus::Loaded};
}

// Reads only the first line here. The chosen reader then scans the content again from the start,
// so the header is checked twice.
RecordFileLoad<TPatient> ReadRecordFile(ByteView content, std::string_view fileName,
                                        const Clock& clock) {
    LineSplitter lines(content);
    std::string_view first;
    if (lines.Next(first)) {
        if (first == "KVK") {
            auto load = ReadKVKRecordFile(content, fileName, clock);
            // The derived pointer is moved into a pointer to TPatient, and the status is kept
            // unchanged.
            return {std::move(load.record), load.status};
        }
        if (first == "EGK") {
            auto load = ReadEGKRecordFile(content, fileName, clock);
            return {std::move(load.record), load.status};
        }
    }
    // Reached for empty content as well as for any other first line.
    return Failed<TPatient>(RecordFileStatus::WrongHeader);
}

} // namespace orvena
