#pragma once

// What a start does, decided from the command line and the instance lock
// alone, so that every case can be checked without starting processes.

#include "app/startup/instance_message.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// The arguments after the program name, as given.
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);

// "uninstall" anywhere in the text, in any letter case.
bool IsUninstallArgument(std::string_view argument);

struct TStartDecision {
    // Create the windows and run; false means end the process at once.
    bool runProgram = false;
    // Hand this to the running instance (if one answers) before ending.
    std::optional<TInstanceMessage> message;
    // Remove the autostart entry before ending; after the message, and also
    // when no running instance answered it.
    bool removeAutostart = false;
    friend bool operator==(const TStartDecision&, const TStartDecision&) = default;
};

// Only the first argument counts. `anotherInstanceRuns` is true when the
// instance lock reported that it already exists; a lock that could not be
// taken for another reason counts as a first instance.
TStartDecision DecideStart(std::span<const std::string> arguments, bool anotherInstanceRuns);

} // namespace orvena
