/*
 * Builds a one-line description of the running system from os-release text and the kernel release.
 * PrettyNameFromOsRelease scans every line for a PRETTY_NAME entry, keeps the last one and
 * unquotes its value the way a shell reads one word; an absent or empty value gives "Linux". The
 * parameterless DescribeOperatingSystem reads /etc/os-release, else /usr/lib/os-release, and takes
 * the release from uname, leaving out the kernel part when uname fails.
 */
#include "app/shell/os_description.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <sys/utsname.h>

namespace orvena {
namespace {

constexpr std::string_view kDefaultPrettyName = "Linux";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A shell word: quoted pieces and unquoted ones run together until the
// first unquoted blank. An unterminated quote takes the rest of the line.
std::string UnquoteValue(std::string_view value) {
    std::string result;
    std::size_t i = 0;
    // Pieces join into one word: 'A B'C D gives "A BC", stopping at the unquoted blank.
    while (i < value.size() && !IsBlank(value[i])) {
        const char c = value[i++];
        if (c == '\'') {
            while (i < value.size() && value[i] != '\'')
                result += value[i++];
            // Skips the closing quote; when it is missing, i passes the end and the loop stops.
            ++i;
        } else if (c == '"') {
            while (i < value.size() && value[i] != '"') {
                // Inside double quotes only these four are escaped.
                if (value[i] == '\\' && i + 1 < value.size() &&
                    std::string_view("\"\\$`").find(value[i + 1]) != std::string_view::npos)
                    ++i;
                result += value[i++];
            }
            ++i;
        } else if (c == '\\' && i < value.size()) {
            result += value[i++];
        } else {
            result += c;
        }
    }
    return result;
}

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string KernelRelease() {
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return names.release;
}

} // namespace

std::string PrettyNameFromOsRelease(std::string_view osReleaseText) {
    constexpr std::string_view key = "PRETTY_NAME=";
    std::optional<std::string> prettyName;
    while (!osReleaseText.empty()) {
        const std::size_t end = osReleaseText.find('\n');
        std::string_view line = TrimBlanks(osReleaseText.substr(0, end));
        // A last line without a newline is consumed whole, since find gave npos.
        osReleaseText.remove_prefix(end == std::string_view::npos ? osReleaseText.size() : end + 1);
        // Leading blanks were trimmed, so an indented entry still matches; a later entry replaces
        // an earlier one.
        if (line.substr(0, key.size()) == key)
            prettyName = UnquoteValue(line.substr(key.size()));
    }
    return prettyName && !prettyName->empty() ? *prettyName : std::string(kDefaultPrettyName);
}

std::string DescribeOperatingSystem(std::string_view osReleaseText,
                                    std::string_view kernelRelease) {
    std::string description = PrettyNameFromOsRelease(osReleaseText);
    // A release R turns "Linux" into "Linux, kernel R".
    if (!kernelRelease.empty()) {
        description += ", kernel ";
        description += kernelRelease;
    }
    return description;
}

std::string DescribeOperatingSystem() {
    std::optional<std::string> text = ReadFile("/etc/os-release");
    if (!text)
        text = ReadFile("/usr/lib/os-release");
    // With neither file readable, the empty text yields the default name.
    return DescribeOperatingSystem(text.value_or(std::string()), KernelRelease());
}

} // namespace orvena
