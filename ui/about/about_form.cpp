/*
 * Builds the About dialog by hand from fixed geometry: a title panel, a framed group panel holding
 * ten labels at fixed offsets plus the program picture, and a button panel with one centred close
 * button. The constructor only lays out the widgets, and FillTexts must be called afterwards to
 * put the texts in. ShowAbout does this, places the dialog and runs it modally. The two link
 * labels send clicks to LinkClicked, which starts the browser and keeps busy_ set for
 * kLinkSettleMs so that repeated clicks are ignored. A file-wide pointer holds the form while exec
 * runs, so a second ShowAbout returns at once and ShownAboutForm can reach the open form.
 */
#include "ui/about/about_form.h"

#include "ui/about/about_texts.h"
#include "ui/about/program_picture.h"
#include "ui/about/url_opener.h"
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"
#include "ui/markup/zo_label.h"
#include "ui/theme/theme_qt.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace orvena::ui {
namespace {

using theme::ToQColor;

// Width 426 is repeated in kTextWidth, so both must change together.
constexpr QRect kGroupGeometry(12, 49, 426, 210);
constexpr int kTextLeft = 16;
// Texts that may not fit on one line wrap inside the group's margins.
constexpr int kTextWidth = 426 - 2 * kTextLeft;
// In group-panel coordinates, since the picture is a child of the group panel.
constexpr QPoint kPictureAt(364, 24);
constexpr int kButtonPanelHeight = 47;
constexpr int kButtonTop = 11;
constexpr int kButtonHeight = 25;

// A framed area with its caption set into the top line.
class TGroupPanel : public QWidget {
public:
    TGroupPanel(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
        setObjectName(QStringLiteral("GroupPanel"));
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont captionFont = font();
        captionFont.setBold(true);
        const QFontMetrics metrics(captionFont);
        // The border's top line sits at half the caption height, so it runs through the caption's
        // middle; e.g. a 16 px font puts it at y 8.
        const int lineY = metrics.height() / 2;
        painter.setPen(QPen(ToQColor(theme::kGroupBorder), 1));
        painter.setBrush(Qt::NoBrush);
        // The 0.5 offsets put the 1 px pen on pixel centres, so the antialiased border stays
        // sharp.
        painter.drawRoundedRect(QRectF(0.5, lineY + 0.5, width() - 1, height() - lineY - 1), 4, 4);
        // Filling the caption area with the client background cuts the border line where the
        // caption sits, 10 px from the left.
        const QRect captionArea(10, 0, metrics.horizontalAdvance(caption_), metrics.height());
        painter.fillRect(captionArea, ToQColor(theme::kClientBackground));
        painter.setFont(captionFont);
        painter.setPen(ToQColor(theme::kAccent));
        painter.drawText(captionArea, Qt::AlignLeft | Qt::AlignVCenter, caption_);
    }

private:
    QString caption_;
};

// Catalogue texts are Windows-1252 bytes and are converted for Qt here.
QString Catalogue(TextId id) {
    return FromWindows1252(Text(id));
}

// Points at a form on ShowAbout's stack, so it is set just before exec and cleared right after it
// returns.
TAboutForm* shownForm = nullptr;

} // namespace

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TAboutForm"));
    ApplyDialogLook(*this);
    setFixedSize(kClientWidth, kClientHeight);

    titlePanel_ = new TTitlePanel(kProgramTitle, this);
    titlePanel_->PlaceAtTop(kClientWidth);
    // The title panel's close and the close button both accept, so the dialog ends the same way
    // either way.
    connect(titlePanel_, &TTitlePanel::closeClicked, this, &QDialog::accept);

    groupPanel_ = new TGroupPanel(
        QStringLiteral(" ") + Catalogue(TextId::capAbout) + QStringLiteral(" "), this);
    groupPanel_->setGeometry(kGroupGeometry);

    // The second argument is the label's top in the group panel; the bold labels are the captions
    // of the sections below them.
    productLabel_ = AddLabel("ProductLabel", 25, true);
    versionLabel_ = AddLabel("VersionLabel", 38, false);
    rightsCaptionLabel_ = AddLabel("RightsCaptionLabel", 64, true);
    rightsLabel_ = AddLabel("RightsLabel", 77, false);
    webLinkLabel_ = AddLabel("WebLinkLabel", 90, false);
    notesCaptionLabel_ = AddLabel("NotesCaptionLabel", 116, true);
    notesLabel_ = AddLabel("NotesLabel", 129, false);
    updatesLinkLabel_ = AddLabel("UpdatesLinkLabel", 142, false);
    devicesCaptionLabel_ = AddLabel("DevicesCaptionLabel", 168, true);
    devicesLabel_ = AddLabel("DevicesLabel", 181, false);

    for (TZoLabel* link : {webLinkLabel_, updatesLinkLabel_}) {
        link->SetLinkNormalColor(ToQColor(theme::kLinkNormal));
        link->SetLinkActiveColor(ToQColor(theme::kLinkHover));
    }
    // The address is fetched at click time, so it follows the language current then.
    webLinkLabel_->SetLinkCallBack([this](TZoLabel&) { LinkClicked(WebSiteAddress()); });
    updatesLinkLabel_->SetLinkCallBack([this](TZoLabel&) { LinkClicked(UpdatesAddress()); });

    picture_ = new QLabel(groupPanel_);
    picture_->setObjectName(QStringLiteral("Picture"));
    picture_->setPixmap(ProgramPicture(kProgramPictureSize));
    picture_->setGeometry(QRect(kPictureAt, QSize(kProgramPictureSize, kProgramPictureSize)));

    buttonPanel_ = new TButtonPanel(this);
    buttonPanel_->setGeometry(0, kClientHeight - kButtonPanelHeight, kClientWidth,
                              kButtonPanelHeight);
    closeKnopf_ = MakeDialogButton(Catalogue(TextId::btnCloseAccel), buttonPanel_);
    closeKnopf_->setObjectName(QStringLiteral("CloseKnopf"));
    // Centred: (450 - 113) / 2 = 168 px from the left.
    closeKnopf_->setGeometry((kClientWidth - kButtonWidth) / 2, kButtonTop, kButtonWidth,
                             kButtonHeight);
    connect(closeKnopf_, &QPushButton::clicked, this, &QDialog::accept);
    closeKnopf_->setFocus(Qt::OtherFocusReason);
}

TZoLabel* TAboutForm::AddLabel(const char* name, int top, bool bold) {
    // Labels are children of the group panel, so kTextLeft and top are in its coordinates.
    auto* label = new TZoLabel(groupPanel_);
    label->setObjectName(QString::fromLatin1(name));
    label->SetTransparent(true);
    label->SetShowAccelChar(false);
    label->SetFontColor(ToQColor(theme::kText));
    // Starts from the dialog's font and only changes the weight.
    QFont labelFont = font();
    labelFont.setBold(bold);
    label->setFont(labelFont);
    label->move(kTextLeft, top);
    return label;
}

void TAboutForm::FillTexts() {
    setWindowTitle(kProgramTitle);
    titlePanel_->SetTitle(kProgramTitle);
    productLabel_->SetCaption(kProgramTitle);
    versionLabel_->SetCaption(FromWindows1252(AboutVersionLine(ProgramVersionNumbers())));
    rightsCaptionLabel_->SetCaption(Catalogue(TextId::abtRightsCaption));
    rightsLabel_->SetCaption(RightsLine());
    webLinkLabel_->SetCaption(Catalogue(TextId::abtWebLink));
    notesCaptionLabel_->SetCaption(Catalogue(TextId::abtNotes));
    notesLabel_->SetCaption(Catalogue(TextId::abtFreeware));
    // Wider faces than the one the layout was made for need a second line.
    updatesLinkLabel_->SetAutoSize(false);
    // The fixed width is set with AutoSize off and the caption put in with wrapping on; only then
    // is AutoSize turned back on.
    updatesLinkLabel_->resize(kTextWidth, updatesLinkLabel_->height());
    updatesLinkLabel_->SetWordWrap(true);
    updatesLinkLabel_->SetCaption(Catalogue(TextId::abtUpdatesLink));
    updatesLinkLabel_->SetAutoSize(true);
    devicesCaptionLabel_->SetCaption(Catalogue(TextId::abtDevices));
    devicesLabel_->SetCaption(DevicesList());
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    // Return, Enter and Escape all close the dialog through accept; other keys go to QDialog.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TAboutForm::LinkClicked(const QString& address) {
    // busy_ blocks re-entry during the call and, after a successful start, until the timer below
    // clears it.
    if (busy_)
        return;
    busy_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // OpenUrl reports a failure with a negative value; the wait cursor is shown only while it
    // runs.
    const int started = OpenUrl(address);
    QGuiApplication::restoreOverrideCursor();
    if (started < 0) {
        // xdg-open is the one way to reach a browser here; there is no
        // second one to try.
        ShowMessage(Catalogue(TextId::msgNoBrowser), DialogKind::Error, nullptr);
        // After a failure busy_ is cleared at once, so the user can try again without waiting.
        busy_ = false;
        return;
    }
    // The timer is tied to this dialog as its context, so it does not fire once the dialog is
    // gone.
    QTimer::singleShot(kLinkSettleMs, this, [this] { busy_ = false; });
}

void ShowAbout(QWidget* owner) {
    // A second call while the dialog is open does nothing.
    if (shownForm)
        return;
    {
        // The inner block ends the form and the modal scope before PostActivation runs.
        const TModalScope scope(owner);
        TAboutForm form(owner);
        form.FillTexts();
        PlaceDialog(form, owner);
        // Whatever cursor was forced before, the dialog shows the arrow, and
        // the forced one comes back afterwards.
        const bool cursorForced = QGuiApplication::overrideCursor() != nullptr;
        if (cursorForced)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        shownForm = &form;
        form.exec();
        shownForm = nullptr;
        if (cursorForced)
            QGuiApplication::restoreOverrideCursor();
    }
    PostActivation(owner);
}

TAboutForm* ShownAboutForm() {
    return shownForm;
}

} // namespace orvena::ui
