#pragma once

#include "terminal/pcsc_raw.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace orvena {

// The wait loop shared by the reader-list and card-state threads: waits on
// one reader (or the plug-and-play pseudo-reader) in 250 ms slices with a
// PC/SC context of its own, and reports every new state.
class StatusChangeWaiter {
public:
    // Runs on the waiting thread with the new state (the event state has
    // been copied into the current state already).
    using ChangeHandler = std::function<void(const SCARD_READERSTATE& state, std::stop_token stop)>;
    // Runs on the waiting thread when the service went away under the wait,
    // and again when a new context was established after that: the
    // plug-and-play wait does not report the readers a restarted service
    // brings, so its owner must look for itself.
    using ServiceHandler = std::function<void(std::stop_token stop)>;

    static constexpr DWORD kWaitSliceMs = 250;

    // Establishes the context at once (system scope only), as the thread's
    // creator expects; the thread is started later with Start.
    StatusChangeWaiter(const TPCSCRaw& pcsc, std::string readerName);
    ~StatusChangeWaiter();
    StatusChangeWaiter(const StatusChangeWaiter&) = delete;
    StatusChangeWaiter& operator=(const StatusChangeWaiter&) = delete;

    void Start(ChangeHandler onChange, ServiceHandler onServiceChange = {});
    // Sets the stop flag, cancels a wait in progress and joins the thread.
    void Stop();
    bool Started() const { return thread_.joinable(); }
    const std::string& ReaderName() const { return readerName_; }

private:
    void Run(std::stop_token stop);
    bool EstablishContext();
    void ReleaseContext();
    void Pause(std::stop_token stop, std::chrono::milliseconds duration);

    const TPCSCRaw& pcsc_;
    const std::string readerName_;
    ChangeHandler onChange_;
    ServiceHandler onServiceChange_;
    std::mutex contextMutex_; // guards context_ against a cancel from the stopping thread
    SCARDCONTEXT context_ = 0;
    std::jthread thread_;
};

} // namespace orvena
