/*
 * Queues each job to run later in the context object's thread.
 */
#include "app/window/qt_invoker.h"

#include <QMetaObject>

namespace orvena {

void QtMainThreadInvoker::Post(std::function<void()> job) {
    QMetaObject::invokeMethod(&context_, std::move(job), Qt::QueuedConnection);
}

} // namespace orvena
