#pragma once

#include "terminal/terminal_events.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvena {

// The event-log line text of a card terminal event, in the current
// language (Windows-1252).
std::string TerminalEventMessage(TerminalEvent event, std::uint32_t code, std::string_view name);
// The colour of its event-log line: red (255) for the one notice that needs
// attention, else black (0).
int TerminalEventKind(TerminalEvent event);

} // namespace orvena
