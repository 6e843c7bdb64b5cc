/*
 * Runs a task on the main thread while the calling thread waits, and provides a queue-based main
 * thread for the command line and the tests. RunAndWait and its posted job share one HandOver,
 * whose flags, read under its mutex, decide whether a stop drops the task or has to wait for it.
 */
#include "terminal/main_thread_invoker.h"

#include <memory>

namespace orvena {
namespace {

struct HandOver {
    std::mutex mutex;
    std::condition_variable_any finished;
    std::function<void()> task;
    bool running = false;
    bool done = false;
    bool abandoned = false;
};

} // namespace

bool MainThreadInvoker::RunAndWait(std::function<void()> task, std::stop_token stop) {
    if (stop.stop_requested())
        return false;
    // Shared ownership keeps the state alive for a job that runs after RunAndWait has already
    // returned.
    auto handOver = std::make_shared<HandOver>();
    handOver->task = std::move(task);
    Post([handOver] {
        {
            std::lock_guard lock(handOver->mutex);
            if (handOver->abandoned)
                return;
            handOver->running = true;
        }
        handOver->task();
        {
            std::lock_guard lock(handOver->mutex);
            handOver->done = true;
        }
        handOver->finished.notify_all();
    });
    std::unique_lock lock(handOver->mutex);
    // This gives false when the stop comes before done; running then tells whether the task can
    // still be dropped.
    if (handOver->finished.wait(lock, stop, [&] { return handOver->done; }))
        return true;
    if (handOver->running) {
        // The main thread is inside the task already; it finishes it first.
        handOver->finished.wait(lock, [&] { return handOver->done; });
        return true;
    }
    // This is set under the lock, so the job, when it runs later, sees it and returns without
    // running the task.
    handOver->abandoned = true;
    return false;
}

std::size_t QueuedInvoker::ProcessPending(std::chrono::milliseconds wait) {
    std::deque<std::function<void()>> jobs;
    {
        std::unique_lock lock(mutex_);
        if (jobs_.empty() && wait.count() > 0)
            posted_.wait_for(lock, wait, [this] { return !jobs_.empty(); });
        // Taking the whole queue at once lets the jobs run outside the lock, so a job may Post
        // without deadlocking.
        jobs.swap(jobs_);
    }
    for (auto& job : jobs)
        job();
    return jobs.size();
}

void QueuedInvoker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    posted_.notify_all();
}

} // namespace orvena
