#pragma once

#include "terminal/main_thread_invoker.h"

#include <QObject>

namespace orvena {

// Hands a monitoring thread's change to the Qt event loop of the main thread.
// The waiting and the dropping of abandoned hand-overs live in the base.
class QtMainThreadInvoker final : public MainThreadInvoker {
public:
    // `context` lives on the main thread and outlives every hand-over.
    explicit QtMainThreadInvoker(QObject& context) : context_(context) {}

protected:
    void Post(std::function<void()> job) override;

private:
    QObject& context_;
};

} // namespace orvena
