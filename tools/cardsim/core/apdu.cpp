/*
 * Splits a short command APDU into its four header bytes, command data and expected answer length,
 * choosing the case by total length alone: four bytes, five (Le only), five plus Lc (data) or six
 * plus Lc (data then Le).
 */
#include "tools/cardsim/core/apdu.h"

namespace orvena::cardsim {
namespace {

// An Le byte of 00 stands for 256.
std::size_t ExpectedLength(std::uint8_t le) {
    return le == 0 ? 256 : le;
}

} // namespace

std::optional<CommandApdu> ParseCommandApdu(ByteView bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    CommandApdu apdu{byte(0), byte(1), byte(2), byte(3), {}, std::nullopt};
    if (bytes.size() == 4)
        return apdu;
    if (bytes.size() == 5) {
        apdu.expectedLength = ExpectedLength(byte(4));
        return apdu;
    }
    const std::size_t lc = byte(4);
    if (lc == 0)
        return std::nullopt;
    if (bytes.size() == 5 + lc) {
        apdu.data = bytes.substr(5, lc);
        return apdu;
    }
    if (bytes.size() == 6 + lc) {
        apdu.data = bytes.substr(5, lc);
        apdu.expectedLength = ExpectedLength(byte(5 + lc));
        return apdu;
    }
    return std::nullopt;
}

} // namespace orvena::cardsim
