#include "app/startup/version_text.h"

#include "decode/text.h"
#include "orvena_version.h"

#include <algorithm>
#include <array>

namespace orvena {
namespace {

// Digits only: a sign or a blank makes a part "not a number".
int VersionPart(std::string_view text) {
    int value = 0;
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    return digits && TryParseInt(text, value) ? value : 0;
}

// The four positions: at the first three the part before the next dot (0
// when none is left), at the last the part before a dot if there is one,
// else the whole rest. `trimRest` trims the rest after every dot.
std::array<int, 4> SplitVersion(std::string_view text, bool trimRest) {
    std::array<int, 4> numbers{};
    for (std::size_t position = 0; position < numbers.size(); ++position) {
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos) {
            if (position == numbers.size() - 1)
                numbers[position] = VersionPart(trimRest ? TrimView(text) : text);
            continue;
        }
        numbers[position] = VersionPart(text.substr(0, dot));
        text = text.substr(dot + 1);
        if (trimRest)
            text = TrimView(text);
    }
    return numbers;
}

} // namespace

std::string BuildVersionText(std::optional<std::string_view> fileVersion,
                             std::string_view fallback) {
    if (!fileVersion)
        return "V" + std::string(fallback);
    std::string text = Trim(*fileVersion);
    std::replace(text.begin(), text.end(), ',', '.');
    const std::array<int, 4> numbers = SplitVersion(text, true);
    std::string build = std::to_string(numbers[3]);
    if (build.size() < 3)
        build.insert(0, 3 - build.size(), '0');
    return "V" + std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
           std::to_string(numbers[2]) + "." + build;
}

TVersionNumbers ReadVersionNumbers(std::optional<std::string_view> fileVersion) {
    if (!fileVersion)
        return {};
    const std::array<int, 4> numbers = SplitVersion(TrimView(*fileVersion), false);
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<std::string_view> ProgramFileVersion() {
    constexpr std::string_view kFileVersion = ORVENA_FILE_VERSION;
    if (kFileVersion.empty())
        return std::nullopt;
    return kFileVersion;
}

const std::string& ProgramVersionText() {
    static const std::string text = BuildVersionText(ProgramFileVersion(), kVersionFallback);
    return text;
}

const TVersionNumbers& ProgramVersionNumbers() {
    static const TVersionNumbers numbers = ReadVersionNumbers(ProgramFileVersion());
    return numbers;
}

} // namespace orvena
