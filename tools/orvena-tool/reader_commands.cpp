/*
 * Provides the two card-reader subcommands of the tool: one lists the readers the smart-card
 * service reports, the other waits for one card, reads it and writes its record file to standard
 * output. Both open a TPCSCSession with an event sink and a QueuedInvoker. Success is then judged
 * from the session's loaded binding, its main context and the codes or lines the sink collected.
 * The read command installs an OnCardToRead callback before StartMonitoring and then pumps the
 * invoker in 50 ms slices until that callback has run once or the deadline has passed.
 * ReaderCommands exports the command table.
 */
#include "decode/charset.h"
#include "records/record_file.h"
#include "terminal/card_reading.h"
#include "terminal/pcsc_session.h"
#include "tools/orvena-tool/command.h"
#include "ui/catalogue/language.h"
#include "ui/catalogue/terminal_messages.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orvena::tool {
namespace {

// Keeps the service's answers so that the command can explain a failure.
class CollectingSink : public TerminalEventSink {
public:
    // Only the two setup failures are kept, and a later report of the same kind overwrites the
    // earlier one; 0 means none was reported.
    void Report(TerminalEvent event, std::uint32_t code, std::string_view) override {
        if (event == TerminalEvent::EstablishContextFailed)
            establishError = code;
        if (event == TerminalEvent::ListReadersFailed)
            listError = code;
    }
    std::uint32_t establishError = 0;
    std::uint32_t listError = 0;
};

// Eight upper-case hex digits after 0x, e.g. 255 gives "0x000000FF"; the 16-byte buffer holds
// those 10 characters plus the terminator.
std::string Hex(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

// Keeps the event-log lines of a read, as the program would log them.
class MessageSink : public TerminalEventSink {
public:
    // Every event is turned into its log text, so a failed read can print exactly the lines it
    // caused.
    void Report(TerminalEvent event, std::uint32_t code, std::string_view name) override {
        lines.push_back(TerminalEventMessage(event, code, name));
    }
    std::vector<std::string> lines;
};

int RunReaders(Arguments args);
int RunRead(Arguments args);

// The usage errors below pick entries by index (0 for readers, 1 for read), so the order matters.
constexpr Command kCommands[] = {
    {"readers", "", "list the card readers the smart-card service offers", RunReaders},
    {"read", "[READER] [--wait SECONDS]",
     "wait for a card (default 60 s), read it once and print its record file", RunRead},
};

int RunReaders(Arguments args) {
    if (!args.empty())
        return UsageError(kCommands[0]);
    CollectingSink sink;
    QueuedInvoker invoker;
    TPCSCSession session(sink, invoker);
    session.EstablishPCSCConnection();
    // A missing library is reported before any service error code is looked at.
    if (!session.Binding().Loaded())
        return Fail(kExitFailed, "the smart-card service's library (libpcsclite.so.1) is not "
                                 "installed");
    if (sink.establishError == pcsc::kNoService)
        return Fail(kExitFailed, "the smart-card service (pcscd) is not running");
    if (sink.establishError != 0)
        return Fail(kExitFailed,
                    "cannot connect to the smart-card service: error " + Hex(sink.establishError));
    std::vector<std::string> names;
    session.ListReaders(names);
    if (names.empty()) {
        // The name list is the only result of ListReaders, so the sink's code decides the message:
        // no code, or the code 0x8010002E, reads as "no reader", any other code is shown in hex.
        if (sink.listError == 0 || sink.listError == 0x8010002E)
            return Fail(kExitFailed, "no card reader is present");
        return Fail(kExitFailed, "the smart-card service could not list the readers: error " +
                                     Hex(sink.listError));
    }
    for (const std::string& name : names)
        std::printf("%s\n", name.c_str());
    return kExitOk;
}

int RunRead(Arguments args) {
    std::optional<std::string> wanted;
    double waitSeconds = 60;
    // One optional reader name and --wait SECONDS in any order; --wait may repeat and the last
    // value counts, while a second name, any other "--" argument, or a --wait without a number is
    // a usage error.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--wait") {
            if (i + 1 >= args.size())
                return UsageError(kCommands[1]);
            try {
                // std::stod reads a leading number, so "2.5s" gives 2.5 seconds; it throws only
                // when no number starts the text.
                waitSeconds = std::stod(std::string(args[++i]));
            } catch (...) {
                return UsageError(kCommands[1]);
            }
        } else if (!wanted && !args[i].starts_with("--")) {
            wanted = std::string(args[i]);
        } else {
            return UsageError(kCommands[1]);
        }
    }
    InitLanguage();
    MessageSink sink;
    QueuedInvoker invoker;
    SystemClock clock;
    TPCSCSession session(sink, invoker);
    session.EstablishPCSCConnection();
    if (!session.Binding().Loaded())
        return Fail(kExitFailed, "the smart-card service's library (libpcsclite.so.1) is not "
                                 "installed");
    // With the library loaded, a zero main context is taken to mean the service is not running.
    if (session.MainContext() == 0)
        return Fail(kExitFailed, "the smart-card service (pcscd) is not running");

    CardReading reading(session, sink, clock);
    std::optional<ByteString> recordFile;
    bool attempted = false;
    std::size_t firstLine = 0;
    // Runs for each card reported; only the first card in the wanted reader, or in any reader when
    // none was named, is read, and later cards are ignored. firstLine marks where this read's
    // messages start, so earlier lines in the sink are not printed on failure.
    session.OnCardToRead = [&](CardKind kind, TReaderObject& reader) {
        if (attempted || (wanted && reader.Name() != *wanted))
            return;
        attempted = true;
        firstLine = sink.lines.size();
        std::unique_ptr<TPatient> record;
        // A memory card yields no record; the line added to the sink is what the failure path
        // prints.
        if (kind == CardKind::EGK)
            record = reading.ReadEGKCard(reader.Name());
        else if (kind == CardKind::KVKByCommands)
            record = reading.ReadKVKCard(reader.Name());
        else
            sink.lines.push_back("the card in " + reader.Name() +
                                 " is a memory card, which this command does not read");
        if (record)
            recordFile = RecordFileBytes(*record);
    };
    session.StartMonitoring();
    if (wanted && !session.FindReader(*wanted))
        return Fail(kExitFailed,
                    "no card reader named '" + *wanted + "' (see orvena-tool readers)");
    // E.g. --wait 2.5 sets the deadline 2500 ms from now; fractions of a millisecond are cut off.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(waitSeconds * 1000));
    // The loop ends as soon as the callback has run, whether or not the read gave a record.
    while (!attempted && std::chrono::steady_clock::now() < deadline)
        invoker.ProcessPending(std::chrono::milliseconds(50));
    session.ClosePCSC();
    if (!attempted)
        return Fail(kExitFailed, "no card was inserted within the waiting time");
    // A read that ran without a record prints only its own messages, converted from Windows-1252
    // to UTF-8 for the terminal.
    if (!recordFile) {
        for (std::size_t i = firstLine; i < sink.lines.size(); ++i)
            std::fprintf(stderr, "%s\n", Windows1252ToUtf8(sink.lines[i]).c_str());
        return kExitFailed;
    }
    // The record file's bytes go to standard output unchanged, so the output can be redirected
    // straight into a file.
    std::fwrite(recordFile->data(), 1, recordFile->size(), stdout);
    return kExitOk;
}

} // namespace

std::span<const Command> ReaderCommands() {
    return kCommands;
}

} // namespace orvena::tool
