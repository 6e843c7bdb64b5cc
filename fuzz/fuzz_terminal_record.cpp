// The answers of a mobile terminal for one eGK record, and the status text
// that carries its read date: the terminal's offsets and lengths are never
// trusted, so every container found must lie inside its answer.
#include "decode/kvk_card.h"
#include "terminal/ctapi_record_import.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte splits the input into the two answers.
    const std::size_t split = size == 0 ? 0 : std::min<std::size_t>(data[0] * 4u, size - 1);
    const std::string_view personal = bytes.substr(size == 0 ? 0 : 1, split);
    const std::string_view insurance = bytes.substr(std::min(size, 1 + split));
    const auto inside = [](std::string_view part, std::string_view answer) {
        return part.empty() || (part.data() >= answer.data() &&
                                part.data() + part.size() <= answer.data() + answer.size());
    };
    orvena::TEGKRecordContainers containers;
    if (orvena::FindEGKRecordContainers(personal, insurance, containers)) {
        if (!inside(containers.personalData, personal) ||
            !inside(containers.insuranceData, insurance) ||
            !inside(containers.protectedData, insurance))
            __builtin_trap();
        orvena::ByteString text;
        orvena::ExpandEGKContainer(containers.personalData, text);
        orvena::ExpandEGKContainer(containers.insuranceData, text);
    }
    // A read date from the terminal is a whole day (taken at midnight), or 0.
    const orvena::TDateTime readDate = orvena::TerminalReadDate(bytes);
    if (!std::isfinite(readDate) || readDate != std::floor(readDate))
        __builtin_trap();
    return 0;
}
