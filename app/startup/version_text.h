#pragma once

// The program's version: the "FileVersion" text (the build's four numbers)
// turned into the version text for the event file and the numbers for the
// About dialog.

#include <optional>
#include <string>
#include <string_view>

namespace orvena {

struct TVersionNumbers {
    int majorVersion = 0;
    int minorVersion = 0;
    int release = 0;
    int build = 0;
    friend bool operator==(const TVersionNumbers&, const TVersionNumbers&) = default;
};

inline constexpr std::string_view kVersionFallback = "1.0.0";

// "V" + major.minor.release.build with build at least three digits
// ("1.1.1.28" gives "V1.1.1.028"). Commas count as dots; the text is trimmed
// and so is the rest after every dot. A position without a dot left gives 0,
// except the last, which takes the whole rest ("1.2" gives 1, 0, 0, 2). A
// part that is not a plain decimal number gives 0. Without a version
// (nullopt) the text is "V" + fallback.
std::string BuildVersionText(std::optional<std::string_view> fileVersion,
                             std::string_view fallback);

// The same four numbers, read more plainly: the whole text is trimmed but
// neither the parts nor the commas are touched ("1,1,1,28" gives zeros).
// Without a version all four are 0.
TVersionNumbers ReadVersionNumbers(std::optional<std::string_view> fileVersion);

// The build's "FileVersion"; nullopt when the build set none.
std::optional<std::string_view> ProgramFileVersion();
// Computed once; the same for the whole run.
const std::string& ProgramVersionText();
const TVersionNumbers& ProgramVersionNumbers();

} // namespace orvena
