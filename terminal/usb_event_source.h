#pragma once

#include <optional>

namespace orvena {

enum class UsbEvent {
    Arrival, // a USB device was plugged in
    Removal, // a USB device was pulled out
};

// Where the USB component learns of devices coming and going: a descriptor
// to wait on and the events read from it. Receive is only ever called from
// the component's own thread.
class UsbEventSource {
public:
    virtual ~UsbEventSource() = default;
    // Becomes readable while an event waits to be received.
    virtual int Descriptor() const = 0;
    // Reads one waiting message without blocking: its event, or none when
    // it was of no interest or nothing was waiting. The descriptor is waited
    // on again after each read, so every message is taken in its turn.
    virtual std::optional<UsbEvent> Receive() = 0;
};

} // namespace orvena
