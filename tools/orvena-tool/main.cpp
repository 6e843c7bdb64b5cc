// orvena-tool: support commands for card dumps and record files.
#include "orvena_version.h"
#include "tools/orvena-tool/command.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace orvena::tool {

// The message is printed with its explicit length, so it need not end in a NUL.
int Fail(int code, std::string_view message) {
    std::fprintf(stderr, "orvena-tool: %.*s\n", static_cast<int>(message.size()), message.data());
    return code;
}

namespace {

void PrintUsage(const Command& command, std::FILE* to) {
    std::fprintf(to, "usage: orvena-tool %.*s %.*s\n  %.*s\n",
                 static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(command.usage.size()), command.usage.data(),
                 static_cast<int>(command.summary.size()), command.summary.data());
}

} // namespace

int UsageError(const Command& command) {
    PrintUsage(command, stderr);
    return kExitUsage;
}

namespace {

using CommandGroup = std::span<const Command> (*)();
// This order sets the help listing and, when two groups share a name, which command runs:
// FindCommand takes the first match.
constexpr std::array kGroups = {DecodeCommands, ReaderCommands, RecordCommands, StoreCommands};

const Command* FindCommand(std::string_view name) {
    for (CommandGroup group : kGroups)
        for (const Command& command : group())
            if (command.name == name)
                return &command;
    return nullptr;
}

void PrintHelp() {
    std::printf("usage: orvena-tool COMMAND [ARGUMENTS]\n\n"
                "Support commands for Orvena card dumps and record files.\n\n"
                "Commands:\n");
    for (CommandGroup group : kGroups)
        for (const Command& command : group()) {
            // Name and usage are joined and padded to 34 columns so the summaries line up; a
            // longer head pushes its summary to the right.
            const std::string head = std::string(command.name) + " " + std::string(command.usage);
            std::printf("  %-34s %.*s\n", head.c_str(), static_cast<int>(command.summary.size()),
                        command.summary.data());
        }
    std::printf("\nOptions:\n  --help     show this help\n  --version  show the version\n");
}

} // namespace
} // namespace orvena::tool

int main(int argc, char** argv) {
    using namespace orvena::tool;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // With no arguments the help is printed, but the exit code is still the usage code.
    if (args.empty()) {
        PrintHelp();
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintHelp();
        return kExitOk;
    }
    if (args[0] == "--version") {
        std::printf("orvena-tool %s\n", ORVENA_FILE_VERSION);
        return kExitOk;
    }
    const Command* command = FindCommand(args[0]);
    if (!command)
        return Fail(kExitUsage,
                    "unknown command '" + std::string(args[0]) + "' (see orvena-tool --help)");
    // The command gets the arguments after its name; a --help or -h anywhere among them prints
    // that command's usage and exits with success instead of running it.
    const Arguments rest(args.data() + 1, args.size() - 1);
    for (std::string_view arg : rest)
        if (arg == "--help" || arg == "-h") {
            PrintUsage(*command, stdout);
            return kExitOk;
        }
    return command->run(rest);
}
