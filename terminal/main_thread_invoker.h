#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>

namespace orvena {

// Hands work from a monitoring thread to the main thread and waits for it:
// reader objects, cards and the patient list are only ever touched on the
// main thread, so a change is applied there while its thread blocks.
class MainThreadInvoker {
public:
    virtual ~MainThreadInvoker() = default;

    // Runs `task` on the main thread and returns once it has run (true). When
    // `stop` is requested before the main thread took the task up, the task
    // is dropped and false returned, so that a thread being joined by the
    // main thread never waits for it.
    bool RunAndWait(std::function<void()> task, std::stop_token stop);

protected:
    // Queues `job` for the main thread; called from the monitoring thread.
    virtual void Post(std::function<void()> job) = 0;
};

// The invoker of the command line and the tests: the thread that owns it
// plays the main thread and runs posted jobs when it calls ProcessPending.
class QueuedInvoker final : public MainThreadInvoker {
public:
    // Runs every job posted so far; when there is none, waits up to `wait`
    // for the first one. Gives the number of jobs run.
    std::size_t ProcessPending(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

protected:
    void Post(std::function<void()> job) override;

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
};

} // namespace orvena
