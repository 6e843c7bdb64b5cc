#pragma once

// The program's dialogs tell the main window when one opens and when it has
// closed, so that the window can dim itself behind it (and take the dimming
// away again) while it cannot be used.

#include <QPointer>
#include <QWidget>
#include <functional>

namespace orvena::ui {

enum class ModalPhase { Opening, Closed };

// Called on the user-interface thread with the dialog's parent (may be
// null). At Opening the dialog counts as open already; at Closed it is gone
// and no longer counted.
using ModalHook = std::function<void(QWidget* parent, ModalPhase phase)>;

// One hook for the program; an empty one removes it.
void SetModalHook(ModalHook hook);

// How many of the program's dialogs are open right now (nested ones count
// each).
int OpenDialogCount();

// Counts a dialog as open for its lifetime and calls the hook at both ends.
// Message, question and About dialogs use it; the settings dialog should too.
class TModalScope {
public:
    explicit TModalScope(QWidget* parent);
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

private:
    QPointer<QWidget> parent_;
};

// After a dialog has closed: asks the parent's window, by a posted call, to
// become active again; dropped when the window goes first.
void PostActivation(QWidget* parent);

} // namespace orvena::ui
