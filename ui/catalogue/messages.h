#pragma once

#include "ui/catalogue/text_id.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvena {

// Event messages are built from catalogue texts in the current language and
// the names and codes they report on. Everything is Windows-1252 in and out;
// names are copied as they are.

// A result code as eight upper-case hexadecimal digits without a prefix: the
// catalogue texts that carry a code already end in "0x". Negative codes of
// the card libraries show their 32-bit pattern (-1 gives "FFFFFFFF").
std::string CodeDigits(std::uint32_t code);

// text + " " + name: "KVK gefunden in" + " " + reader.
std::string WithName(TextId id, std::string_view name);
// text + ": " + name: the reader found and removed lines.
std::string WithColonName(TextId id, std::string_view name);
// text + digits: "SCardListReaders fehlgeschlagen mit Fehler 0x8010002E".
std::string WithCode(TextId id, std::uint32_t code);
// text + digits + " " + msgFor + " " + reader: the memory-card failures.
std::string WithCodeFor(TextId id, std::uint32_t code, std::string_view reader);
// msgErrorCode + digits + " " + msgConnectFailed + " " + reader.
std::string ConnectFailedMessage(std::uint32_t code, std::string_view reader);
// The text with its "%s" replaced by the port name (msgMobileLocked). A text
// without "%s" gets the port appended as by WithName, so it is never lost.
std::string WithPort(TextId id, std::string_view port);
// count + " " + text + " " + name: "3 records transferred from Navira500 at COM3".
std::string WithCount(unsigned count, TextId id, std::string_view name);
// The wrong-PIN line of a terminal: msgMobileWrongPin + " - " and then, by
// the attempts left, the locked message (0), msgMobileOneAttempt (1) or the
// number and msgMobileAttempts (more), each with the port.
std::string WrongPinMessage(unsigned attemptsLeft, std::string_view port);

} // namespace orvena
