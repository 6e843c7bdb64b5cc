#pragma once

#include "tools/cardsim/core/apdu.h"
#include "tools/cardsim/core/simulated_card.h"

namespace orvena::cardsim {

// The two identifiers a reader may offer a KVK under.
inline constexpr ByteView kKVKAid{"\xD2\x76\x00\x00\x01\x01", 6};
inline constexpr ByteView kKVKAlternativeAid{"\xD2\x80\x00\x00\x01\x01", 6};

enum class KVKSelectableAids { Both, PrimaryOnly, AlternativeOnly };

// A KVK as a reader offers it as an application: SELECT by one of the KVK
// identifiers, then READ BINARY at a 15-bit offset of the card data ("00 B0 00
// 00 00" reads up to 256 bytes, answered 6282 when the data are shorter).
class SimulatedKVK : public SimulatedCard {
public:
    explicit SimulatedKVK(ByteString cardData,
                          KVKSelectableAids selectableAids = KVKSelectableAids::Both);

    ByteString Answer(ByteView commandApdu) override;
    // The ATR readers report for a KVK offered as an application.
    ByteString Atr() const override;

    const ByteString& CardData() const { return cardData_; }

private:
    ByteString Select(const CommandApdu& apdu);
    ByteString ReadBinary(const CommandApdu& apdu) const;

    ByteString cardData_;
    KVKSelectableAids selectableAids_;
    bool selected_ = false;
};

} // namespace orvena::cardsim
