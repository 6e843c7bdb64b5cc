#include "ui/dialogs/modal_scope.h"

#include <QTimer>

namespace orvena::ui {
namespace {

// Both live on the user-interface thread only.
ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}

int openDialogs = 0;

void Notify(QWidget* parent, ModalPhase phase) {
    // A copy, so that a hook that replaces itself does not pull the rug.
    const ModalHook hook = Hook();
    if (hook)
        hook(parent, phase);
}

} // namespace

void SetModalHook(ModalHook hook) {
    Hook() = std::move(hook);
}

int OpenDialogCount() {
    return openDialogs;
}

TModalScope::TModalScope(QWidget* parent) : parent_(parent) {
    ++openDialogs;
    Notify(parent_, ModalPhase::Opening);
}

TModalScope::~TModalScope() {
    --openDialogs;
    Notify(parent_, ModalPhase::Closed);
}

void PostActivation(QWidget* parent) {
    if (!parent)
        return;
    QWidget* window = parent->window();
    QTimer::singleShot(0, window, [window] { window->activateWindow(); });
}

} // namespace orvena::ui
