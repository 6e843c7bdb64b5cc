#pragma once

// The line that names the operating system in the event file:
// the system's PRETTY_NAME, ", kernel " and the kernel release, for example
// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".

#include <string>
#include <string_view>

namespace orvena {

// The value of PRETTY_NAME in the text of an os-release file: shell-style
// assignments, values unquoted or in single or double quotes, backslash
// escapes outside single quotes, "#" comment lines; the last assignment
// wins. Without one the system calls itself "Linux".
std::string PrettyNameFromOsRelease(std::string_view osReleaseText);

// PRETTY_NAME of the given file text, then ", kernel " and the release; an
// empty release leaves that part off.
std::string DescribeOperatingSystem(std::string_view osReleaseText, std::string_view kernelRelease);

// For this machine: /etc/os-release, else /usr/lib/os-release, and the
// running kernel's release.
std::string DescribeOperatingSystem();

} // namespace orvena
