#include "terminal/ctapi_record_dump.h"

#include "decode/hex.h"
#include "records/export_folder_fs.h"
#include "records/record_text.h"

#include <algorithm>
#include <cstdio>

namespace orvena {
namespace {

constexpr std::size_t kBytesPerLine = 16;
// Far more than one second of imports can produce; a folder that still has
// no free name is not going to get one.
constexpr int kMostNamesTried = 10000;

std::string StatusHex(std::uint16_t status) {
    return ByteToHex(static_cast<std::uint8_t>(status >> 8)) +
           ByteToHex(static_cast<std::uint8_t>(status & 0xFF));
}

void AppendHexLines(std::string& text, ByteView bytes) {
    for (std::size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
        const std::size_t end = std::min(bytes.size(), start + kBytesPerLine);
        for (std::size_t i = start; i < end; ++i) {
            if (i > start)
                text += ' ';
            text += ByteToHex(static_cast<std::uint8_t>(bytes[i]));
        }
        text += '\n';
    }
}

// "yyyymmdd_hhnnss"
std::string CompactStamp(TDateTime moment) {
    DateParts date;
    TimeParts time;
    DecodeDateTime(moment, date, time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", date.year, date.month, date.day,
                  time.hour, time.minute, time.second);
    return text;
}

} // namespace

std::string RecordDumpText(const TRawTerminalRecord& record, std::string_view port,
                           TDateTime erased, std::string_view reason) {
    std::string text = "ORVENA NAVIRA500 RECORD DUMP 1\n";
    text += "port=";
    text += port;
    text += "\nkind=" + record.kind;
    text += "\nerased=" + FormatReadStamp(erased);
    text += "\nreason=";
    text += reason;
    text += "\nanswers=" + std::to_string(record.answers.size()) + '\n';
    for (const auto& answer : record.answers) {
        text += "answer=" + answer.command + " status=" + StatusHex(answer.status) +
                " length=" + std::to_string(answer.data.size()) + '\n';
        AppendHexLines(text, answer.data);
    }
    text += "end\n";
    return text;
}

std::string WriteRecordDump(const std::string& exportFolder, std::string_view port,
                            TDateTime erased, std::string_view text) {
    if (exportFolder.empty())
        return {};
    std::string folder = exportFolder;
    if (folder.back() != '/')
        folder += '/';
    folder += kUnreadableFolder;
    folder += '/';
    if (!CreateFolderWithParents(folder))
        return {};

    TExportFolderFiles files;
    if (!files.Open(folder) || !files.WritePending(text))
        return {};
    const std::string stem = "navira500_" + SanitizeFileName(port) + "_" + CompactStamp(erased);
    for (int n = 1; n <= kMostNamesTried; ++n) {
        const std::string name = stem + "_" + std::to_string(n) + ".dump";
        switch (files.Publish(name)) {
        case PublishStatus::Published:
            return folder + name;
        case PublishStatus::NameTaken:
            continue;
        case PublishStatus::Failed:
            files.DiscardPending();
            return {};
        }
    }
    files.DiscardPending();
    return {};
}

} // namespace orvena
