/*
 * Message dialog on TLMDialogForm with the warning, information and error images and a single OK
 * button captioned from the catalogue. Prepare fills, sizes and places the form in the order the
 * base class needs. Every way out of the dialog ends in accept.
 */
#include "ui/dialogs/message_form.h"

#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/display_text.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvena::ui {

TLMMessageForm::TLMMessageForm(QWidget* parent)
    : TLMDialogForm(parent, kMessageMaxLines,
                    {DialogKind::Warning, DialogKind::Information, DialogKind::Error}) {
    setObjectName(QStringLiteral("TLMMessageForm"));
    okKnopf_ = MakeDialogButton(FromWindows1252(Text(TextId::btnOk)), ButtonPanel());
    okKnopf_->setObjectName(QStringLiteral("OKKnopf"));
    connect(okKnopf_, &QPushButton::clicked, this, &QDialog::accept);
    connect(TitlePanel(), &TTitlePanel::closeClicked, this, &QDialog::accept);
}

void TLMMessageForm::Prepare(const QString& text, DialogKind kind) {
    ShowImage(kind);
    // The text is trimmed before it is split, and no buttons widen the form, so the width is the
    // widest line or the minimum.
    const int textWidth = ShowLines(SplitDialogLines(TrimBlanks(text), kMessageMaxLines));
    SetTextWidth(textWidth);
    PlaceButtons({okKnopf_});
}

void TLMMessageForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Keys go through click() so they take the same path as a mouse press on OK, clicked
        // signal included.
        okKnopf_->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TLMMessageForm::showEvent(QShowEvent* event) {
    // OK takes the focus on every show.
    okKnopf_->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

} // namespace orvena::ui
