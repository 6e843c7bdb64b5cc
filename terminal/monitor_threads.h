#pragma once

#include "terminal/main_thread_invoker.h"
#include "terminal/status_change_waiter.h"

#include <functional>

namespace orvena {

class TReaderObject;

// Waits on the plug-and-play pseudo-reader and hands every change of the
// reader set to the main thread. Created suspended; Start begins the wait.
class TReaderListThread {
public:
    TReaderListThread(const TPCSCRaw& pcsc, MainThreadInvoker& invoker);
    ~TReaderListThread();

    void Start();
    // Flag, cancel, join.
    void Stop();

    // Runs on the main thread.
    std::function<void()> OnReaderListChange;

private:
    void HandOver(std::stop_token stop);

    MainThreadInvoker& invoker_;
    StatusChangeWaiter waiter_;
};

// Waits on one reader and hands each new card state to its reader object on
// the main thread.
class TCardStateThread {
public:
    TCardStateThread(TReaderObject& owner, const TPCSCRaw& pcsc, MainThreadInvoker& invoker);
    ~TCardStateThread();

    void Start();
    void Stop();

private:
    TReaderObject& owner_;
    MainThreadInvoker& invoker_;
    StatusChangeWaiter waiter_;
};

} // namespace orvena
