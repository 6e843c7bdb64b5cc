#include "terminal/pcsc_session.h"
#include "tools/orvena-tool/command.h"

#include <cstdio>
#include <string>

namespace orvena::tool {
namespace {

// Keeps the service's answers so that the command can explain a failure.
class CollectingSink : public TerminalEventSink {
public:
    void Report(TerminalEvent event, std::uint32_t code, std::string_view) override {
        if (event == TerminalEvent::EstablishContextFailed)
            establishError = code;
        if (event == TerminalEvent::ListReadersFailed)
            listError = code;
    }
    std::uint32_t establishError = 0;
    std::uint32_t listError = 0;
};

std::string Hex(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

int RunReaders(Arguments args);

constexpr Command kCommands[] = {
    {"readers", "", "list the card readers the smart-card service offers", RunReaders},
};

int RunReaders(Arguments args) {
    if (!args.empty())
        return UsageError(kCommands[0]);
    CollectingSink sink;
    QueuedInvoker invoker;
    TPCSCSession session(sink, invoker);
    session.EstablishPCSCConnection();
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
        if (sink.listError == 0 || sink.listError == 0x8010002E)
            return Fail(kExitFailed, "no card reader is present");
        return Fail(kExitFailed, "the smart-card service could not list the readers: error " +
                                     Hex(sink.listError));
    }
    for (const std::string& name : names)
        std::printf("%s\n", name.c_str());
    return kExitOk;
}

} // namespace

std::span<const Command> ReaderCommands() {
    return kCommands;
}

} // namespace orvena::tool
