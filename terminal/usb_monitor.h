#pragma once

#include "terminal/main_thread_invoker.h"
#include "terminal/usb_event_source.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace orvena {

// Tells the main window when a USB device comes or goes, so that it can look
// for terminal ports again. A thread of its own waits for the system's
// device messages and hands each one to the main thread; the two events run
// there. Where the system offers no device messages the component stays
// silent and the program works on with the ports found at start.
class TComponentUSB {
public:
    using Handler = std::function<void(TComponentUSB& sender)>;

    // Watches the system's USB devices.
    explicit TComponentUSB(MainThreadInvoker& invoker);
    // Watches `source`; a null source leaves the component silent.
    TComponentUSB(MainThreadInvoker& invoker, std::unique_ptr<UsbEventSource> source);
    // Stops and joins the thread. Must not run inside one of its own events.
    ~TComponentUSB();
    TComponentUSB(const TComponentUSB&) = delete;
    TComponentUSB& operator=(const TComponentUSB&) = delete;

    // Whether device messages are being watched.
    bool Watching() const { return thread_.joinable(); }

    // Run on the main thread; empty after construction.
    Handler OnUSBArrival;
    Handler OnUSBRemove;

private:
    void Run(std::stop_token stop);
    void HandOver(UsbEvent event, std::stop_token stop);
    void Stop();

    MainThreadInvoker& invoker_;
    std::unique_ptr<UsbEventSource> source_;
    int wakeDescriptor_ = -1; // written to end the wait when stopping
    std::jthread thread_;
};

} // namespace orvena
