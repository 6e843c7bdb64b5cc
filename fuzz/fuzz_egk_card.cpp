// TeGKCard reading a simulated card whose EF.PD and EF.VD contents, and a few
// transport faults, come from the input: no crash, no read or write out of
// bounds (ASan/UBSan), and results that keep their promises.
//
// Input: one flag byte; for flag 1 a command number and a status word to
// inject; for flag 2 a command number and a length byte followed by that
// many bytes as an injected answer; for flag 4 the number of commands after
// which the card is pulled; then the EF.PD size in two bytes, EF.PD and, for
// the rest, EF.VD.
#include "decode/egk_card.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint32_t kCardRemoved = 0x80100069;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}
    std::uint8_t Byte() {
        if (bytes_.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return value;
    }
    std::uint16_t Word() {
        const std::uint8_t high = Byte();
        return static_cast<std::uint16_t>(high << 8 | Byte());
    }
    orvena::ByteView Take(std::size_t count) {
        const orvena::ByteView taken = bytes_.substr(0, count);
        bytes_.remove_prefix(taken.size());
        return taken;
    }
    orvena::ByteView Rest() const { return bytes_; }

private:
    orvena::ByteView bytes_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvena::TeGKCard;
    InputReader input(data, size);
    const std::uint8_t flags = input.Byte();
    std::size_t statusCommand = 0;
    std::uint16_t statusWord = 0;
    if (flags & 1) {
        statusCommand = input.Byte();
        statusWord = input.Word();
    }
    std::size_t answerCommand = 0;
    orvena::ByteString answer;
    if (flags & 2) {
        answerCommand = input.Byte();
        answer = input.Take(input.Byte());
    }
    std::size_t pullAfter = 0;
    if (flags & 4)
        pullAfter = input.Byte();
    const std::size_t pdSize = input.Word();
    const orvena::ByteString pd(input.Take(pdSize));
    const orvena::ByteString vd(input.Rest());

    orvena::cardsim::SimulatedEGK card({pd, vd});
    orvena::cardsim::SimulatedReader reader(card);
    if (flags & 1)
        reader.InjectStatusWord(statusCommand, statusWord);
    if (flags & 2)
        reader.InjectAnswer(answerCommand, answer);
    if (flags & 4)
        reader.PullCardAfter(pullAfter, kCardRemoved);

    TeGKCard egk(nullptr);
    egk.OnTransmit = reader.TransmitCallback();
    egk.SelectApplication();
    for (int kind : {TeGKCard::kPersonalData, TeGKCard::kInsuranceData, TeGKCard::kProtectedData}) {
        orvena::ByteString text = "stale";
        std::uint16_t lastStatus = 0;
        std::size_t needed = 1;
        const std::uint32_t result = egk.ReadDocument(kind, text, lastStatus, &needed);
        switch (result) {
        case TeGKCard::kOk:
            Check(text.size() <= TeGKCard::kTextCapacity && needed == 0);
            if (lastStatus != 0x9000)
                Check(text.size() == 2);
            break;
        case TeGKCard::kBufferTooSmall:
            Check(text.empty() && needed > TeGKCard::kTextCapacity);
            break;
        case TeGKCard::kNotEGK:
            Check(text.empty() && lastStatus == 0x6A82);
            break;
        case TeGKCard::kBadResponse:
            Check(text.empty());
            break;
        default:
            Check(result == kCardRemoved && text.empty());
            break;
        }
    }
    return 0;
}
