#include "terminal/usb_monitor.h"

#include "terminal/udev_devices.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orvena {
namespace {

// How long to hold off when the source reports an error that reading did
// not clear, so that a broken source cannot make the thread spin.
constexpr int kErrorPauseMs = 100;

} // namespace

TComponentUSB::TComponentUSB(MainThreadInvoker& invoker)
    : TComponentUSB(invoker, OpenUdevUsbEventSource()) {}

TComponentUSB::TComponentUSB(MainThreadInvoker& invoker, std::unique_ptr<UsbEventSource> source)
    : invoker_(invoker), source_(std::move(source)) {
    if (!source_)
        return;
    wakeDescriptor_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeDescriptor_ < 0) {
        source_.reset(); // a wait that cannot be ended must not begin
        return;
    }
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TComponentUSB::~TComponentUSB() {
    Stop();
    if (wakeDescriptor_ >= 0)
        close(wakeDescriptor_);
}

void TComponentUSB::Stop() {
    if (!thread_.joinable())
        return;
    // The stop flag also ends a hand-over the main thread has not taken up.
    thread_.request_stop();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeDescriptor_, &one, sizeof one);
    thread_.join();
}

void TComponentUSB::Run(std::stop_token stop) {
    pollfd waits[2] = {{source_->Descriptor(), POLLIN, 0}, {wakeDescriptor_, POLLIN, 0}};
    while (!stop.stop_requested()) {
        waits[0].revents = 0;
        waits[1].revents = 0;
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return; // the wait itself is broken: watch no more
        }
        if (stop.stop_requested())
            return;
        const short sourceState = waits[0].revents;
        if ((sourceState & POLLNVAL) != 0) {
            waits[0].fd = -1; // the source is gone; wait for the stop alone
            continue;
        }
        if ((sourceState & (POLLIN | POLLERR | POLLHUP)) == 0)
            continue;
        // An error state is passed to the source as well: reading is how a
        // socket's error (an overflow, say) is cleared.
        if (const auto event = source_->Receive())
            HandOver(*event, stop);
        else if ((sourceState & (POLLERR | POLLHUP)) != 0)
            poll(&waits[1], 1, kErrorPauseMs);
    }
}

void TComponentUSB::HandOver(UsbEvent event, std::stop_token stop) {
    // The handlers are read on the main thread only, where they are set.
    invoker_.RunAndWait(
        [this, event] {
            // A copy, so that a handler may replace itself while it runs.
            const Handler handler = event == UsbEvent::Arrival ? OnUSBArrival : OnUSBRemove;
            if (handler)
                handler(*this);
        },
        stop);
}

} // namespace orvena
