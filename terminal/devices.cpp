#include "terminal/devices.h"

#include "decode/text.h"

#include <limits>

namespace orvena {
namespace {

constexpr std::string_view kNamePrefix = "Navira500 ";

bool NamesNavira500(std::string_view friendlyName) {
    return friendlyName.starts_with(kNamePrefix);
}

} // namespace

std::string LinuxFriendlyName(std::string_view usbProduct, std::string_view deviceName) {
    std::string name(usbProduct);
    name += " (";
    name += deviceName;
    name += ')';
    return name;
}

std::optional<std::string> PortFromLinuxFriendlyName(std::string_view friendlyName) {
    if (!NamesNavira500(friendlyName))
        return std::nullopt;
    // The device name is appended last, so a product string that has
    // parentheses of its own does not hide it.
    const std::size_t open = friendlyName.rfind('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = friendlyName.find(')', open + 1);
    if (close == std::string_view::npos || close == open + 1)
        return std::nullopt;
    return std::string(friendlyName.substr(open + 1, close - open - 1));
}

std::optional<std::string> PortFromWindowsFriendlyName(std::string_view friendlyName) {
    if (!NamesNavira500(friendlyName))
        return std::nullopt;
    const std::size_t open = friendlyName.find("(COM");
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view port = friendlyName.substr(open + 1, 7);
    const std::size_t close = port.find(')');
    port = close != std::string_view::npos ? port.substr(0, close) : port.substr(0, 4);
    if (port.empty())
        return std::nullopt;
    return ToUpperAscii(port);
}

std::uint16_t PortNumber(std::string_view portName) {
    constexpr unsigned kLargest = std::numeric_limits<std::uint16_t>::max();
    unsigned value = 0;
    for (const char c : portName) {
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > kLargest)
            return static_cast<std::uint16_t>(kLargest);
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::vector<std::string>> FindNavira500Ports(const DeviceEnumerator& devices) {
    const auto ttys = devices.ListTtyDevices();
    if (!ttys)
        return std::nullopt;
    std::vector<std::string> ports;
    for (const TtyDevice& tty : *ttys) {
        if (!tty.usbProduct)
            continue;
        if (auto port = PortFromLinuxFriendlyName(LinuxFriendlyName(*tty.usbProduct, tty.name)))
            ports.push_back(std::move(*port));
    }
    return ports;
}

} // namespace orvena
