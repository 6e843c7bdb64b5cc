// Record subcommands: print the record file the program would write for card
// data, or for a record file read back.
#include "decode/egk_card.h"
#include "decode/hex.h"
#include "decode/inflate.h"
#include "decode/kvk_card.h"
#include "decode/text.h"
#include "records/record_file.h"
#include "records/record_text.h"
#include "tools/common/read_input.h"
#include "tools/orvena-tool/command.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvena::tool {
namespace {

int RunEGK(Arguments args);
int RunKVK(Arguments args);
int RunKVKMemory(Arguments args);
int RunShow(Arguments args);

// The usage errors below pick entries by index, so this order must stay as it is.
constexpr Command kCommands[] = {
    {"egk", "[--read-date STAMP] PD VD [GVD]",
     "the .egk record file for eGK documents (gzip containers or XML text)", RunEGK},
    {"kvk", "[--read-date STAMP] FILE|HEX",
     "the .kvk record file for KVK card data (template or fixed text form)", RunKVK},
    {"kvk-memory", "[--read-date STAMP] FILE|HEX",
     "the .kvk record file for a KVK memory-card image", RunKVKMemory},
    {"show", "FILE", "read a record file and print it as the program writes it", RunShow},
};

// Writes by length rather than as a C string, so zero bytes and non-UTF-8 bytes reach stdout
// unchanged.
void WriteBytes(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// "now" for the records: the stamp when one was given, else the machine's time.
class ToolClock final : public Clock {
public:
    explicit ToolClock(TDateTime fixed) : fixed_(fixed) {}
    // A zero stamp means none was given, so every call then asks the machine's clock afresh.
    TDateTime Now() const override { return fixed_ != 0 ? fixed_ : system_.Now(); }

private:
    TDateTime fixed_;
    SystemClock system_;
};

// stamp stays 0 without the option; rest holds every argument after it.
struct ReadDateOption {
    TDateTime stamp = 0; // 0: none given
    std::vector<std::string_view> rest;
};

// Takes "--read-date STAMP" off the front; false for a missing or bad stamp.
bool TakeReadDate(Arguments args, ReadDateOption& option, std::string& error) {
    // The option is recognised only as the first argument; e.g. "--read-date S PD VD" leaves rest
    // = PD VD, while an option further on stays in rest and is judged by the caller's count check.
    std::size_t next = 0;
    if (!args.empty() && args[0] == "--read-date") {
        if (args.size() < 2) {
            error = "--read-date needs a stamp \"dd.mm.yyyy - hh.nn.ss\"";
            return false;
        }
        option.stamp = ParseReadStamp(args[1]);
        // ParseReadStamp reports a bad stamp as 0, which is also why 0 stands for "no stamp"
        // elsewhere.
        if (option.stamp == 0) {
            error = "'" + std::string(args[1]) + "' is no read stamp (dd.mm.yyyy - hh.nn.ss)";
            return false;
        }
        next = 2;
    }
    option.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    return true;
}

// Hex digits with any blanks, tabs or line breaks between them pass, e.g. "1F 8B\n00"; "0x1F"
// fails on the x, and empty or all-blank text fails because no digit was seen.
bool IsHexText(std::string_view text) {
    bool anyDigit = false;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            anyDigit = true;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return anyDigit;
}

// An existing file (or "-" for standard input) is read; otherwise the
// argument must be hexadecimal text.
std::optional<ByteString> ReadFileOrHex(std::string_view argument, std::string& error) {
    // An existing file wins over hex reading, so an argument such as "ab" is read as a file when
    // one by that name exists.
    const std::string path(argument);
    // An error while checking counts as "no file", so the argument falls through to the hex test.
    std::error_code ignored;
    if (argument == "-" || std::filesystem::exists(path, ignored))
        return ReadInput(path, error);
    if (!IsHexText(argument)) {
        error = path + ": no such file, and not hexadecimal text";
        return std::nullopt;
    }
    // The buffer is sized by HexByteCount and then cut down to the count HexToBin reports.
    ByteString bytes(HexByteCount(argument), '\0');
    bytes.resize(HexToBin(argument, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

// A document as a card read hands it on: a gzip container is expanded, the
// text trimmed, laid out in lines and flattened to one line again.
ByteString AsCardDocument(const ByteString& input) {
    // A gzip container is recognised by its two magic bytes 0x1F 0x8B; anything else is taken as
    // document text as it stands.
    const bool container = input.size() >= 2 && static_cast<unsigned char>(input[0]) == 0x1F &&
                           static_cast<unsigned char>(input[1]) == 0x8B;
    const ByteString text = container ? Inflate(SkipGzipHeader(input)) : input;
    return JoinTrimmedLines(LayOutDocumentLines(TrimView(text)));
}

int RunEGK(Arguments args) {
    ReadDateOption option;
    std::string error;
    if (!TakeReadDate(args, option, error))
        return Fail(kExitUsage, error);
    // PD and VD are required and GVD is optional; without it documents[2] stays empty and is
    // passed as such.
    if (option.rest.size() < 2 || option.rest.size() > 3)
        return UsageError(kCommands[0]);
    ByteString documents[3];
    for (std::size_t i = 0; i < option.rest.size(); ++i) {
        // Each document must be a file or "-", since ReadInput is used here and not the hex
        // fallback of the KVK commands.
        const auto input = ReadInput(std::string(option.rest[i]), error);
        if (!input)
            return Fail(kExitUsage, error);
        documents[i] = AsCardDocument(*input);
    }
    const ToolClock clock(option.stamp);
    TEGKPatient record(kCardFileName, clock);
    if (!record.SetXmlData(documents[0], documents[1], documents[2], option.stamp))
        return Fail(kExitFailed, "the eGK documents do not decode (no personal data)");
    WriteBytes(RecordFileBytes(record));
    return kExitOk;
}

// Shared by kvk and kvk-memory: the command decides which usage text is shown, and memoryImage
// whether a template must first be extracted from a card image.
int RunKVKCommand(Arguments args, const Command& command, bool memoryImage) {
    ReadDateOption option;
    std::string error;
    if (!TakeReadDate(args, option, error))
        return Fail(kExitUsage, error);
    if (option.rest.size() != 1)
        return UsageError(command);
    const auto input = ReadFileOrHex(option.rest[0], error);
    if (!input)
        return Fail(kExitUsage, error);
    const ToolClock clock(option.stamp);
    TKVKPatient record(kCardFileName, clock);
    if (memoryImage) {
        TKVKCardImage image;
        if (!ExtractKVKTemplate(*input, image))
            return Fail(kExitFailed, "no KVK template found in the memory-card image");
        // Only the first RawLength bytes of the extracted template are decoded.
        if (!record.LoadFromBuffer(
                ByteView(reinterpret_cast<const char*>(image.RawData.data()), image.RawLength)))
            return Fail(kExitFailed, "the KVK template does not decode");
    } else if (!record.LoadFromCardData(*input)) {
        return Fail(kExitFailed, "the KVK card data do not decode");
    }
    // The read date is set only when a stamp was given; otherwise the record keeps the date it
    // already has.
    if (option.stamp != 0)
        record.SetReadDate(option.stamp);
    WriteBytes(RecordFileBytes(record));
    return kExitOk;
}

int RunKVK(Arguments args) {
    return RunKVKCommand(args, kCommands[1], false);
}
int RunKVKMemory(Arguments args) {
    return RunKVKCommand(args, kCommands[2], true);
}

int RunShow(Arguments args) {
    if (args.size() != 1)
        return UsageError(kCommands[3]);
    std::string error;
    const std::string path(args[0]);
    const auto input = ReadInput(path, error);
    if (!input)
        return Fail(kExitUsage, error);
    // No fixed stamp, so any "now" the loader needs comes from the machine clock.
    const ToolClock clock(0);
    const auto load =
        ReadRecordFile(*input, std::filesystem::path(path).filename().string(), clock);
    // Unreadable input is a usage error above, while a file that reads but does not load is a
    // plain failure with its status in words.
    if (!load.record)
        return Fail(kExitFailed, path + ": not a loadable record file: " +
                                     std::string(DescribeRecordFileStatus(load.status)));
    WriteBytes(RecordFileBytes(*load.record));
    return kExitOk;
}

} // namespace

std::span<const Command> RecordCommands() {
    return kCommands;
}

} // namespace orvena::tool
