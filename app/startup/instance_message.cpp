/*
 * Builds the socket name for the running instance and converts messages to and from their one-line
 * text form.
 */
#include "app/startup/instance_message.h"

#include <unistd.h>

namespace orvena {

std::string InstanceServerNameIn(const TRuntimeFolder& folder, unsigned userId) {
    return folder.path + "/" + std::string(kMainWindowClassName) + "_" + std::to_string(userId);
}

std::string InstanceServerName() {
    return InstanceServerNameIn(RuntimeFolder(), static_cast<unsigned>(::geteuid()));
}

std::string FormatInstanceLine(const TInstanceMessage& message) {
    // Any message that is not quit is sent as show, with its two numbers written out;
    // ShowInstanceMessage(true) gives "show 0 1\n".
    if (message.message == WM_QUIT_INSTANCE)
        return "quit\n";
    return "show " + std::to_string(message.wParam) + " " + std::to_string(message.lParam) + "\n";
}

std::optional<TInstanceMessage> ParseInstanceLine(std::string_view line) {
    // Exact comparison: "show 0 1 " or "SHOW 0 1" gives nothing.
    if (line == "show 0 1")
        return ShowInstanceMessage(true);
    if (line == "show 0 0")
        return ShowInstanceMessage(false);
    if (line == "quit")
        return QuitInstanceMessage();
    return std::nullopt;
}

} // namespace orvena
