#pragma once

#include "terminal/devices.h"
#include "terminal/usb_event_source.h"

#include <memory>
#include <optional>
#include <string_view>

namespace orvena {

// The system's tty devices as udev lists them, each with the product string
// of the USB device it hangs from.
class UdevDeviceEnumerator final : public DeviceEnumerator {
public:
    std::optional<std::vector<TtyDevice>> ListTtyDevices() const override;
};

// The ports that carry a Navira500 on this system (see the overload in
// devices.h); none when udev could not list the devices.
std::optional<std::vector<std::string>> FindNavira500Ports();

// Which udev messages count as a device coming or going: USB devices
// themselves, and tty devices, because a USB serial port appears only after
// its USB device has been announced, so a look at the ports made for that
// announcement alone would not find it yet.
std::optional<UsbEvent> UsbEventFromUdev(std::string_view subsystem, std::string_view deviceType,
                                         std::string_view action);

// A udev monitor on USB devices and tty devices; null where udev cannot be
// reached (no netlink, as in many containers).
std::unique_ptr<UsbEventSource> OpenUdevUsbEventSource();

} // namespace orvena
