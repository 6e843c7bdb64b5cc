#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace orvena {

// Turns SIGTERM and SIGINT (the session ending, or the service manager
// stopping the program) into a call on the main thread, so that the program
// closes for real and its threads and files are put away properly.
class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onTerminate, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> onTerminate_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace orvena
