#pragma once

// The messages a second start sends to the running instance, and their form
// on the local socket: one line per connection.

#include "app/startup/user_folders.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvena {

inline constexpr unsigned WM_SHOW_INSTANCE = 0x0407; // WM_USER + 7
inline constexpr unsigned WM_QUIT_INSTANCE = 0x0408; // WM_USER + 8

struct TInstanceMessage {
    unsigned message = WM_SHOW_INSTANCE;
    int wParam = 0;
    int lParam = 0;
    friend bool operator==(const TInstanceMessage&, const TInstanceMessage&) = default;
};

// lParam 1 when the second start had no arguments, 0 when it had some.
inline TInstanceMessage ShowInstanceMessage(bool withoutArguments) {
    return {WM_SHOW_INSTANCE, 0, withoutArguments ? 1 : 0};
}
inline TInstanceMessage QuitInstanceMessage() {
    return {WM_QUIT_INSTANCE, 0, 0};
}

// The window class of the main window: the running instance's socket is
// named after it.
inline constexpr std::string_view kMainWindowClassName = "TORVENA_MainForm_43783";

// "<runtime folder>/TORVENA_MainForm_43783_<uid>": a full path, so that the
// socket lives in the user's private runtime folder when there is one.
std::string InstanceServerNameIn(const TRuntimeFolder& folder, unsigned userId);
std::string InstanceServerName();

// A line longer than this is no message of ours.
inline constexpr std::size_t kMaxInstanceLine = 64;

// "show 0 1\n", "show 0 0\n" or "quit\n".
std::string FormatInstanceLine(const TInstanceMessage& message);
// The line without its "\n". Only the three lines the protocol knows are
// accepted, exactly as written; anything else gives nothing.
std::optional<TInstanceMessage> ParseInstanceLine(std::string_view line);

} // namespace orvena
