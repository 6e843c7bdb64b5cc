#pragma once

// The program's own message and question dialogs, in the look of its main
// window. Each shows one dialog at a time: a message asked for while one is
// shown is dropped, a question answers Cancel at once. After a dialog with a
// parent closes, the parent's window is asked (by a posted call) to become
// active again. Open and close are reported through the modal hook
// (ui/dialogs/modal_scope.h).

#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/dialog_kind.h"
#include "ui/dialogs/message_form.h"
#include "ui/dialogs/question_form.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace orvena::ui {

class TLMMessage {
public:
    // Runs the message dialog modally; `parent` may be null (then the
    // dialog is centred on the screen).
    void ShowMessage(const QString& text, DialogKind kind, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    // The form while one is shown, else null.
    TLMMessageForm* Form() const { return form_; }

private:
    QString caption_ = kProgramTitle;
    TLMMessageForm* form_ = nullptr;
};

class TLMQuestion {
public:
    // Runs the question dialog modally and answers Yes, No or Cancel.
    QuestionAnswer Ask(const QString& text, DialogKind kind, QWidget* parent, unsigned buttons,
                       QuestionAnswer defaultButton, const QStringList& captions = {});

    QString Caption() const { return caption_; }
    TLMQuestionForm* Form() const { return form_; }

private:
    QString caption_ = kProgramTitle;
    TLMQuestionForm* form_ = nullptr;
};

// The program's one message and one question object.
TLMMessage& LMMessage();
TLMQuestion& LMQuestion();

// Shorthands for the program's objects.
void ShowMessage(const QString& text, DialogKind kind, QWidget* parent = nullptr);
QuestionAnswer Ask(const QString& text, DialogKind kind, QWidget* parent, unsigned buttons,
                   QuestionAnswer defaultButton, const QStringList& captions = {});

// The program's questions: the confirmation icon, Yes and No with the
// catalogue's captions, No as the default. True only for Yes.
bool Confirm(const QString& text, QWidget* parent);

} // namespace orvena::ui
