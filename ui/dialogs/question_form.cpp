/*
 * Question dialog on TLMDialogForm with four images and three buttons. Each button and the title
 * panel's close button go through Answer, which stores the result and ends exec(). Prepare resets
 * the result to Cancel, shows the buttons chosen by the bits, widens the text area to fit them and
 * places them. showEvent then gives the focus to the default button or to the first visible one.
 */
#include "ui/dialogs/question_form.h"

#include "ui/dialogs/dialog_frame.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace orvena::ui {

TLMQuestionForm::TLMQuestionForm(QWidget* parent)
    : TLMDialogForm(parent, kQuestionMaxLines,
                    {DialogKind::Confirmation, DialogKind::Information, DialogKind::Error,
                     DialogKind::Warning}) {
    setObjectName(QStringLiteral("TLMQuestionForm"));
    jaKnopf_ = MakeDialogButton(QStringLiteral("Ja"), ButtonPanel());
    jaKnopf_->setObjectName(QStringLiteral("JaKnopf"));
    neinKnopf_ = MakeDialogButton(QStringLiteral("Nein"), ButtonPanel());
    neinKnopf_->setObjectName(QStringLiteral("NeinKnopf"));
    abbruchKnopf_ = MakeDialogButton(QStringLiteral("Abbruch"), ButtonPanel());
    abbruchKnopf_->setObjectName(QStringLiteral("AbbruchKnopf"));
    connect(jaKnopf_, &QPushButton::clicked, this, [this] { Answer(QuestionAnswer::Yes); });
    connect(neinKnopf_, &QPushButton::clicked, this, [this] { Answer(QuestionAnswer::No); });
    connect(abbruchKnopf_, &QPushButton::clicked, this, [this] { Answer(QuestionAnswer::Cancel); });
    connect(TitlePanel(), &TTitlePanel::closeClicked, this,
            [this] { Answer(QuestionAnswer::Cancel); });
}

void TLMQuestionForm::Prepare(const QString& text, DialogKind kind, unsigned buttons,
                              QuestionAnswer defaultButton, const QStringList& captions) {
    // Stays Cancel unless a button or key answers later.
    result_ = QuestionAnswer::Cancel;
    defaultButton_ = defaultButton;
    ShowImage(kind);
    // Unlike the message form, the text is split without trimming.
    int textWidth = ShowLines(SplitDialogLines(text, kQuestionMaxLines));

    const std::array<QPushButton*, 3> all = {jaKnopf_, neinKnopf_, abbruchKnopf_};
    std::vector<QPushButton*> shown;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Bit i chooses button i in the order Ja, Nein, Abbruch, so a value of 3 shows the first
        // two and hides the third.
        const bool visible = (buttons & (1u << i)) != 0;
        all[i]->setVisible(visible);
        if (visible)
            shown.push_back(all[i]);
        // Captions are applied by position, to hidden buttons as well.
        if (i < static_cast<std::size_t>(captions.size()))
            all[i]->setText(captions[static_cast<qsizetype>(i)]);
    }
    const int count = static_cast<int>(shown.size());
    if (count > 0)
        textWidth = std::max(textWidth, count * kButtonWidth + (count - 1) * kButtonSizingGap);
    SetTextWidth(textWidth);
    PlaceButtons(shown);
}

QPushButton* TLMQuestionForm::ButtonFor(QuestionAnswer answer) const {
    switch (answer) {
    case QuestionAnswer::Yes:
        return jaKnopf_;
    case QuestionAnswer::No:
        return neinKnopf_;
    case QuestionAnswer::Cancel:
        return abbruchKnopf_;
    }
    return nullptr;
}

void TLMQuestionForm::Answer(QuestionAnswer answer) {
    result_ = answer;
    // The enum value becomes the exec() result code; callers read Result().
    done(static_cast<int>(answer));
}

void TLMQuestionForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        Answer(QuestionAnswer::Cancel);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        for (QPushButton* button : {jaKnopf_, neinKnopf_, abbruchKnopf_}) {
            // Presses only the visible button that has the focus; with the focus elsewhere the key
            // is marked ignored and nothing is answered.
            if (button->isVisible() && focusWidget() == button) {
                button->click();
                return;
            }
        }
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The default button takes the focus; a hidden one cannot, and then the
// first visible button has it.
void TLMQuestionForm::showEvent(QShowEvent* event) {
    QPushButton* target = ButtonFor(defaultButton_);
    // ButtonFor gives null only for a value outside the three answers, which also falls back to
    // the first visible button.
    if (!target || target->isHidden()) {
        target = nullptr;
        for (QPushButton* button : {jaKnopf_, neinKnopf_, abbruchKnopf_}) {
            if (!button->isHidden()) {
                target = button;
                break;
            }
        }
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

} // namespace orvena::ui
