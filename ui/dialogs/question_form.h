#pragma once

#include "ui/dialogs/lm_dialog_form.h"

namespace orvena::ui {

// The question dialog: an icon, up to 15 lines and up to three buttons Yes,
// No and Cancel. Escape answers Cancel even when that button is hidden;
// Enter presses the visible button that has the focus.
class TLMQuestionForm : public TLMDialogForm {
    Q_OBJECT

public:
    // Spacing the sizing allows between buttons (they stand closer).
    static constexpr int kButtonSizingGap = 23;

    explicit TLMQuestionForm(QWidget* parent);

    // Fills and sizes the form. `buttons` is a set of QuestionButton bits;
    // the captions, when given, replace "Ja", "Nein" and "Abbruch" in that
    // order (fewer replace fewer, more are ignored).
    void Prepare(const QString& text, DialogKind kind, unsigned buttons,
                 QuestionAnswer defaultButton, const QStringList& captions);

    QuestionAnswer Result() const { return result_; }
    QuestionAnswer DefaultButton() const { return defaultButton_; }

    QPushButton* JaKnopf() const { return jaKnopf_; }
    QPushButton* NeinKnopf() const { return neinKnopf_; }
    QPushButton* AbbruchKnopf() const { return abbruchKnopf_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Answer(QuestionAnswer answer);
    QPushButton* ButtonFor(QuestionAnswer answer) const;

    QPushButton* jaKnopf_ = nullptr;
    QPushButton* neinKnopf_ = nullptr;
    QPushButton* abbruchKnopf_ = nullptr;
    QuestionAnswer result_ = QuestionAnswer::Cancel;
    QuestionAnswer defaultButton_ = QuestionAnswer::Yes;
};

} // namespace orvena::ui
