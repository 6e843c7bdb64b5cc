/*
 * Decides a start from the first argument and the lock result: run, message the running instance,
 * or remove autostart.
 */
#include "app/startup/start_decision.h"

#include "decode/text.h"

namespace orvena {

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // A null argv or a null entry ends the list early.
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

bool IsUninstallArgument(std::string_view argument) {
    // Substring match: "--Uninstall" or "/UNINSTALL" also counts.
    return ToLowerAscii(argument).find("uninstall") != std::string::npos;
}

TStartDecision DecideStart(std::span<const std::string> arguments, bool anotherInstanceRuns) {
    const bool uninstall = !arguments.empty() && IsUninstallArgument(arguments.front());
    TStartDecision decision;
    if (anotherInstanceRuns) {
        decision.removeAutostart = uninstall;
        // Example: a second start with "file.txt" sends "show 0 0"; one with no arguments sends
        // "show 0 1".
        decision.message =
            uninstall ? QuitInstanceMessage() : ShowInstanceMessage(arguments.empty());
    } else if (uninstall) {
        decision.removeAutostart = true;
    } else {
        decision.runProgram = true;
    }
    return decision;
}

} // namespace orvena
