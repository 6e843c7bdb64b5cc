#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvena {

// The KVK stores its text in the German 7-bit variant of ISO 646 (DIN 66003),
// where "[\]{|}~" stand for the umlauts and the sharp s. The program keeps
// text as Windows-1252.

// The Windows-1252 character for a card text byte. `accepted` turns false
// (and "-" comes back) for a byte the card's text class does not allow.
char KVKTextChar(std::uint8_t byte, bool& accepted);

// Digit fields allow "0"-"9", "+" and "-"; anything else reads as "-"
// without making the card invalid.
char KVKDigitChar(std::uint8_t byte);

// Only the seven DIN 66003 letters change; every other byte stays. Used for
// the terminal's fixed text form, which is not checked further.
std::string FromDin66003(std::string_view text);

// The reverse for rebuilding a template: ä ö ü Ä Ö Ü ß (Windows-1252) become
// "{|}[\]~"; every other byte stays.
std::string ToDin66003(std::string_view text);

} // namespace orvena
