/*
 * Runs the message and question forms modally, each through one static object, and wraps every run
 * in a TModalScope so that the modal hook sees the open and the close. A call made while that
 * object's form is shown returns at once. The form lives only inside the inner block. It is
 * destroyed, form_ is cleared and the scope is closed before PostActivation posts the parent's
 * reactivation.
 */
#include "ui/dialogs/lm_dialogs.h"

#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"

#include <QWidget>
#include <memory>

namespace orvena::ui {
namespace {

// Remembers the shown form for exactly as long as it is shown.
template <typename Form>
class ShownForm {
public:
    // Sets the slot on construction and clears it in the destructor, so form_ is null again
    // however the block is left.
    ShownForm(Form*& slot, Form& form) : slot_(slot) { slot_ = &form; }
    ~ShownForm() { slot_ = nullptr; }
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;

private:
    Form*& slot_;
};

} // namespace

void TLMMessage::ShowMessage(const QString& text, DialogKind kind, QWidget* parent) {
    // exec() runs an event loop, so a second call can arrive while the first dialog is open; that
    // call is dropped.
    if (form_)
        return;
    {
        const TModalScope scope(parent);
        const auto form = std::make_unique<TLMMessageForm>(parent);
        // Declared after `form`, so it is destroyed first and form_ is null before the form is
        // deleted; the scope, declared first, closes last.
        const ShownForm<TLMMessageForm> shown(form_, *form);
        form->setWindowTitle(caption_);
        form->Prepare(text, kind);
        PlaceDialog(*form, parent);
        form->exec();
    }
    PostActivation(parent);
}

QuestionAnswer TLMQuestion::Ask(const QString& text, DialogKind kind, QWidget* parent,
                                unsigned buttons, QuestionAnswer defaultButton,
                                const QStringList& captions) {
    // A question asked while one is shown gets Cancel without a dialog.
    if (form_)
        return QuestionAnswer::Cancel;
    QuestionAnswer answer = QuestionAnswer::Cancel;
    {
        const TModalScope scope(parent);
        const auto form = std::make_unique<TLMQuestionForm>(parent);
        const ShownForm<TLMQuestionForm> shown(form_, *form);
        form->setWindowTitle(caption_);
        form->Prepare(text, kind, buttons, defaultButton, captions);
        PlaceDialog(*form, parent);
        form->exec();
        // Read inside the block, while the form still exists.
        answer = form->Result();
    }
    PostActivation(parent);
    return answer;
}

TLMMessage& LMMessage() {
    static TLMMessage message;
    return message;
}

TLMQuestion& LMQuestion() {
    static TLMQuestion question;
    return question;
}

void ShowMessage(const QString& text, DialogKind kind, QWidget* parent) {
    LMMessage().ShowMessage(text, kind, parent);
}

QuestionAnswer Ask(const QString& text, DialogKind kind, QWidget* parent, unsigned buttons,
                   QuestionAnswer defaultButton, const QStringList& captions) {
    return LMQuestion().Ask(text, kind, parent, buttons, defaultButton, captions);
}

bool Confirm(const QString& text, QWidget* parent) {
    // Only two captions, so the third button keeps its own text; it stays hidden anyway because
    // only the Yes and No bits are passed.
    const QStringList captions = {FromWindows1252(Text(TextId::btnYesAccel)),
                                  FromWindows1252(Text(TextId::btnNoAccel))};
    return Ask(text, DialogKind::Confirmation, parent, kYesButton | kNoButton, QuestionAnswer::No,
               captions) == QuestionAnswer::Yes;
}

} // namespace orvena::ui
