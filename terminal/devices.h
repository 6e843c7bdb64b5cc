#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// One serial (tty) device as the system lists it.
struct TtyDevice {
    std::string name; // the kernel's device name, e.g. "ttyACM0"
    // The product string of the USB device it belongs to; none when the tty
    // is not on USB or the device gives no product string.
    std::optional<std::string> usbProduct;
    friend bool operator==(const TtyDevice&, const TtyDevice&) = default;
};

// The system's list of serial devices, behind an interface so that the port
// search can be run against a made-up list.
class DeviceEnumerator {
public:
    virtual ~DeviceEnumerator() = default;
    // All tty devices in the system's order; none when the list could not be
    // taken at all (which is not the same as an empty list).
    virtual std::optional<std::vector<TtyDevice>> ListTtyDevices() const = 0;
};

// The name a terminal port shows on Linux: the USB product string, a blank
// and the device name in parentheses ("Navira500 USB Serial (ttyACM0)").
std::string LinuxFriendlyName(std::string_view usbProduct, std::string_view deviceName);

// The port name in a Linux friendly name: the name must begin with
// "Navira500 "; the port is the text inside the last pair of parentheses, as
// it stands. None when the name does not qualify or the port is empty.
std::optional<std::string> PortFromLinuxFriendlyName(std::string_view friendlyName);

// The port name in a Windows friendly name ("Navira500 USB Serial (COM12)"):
// the name must begin with "Navira500 "; after the first "(COM" at most seven
// characters count, cut at a ")" or else to the first four; upper case.
std::optional<std::string> PortFromWindowsFriendlyName(std::string_view friendlyName);

// The port number the terminal library is opened with: all digits of the
// port name read together as one decimal number (COM12 and ttyUSB12 give
// 12), 0 when there are none. A value past the library's 16-bit range gives
// the largest one rather than wrapping round onto another port.
std::uint16_t PortNumber(std::string_view portName);

// The names of the ports that carry a Navira500, in the order the system
// lists them; none when the device list could not be taken, so that the
// caller keeps the ports it knew. (On the system's own list: udev_devices.h.)
std::optional<std::vector<std::string>> FindNavira500Ports(const DeviceEnumerator& devices);

} // namespace orvena
