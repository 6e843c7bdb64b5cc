/*
 * Answers a KVK reader's commands. Answer parses the APDU, refuses any class other than 00, and
 * hands SELECT or READ BINARY to their handlers. Select by name sets selected_ when the data match
 * an identifier that selectableAids_ allows. READ BINARY needs that selection first, and nothing
 * here clears it, not even a later failed SELECT.
 */
#include "tools/cardsim/core/simulated_kvk.h"

#include <utility>

namespace orvena::cardsim {
namespace {

constexpr std::uint8_t kInsSelect = 0xA4;
constexpr std::uint8_t kInsReadBinary = 0xB0;
constexpr std::uint8_t kSelectByName = 0x04;

} // namespace

SimulatedKVK::SimulatedKVK(ByteString cardData, KVKSelectableAids selectableAids)
    : cardData_(std::move(cardData)), selectableAids_(selectableAids) {}

ByteString SimulatedKVK::Atr() const {
    return ByteString("\x3B\x04\xA2\x13\x10\x91", 6);
}

ByteString SimulatedKVK::Answer(ByteView commandApdu) {
    const std::optional<CommandApdu> apdu = ParseCommandApdu(commandApdu);
    if (!apdu)
        return StatusWordBytes(sw::kWrongLength);
    if (apdu->cla != 0x00)
        return StatusWordBytes(sw::kUnknownClass);
    switch (apdu->ins) {
    case kInsSelect:
        return Select(*apdu);
    case kInsReadBinary:
        return ReadBinary(*apdu);
    default:
        return StatusWordBytes(sw::kUnknownInstruction);
    }
}

ByteString SimulatedKVK::Select(const CommandApdu& apdu) {
    if (apdu.p1 != kSelectByName)
        return StatusWordBytes(sw::kIncorrectP1P2);
    // With Both either identifier selects; PrimaryOnly refuses kKVKAlternativeAid and
    // AlternativeOnly refuses kKVKAid, both with file not found.
    const bool primary =
        apdu.data == kKVKAid && selectableAids_ != KVKSelectableAids::AlternativeOnly;
    const bool alternative =
        apdu.data == kKVKAlternativeAid && selectableAids_ != KVKSelectableAids::PrimaryOnly;
    if (!primary && !alternative)
        return StatusWordBytes(sw::kFileNotFound);
    selected_ = true;
    return StatusWordBytes(sw::kSuccess);
}

ByteString SimulatedKVK::ReadBinary(const CommandApdu& apdu) const {
    // A READ BINARY must carry no data and must have an Le; otherwise the answer is wrong length,
    // the same as for an APDU that does not parse.
    if (!apdu.data.empty() || !apdu.expectedLength)
        return StatusWordBytes(sw::kWrongLength);
    if (!selected_)
        return StatusWordBytes(sw::kNoCurrentEF);
    // P1 bit 8 would mark a short file identifier, which this card does not offer; otherwise P1 P2
    // form a 15-bit offset, e.g. P1 01 P2 20 gives 0x0120 = 288.
    if (apdu.p1 & 0x80)
        return StatusWordBytes(sw::kIncorrectP1P2);
    const std::size_t offset = static_cast<std::size_t>(apdu.p1) << 8 | apdu.p2;
    return ReadBinaryAnswer(cardData_, offset, *apdu.expectedLength);
}

} // namespace orvena::cardsim
