#pragma once

#include <span>
#include <string_view>

namespace orvena::tool {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the data did not decode or load
inline constexpr int kExitUsage = 2;  // bad arguments or an unreadable file

using Arguments = std::span<const std::string_view>;

struct Command {
    std::string_view name;
    std::string_view usage;   // arguments after the name
    std::string_view summary; // one line for --help
    int (*run)(Arguments args);
};

// Each group of subcommands lists its entries here; main() dispatches.
std::span<const Command> DecodeCommands();
std::span<const Command> RecordCommands();
std::span<const Command> ReaderCommands();
std::span<const Command> StoreCommands();

// Prints "orvena-tool: <message>" on standard error and gives `code`.
int Fail(int code, std::string_view message);
int UsageError(const Command& command);

} // namespace orvena::tool
