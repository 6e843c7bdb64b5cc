/*
 * Lists tty devices and watches udev for USB and tty hotplug messages through libudev. Each
 * libudev object is held in a unique_ptr whose UdevUnref deleter calls the matching unref, so
 * every early return releases what was already created. ListTtyDevices scans the tty subsystem and
 * pairs each device's sysname with the product attribute of its USB ancestor.
 * OpenUdevUsbEventSource builds a netlink monitor filtered to USB devices and ttys and wraps it in
 * UdevUsbEventSource, whose Receive maps each message through UsbEventFromUdev.
 */
#include "terminal/udev_devices.h"

#include <cerrno>
#include <libudev.h>

namespace orvena {
namespace {

// One deleter overloaded for the four libudev handle kinds, so all four unique_ptr aliases below
// share it.
struct UdevUnref {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_enumerate* enumeration) const { udev_enumerate_unref(enumeration); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};
using UdevContext = std::unique_ptr<udev, UdevUnref>;
using UdevEnumeration = std::unique_ptr<udev_enumerate, UdevUnref>;
using UdevDevice = std::unique_ptr<udev_device, UdevUnref>;
using UdevMonitor = std::unique_ptr<udev_monitor, UdevUnref>;

// Turns the null that libudev returns for a missing property into an empty view, so
// UsbEventFromUdev can compare strings without null checks.
std::string_view OrEmpty(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// Gives no product when the tty has no USB device among its ancestors or when that device has no
// product attribute.
std::optional<std::string> UsbProductOf(udev_device* tty) {
    // The parent belongs to the child device and is released with it.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (usb == nullptr)
        return std::nullopt;
    const char* product = udev_device_get_sysattr_value(usb, "product");
    if (product == nullptr)
        return std::nullopt;
    return std::string(product);
}

class UdevUsbEventSource final : public UsbEventSource {
public:
    UdevUsbEventSource(UdevContext context, UdevMonitor monitor)
        : context_(std::move(context)), monitor_(std::move(monitor)) {}

    int Descriptor() const override { return udev_monitor_get_fd(monitor_.get()); }

    std::optional<UsbEvent> Receive() override {
        // The monitor's socket does not block: nothing waiting gives null.
        errno = 0;
        const UdevDevice device(udev_monitor_receive_device(monitor_.get()));
        if (!device) {
            // The socket overflowed and messages were lost: whatever they
            // said, the ports have to be looked at again.
            if (errno == ENOBUFS)
                return UsbEvent::Arrival;
            return std::nullopt;
        }
        // A message that is neither a usb_device nor a tty, or whose action is not add or remove,
        // comes back as none.
        return UsbEventFromUdev(OrEmpty(udev_device_get_subsystem(device.get())),
                                OrEmpty(udev_device_get_devtype(device.get())),
                                OrEmpty(udev_device_get_action(device.get())));
    }

private:
    // Declared before monitor_, so it is destroyed after it: the monitor is unreferenced while the
    // context is still held.
    UdevContext context_;
    UdevMonitor monitor_;
};

} // namespace

// Uses a context of its own for each call. A failure to create the context or the enumeration, or
// a failed scan, gives nullopt rather than an empty list, so callers can tell an unreachable udev
// from a system without ttys.
std::optional<std::vector<TtyDevice>> UdevDeviceEnumerator::ListTtyDevices() const {
    const UdevContext context(udev_new());
    if (!context)
        return std::nullopt;
    const UdevEnumeration enumeration(udev_enumerate_new(context.get()));
    if (!enumeration || udev_enumerate_add_match_subsystem(enumeration.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(enumeration.get()) < 0)
        return std::nullopt;
    std::vector<TtyDevice> ttys;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration.get())) {
        // A device that went away since the scan is simply not listed.
        const UdevDevice tty(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!tty)
            continue;
        const char* name = udev_device_get_sysname(tty.get());
        // Entries without a name are skipped, so each listed device has a non-empty name.
        if (name == nullptr || *name == '\0')
            continue;
        ttys.push_back({name, UsbProductOf(tty.get())});
    }
    return ttys;
}

std::optional<std::vector<std::string>> FindNavira500Ports() {
    return FindNavira500Ports(UdevDeviceEnumerator());
}

std::optional<UsbEvent> UsbEventFromUdev(std::string_view subsystem, std::string_view deviceType,
                                         std::string_view action) {
    // For example, subsystem usb with devtype usb_interface is rejected, while subsystem tty
    // matches with any devtype.
    const bool usbDevice = subsystem == "usb" && deviceType == "usb_device";
    if (!usbDevice && subsystem != "tty")
        return std::nullopt;
    if (action == "add")
        return UsbEvent::Arrival;
    if (action == "remove")
        return UsbEvent::Removal;
    return std::nullopt; // change, bind, unbind, move: the set of ports stays
}

// Any failed step gives null, and the unique_ptrs release the monitor and context on each of those
// returns; checking the descriptor here means a returned source starts out with a non-negative
// descriptor.
std::unique_ptr<UsbEventSource> OpenUdevUsbEventSource() {
    UdevContext context(udev_new());
    if (!context)
        return nullptr;
    UdevMonitor monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
    if (!monitor)
        return nullptr;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "usb", "usb_device") < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0 || udev_monitor_get_fd(monitor.get()) < 0)
        return nullptr;
    return std::make_unique<UdevUsbEventSource>(std::move(context), std::move(monitor));
}

} // namespace orvena
