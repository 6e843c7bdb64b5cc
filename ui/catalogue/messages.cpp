/*
 * Builds event-log messages by joining catalogue texts in the current language with names, counts
 * and hexadecimal codes. The larger builders reuse the smaller ones, so WrongPinMessage ends in
 * WithPort, WithName or WithCount.
 */
#include "ui/catalogue/messages.h"

#include "ui/catalogue/catalogue.h"

namespace orvena {

std::string CodeDigits(std::uint32_t code) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    // Starts as eight '0' characters and fills them from the right, four bits per digit, so every
    // 32-bit value gives exactly eight digits: 0x2E gives "0000002E".
    std::string digits(8, '0');
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        *it = kDigits[code & 0xFu];
        code >>= 4;
    }
    return digits;
}

std::string WithName(TextId id, std::string_view name) {
    std::string message(Text(id));
    message += ' ';
    message += name;
    return message;
}

std::string WithColonName(TextId id, std::string_view name) {
    std::string message(Text(id));
    message += ": ";
    message += name;
    return message;
}

std::string WithCode(TextId id, std::uint32_t code) {
    return std::string(Text(id)) + CodeDigits(code);
}

std::string WithCodeFor(TextId id, std::uint32_t code, std::string_view reader) {
    return WithCode(id, code) + ' ' + WithName(TextId::msgFor, reader);
}

std::string ConnectFailedMessage(std::uint32_t code, std::string_view reader) {
    return WithCode(TextId::msgErrorCode, code) + ' ' + WithName(TextId::msgConnectFailed, reader);
}

std::string WithPort(TextId id, std::string_view port) {
    const std::string_view text = Text(id);
    const std::size_t placeholder = text.find("%s");
    if (placeholder == std::string_view::npos)
        return WithName(id, port);
    // One substitution, never a format call: a "%" in the port name stays text.
    std::string message(text.substr(0, placeholder));
    message += port;
    // Skips the two characters of "%s". Only the first placeholder is replaced, so a second one
    // stays as text.
    message += text.substr(placeholder + 2);
    return message;
}

std::string WithCount(unsigned count, TextId id, std::string_view name) {
    return std::to_string(count) + ' ' + WithName(id, name);
}

std::string WrongPinMessage(unsigned attemptsLeft, std::string_view port) {
    std::string message(Text(TextId::msgMobileWrongPin));
    message += " - ";
    // With 2 attempts left this gives the wrong-PIN text, " - ", then "2 ", the attempts text and
    // the port.
    if (attemptsLeft == 0)
        message += WithPort(TextId::msgMobileLocked, port);
    else if (attemptsLeft == 1)
        message += WithName(TextId::msgMobileOneAttempt, port);
    else
        message += WithCount(attemptsLeft, TextId::msgMobileAttempts, port);
    return message;
}

} // namespace orvena
