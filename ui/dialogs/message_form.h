#pragma once

#include "ui/dialogs/lm_dialog_form.h"

namespace orvena::ui {

// The message dialog: an icon, up to 10 lines and one OK button. Enter and
// Escape press OK, as do the title panel's close button and the button.
class TLMMessageForm : public TLMDialogForm {
    Q_OBJECT

public:
    explicit TLMMessageForm(QWidget* parent);

    // Fills the form for a text (trimmed, split at "|") and an icon kind and
    // sizes it.
    void Prepare(const QString& text, DialogKind kind);

    QPushButton* OKKnopf() const { return okKnopf_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* okKnopf_ = nullptr;
};

} // namespace orvena::ui
