/*
 * Builds the settings dialog in code with fixed pixel geometry and moves application settings into
 * it and back. Execute is the entry point: it refreshes the texts, fills the controls from
 * TAppSettings, places the dialog and runs it modally, then copies the controls back only when the
 * dialog was accepted. Positions are derived from constants whose total must match the client
 * height, which is checked when compiling. Switching the device import on needs a confirmation
 * before OK accepts. An event filter on the children makes Enter and Escape act on the whole
 * dialog.
 */
#include "ui/settings_form/settings_form.h"

#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/dialog_placement.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/dialogs/modal_scope.h"
#include "ui/display_text.h"
#include "ui/theme/theme_qt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvena::ui {
namespace {

using theme::ToQColor;

// Laid out in pixels for the form font, as the program's other dialogs.
constexpr int kMargin = 12;
// The margin is left free on both sides of each group.
constexpr int kGroupWidth = TSettingsForm::kClientWidth - 2 * kMargin;
constexpr int kGroupGap = 8;
constexpr int kFirstRowTop = 20;
constexpr int kRowPitch = 22;
constexpr int kRowHeight = 20;
constexpr int kGroupBottomGap = 8;
constexpr int kBrowseWidth = 116;
constexpr int kEditHeight = 23;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 11;
constexpr int kButtonGap = 10;
// Equal padding above and below the buttons: 11 + 25 + 11 = 47.
constexpr int kButtonPanelHeight = kButtonTop + kButtonHeight + kButtonTop;

// Two rows give 20 + 44 + 8 = 72 pixels; three rows give 94.
constexpr int GroupHeight(int rows) {
    return kFirstRowTop + rows * kRowPitch + kGroupBottomGap;
}

// The folder label sits 4 pixels below the second row position (20 + 22 + 4 = 46), and the edit
// below it at 63. The export group is then 63 + 23 + 12 = 98 high.
constexpr int kFileLabelTop = kFirstRowTop + kRowPitch + 4;
constexpr int kExportEditTop = kFileLabelTop + 17;
constexpr int kExportGroupHeight = kExportEditTop + kEditHeight + kMargin;
constexpr int kExportGroupTop = 49;
// The groups stack with 8-pixel gaps: import at 155, view at 235, the other group at 315, and the
// button panel at 417.
constexpr int kImportGroupTop = kExportGroupTop + kExportGroupHeight + kGroupGap;
constexpr int kViewGroupTop = kImportGroupTop + GroupHeight(2) + kGroupGap;
constexpr int kSonstGroupTop = kViewGroupTop + GroupHeight(2) + kGroupGap;
constexpr int kButtonPanelTop = kSonstGroupTop + GroupHeight(3) + kGroupGap;
// This pins the client height at 417 + 47 = 464. Any change to the constants above needs a
// matching kClientHeight.
static_assert(kButtonPanelTop + kButtonPanelHeight == TSettingsForm::kClientHeight);

// Catalogue texts are Windows-1252 and are converted before display.
QString Catalogue(TextId id) {
    return FromWindows1252(Text(id));
}

// The title is drawn over the client background, so the border line is broken behind it.
QString GroupStyleSheet() {
    return QStringLiteral("QGroupBox { border: 1px solid %1; border-radius: 4px; margin-top: 6px;"
                          " font-weight: bold; }"
                          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: "
                          "top left; left: 10px; padding: 0; color: %2; background: %3; }")
        .arg(ToQColor(theme::kGroupBorder).name(), ToQColor(theme::kAccent).name(),
             ToQColor(theme::kClientBackground).name());
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TSettingsForm::TSettingsForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TSettingsForm"));
    ApplyDialogLook(*this);
    // Fixed size, because every control is placed by absolute pixel geometry.
    setFixedSize(kClientWidth, kClientHeight);

    titlePanel_ = new TTitlePanel(kProgramTitle, this);
    titlePanel_->PlaceAtTop(kClientWidth);
    // The title panel's close button acts as Cancel.
    connect(titlePanel_, &TTitlePanel::closeClicked, this, &QDialog::reject);

    // Created in the order the Tab key walks through them.
    exportGroupBox_ = AddGroup("ExportGroupBox", kExportGroupTop, kExportGroupHeight);
    activateExportCB_ = AddCheckBox(exportGroupBox_, "ActivateExportCB", 0);
    fileLabel_ = new QLabel(exportGroupBox_);
    fileLabel_->setObjectName(QStringLiteral("FileLabel"));
    fileLabel_->setGeometry(kMargin, kFileLabelTop, kGroupWidth - 2 * kMargin, 15);
    exportEdit_ = new QLineEdit(exportGroupBox_);
    exportEdit_->setObjectName(QStringLiteral("ExportEdit"));
    // Read-only, so the folder changes only through the browse button.
    exportEdit_->setReadOnly(true);
    const int browseLeft = kGroupWidth - kMargin - kBrowseWidth;
    // The edit stops one group gap short of the browse button.
    exportEdit_->setGeometry(kMargin, kExportEditTop, browseLeft - kGroupGap - kMargin,
                             kEditHeight);
    // The label's accelerator moves the focus to the edit.
    fileLabel_->setBuddy(exportEdit_);
    // The tooltip follows the text, so a long path can be read in full.
    connect(exportEdit_, &QLineEdit::textChanged, exportEdit_, &QLineEdit::setToolTip);
    // Buttons start without text; FillTexts sets it.
    browseButton_ = MakeDialogButton(QString(), exportGroupBox_);
    browseButton_->setObjectName(QStringLiteral("BrowseButton"));
    // One pixel higher and two taller than the edit, so the button frames it.
    browseButton_->setGeometry(browseLeft, kExportEditTop - 1, kBrowseWidth, kButtonHeight);
    connect(activateExportCB_, &QCheckBox::toggled, this, &TSettingsForm::ActivateExportCBClick);
    connect(browseButton_, &QPushButton::clicked, this, &TSettingsForm::BrowseButtonClick);

    importGroupBox_ = AddGroup("ImportGroupBox", kImportGroupTop, GroupHeight(2));
    readOncePerQuarterCB_ = AddCheckBox(importGroupBox_, "ReadOncePerQuarterCB", 0);
    importFromNavira500CB_ = AddCheckBox(importGroupBox_, "ImportFromNavira500CB", 1);

    viewGroupBox_ = AddGroup("ViewGroupBox", kViewGroupTop, GroupHeight(2));
    showCurrentQuarterOnlyCB_ = AddCheckBox(viewGroupBox_, "ShowCurrentQuarterOnlyCB", 0);
    autoRestoreCB_ = AddCheckBox(viewGroupBox_, "AutoRestoreCB", 1);

    sonstGroupBox_ = AddGroup("SonstGroupBox", kSonstGroupTop, GroupHeight(3));
    startWithWindowsCB_ = AddCheckBox(sonstGroupBox_, "StartWithWindowsCB", 0);
    startMinimizedCB_ = AddCheckBox(sonstGroupBox_, "StartMinimizedCB", 1);
    closeToTrayCB_ = AddCheckBox(sonstGroupBox_, "CloseToTrayCB", 2);

    buttonPanel_ = new TButtonPanel(this);
    buttonPanel_->setGeometry(0, kButtonPanelTop, kClientWidth, kButtonPanelHeight);
    okKnopf_ = MakeDialogButton(QString(), buttonPanel_);
    okKnopf_->setObjectName(QStringLiteral("OKKnopf"));
    // The default button, pressed by Enter in ordinary dialog handling.
    okKnopf_->setDefault(true);
    abbruchKnopf_ = MakeDialogButton(QString(), buttonPanel_);
    abbruchKnopf_->setObjectName(QStringLiteral("AbbruchKnopf"));
    const int cancelLeft = kClientWidth - kMargin - kButtonWidth;
    // Cancel sits at the right margin and OK one gap to its left.
    abbruchKnopf_->setGeometry(cancelLeft, kButtonTop, kButtonWidth, kButtonHeight);
    okKnopf_->setGeometry(cancelLeft - kButtonGap - kButtonWidth, kButtonTop, kButtonWidth,
                          kButtonHeight);
    connect(okKnopf_, &QPushButton::clicked, this, &TSettingsForm::OKKnopfClick);
    connect(abbruchKnopf_, &QPushButton::clicked, this, &QDialog::reject);

    // Enter and Escape are the dialog's, whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    FillTexts();
    okKnopf_->setFocus(Qt::OtherFocusReason);
}

// Each group gets the shared style sheet and the full group width.
QGroupBox* TSettingsForm::AddGroup(const char* name, int top, int height) {
    auto* group = new QGroupBox(this);
    group->setObjectName(QString::fromLatin1(name));
    group->setStyleSheet(GroupStyleSheet());
    group->setGeometry(kMargin, top, kGroupWidth, height);
    return group;
}

// Row n sits at 20 + n*22 inside its group, so row 2 is at 64.
QCheckBox* TSettingsForm::AddCheckBox(QGroupBox* group, const char* name, int row) {
    auto* box = new QCheckBox(group);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(kMargin, kFirstRowTop + row * kRowPitch, kGroupWidth - 2 * kMargin,
                     kRowHeight);
    return box;
}

// The question is built from catalogue texts joined by "|", with "||<b>" before the final
// confirming text.
QString TSettingsForm::ImportQuestionText() {
    return Catalogue(TextId::qstImportIntro) + QLatin1Char('|') +
           Catalogue(TextId::qstImportErases) + QLatin1Char('|') +
           Catalogue(TextId::qstImportGone) + QLatin1Char('|') +
           Catalogue(TextId::qstImportTestOnly) + QStringLiteral("||<b>") +
           Catalogue(TextId::qstImportConfirm);
}

// Safe to call again; Execute does so before each showing. Group titles are padded with a blank on
// each side.
void TSettingsForm::FillTexts() {
    const auto groupCaption = [](TextId id) {
        return QLatin1Char(' ') + Catalogue(id) + QLatin1Char(' ');
    };
    setWindowTitle(kProgramTitle + QStringLiteral(" - ") + Catalogue(TextId::capSettings));
    titlePanel_->SetTitle(kProgramTitle);
    exportGroupBox_->setTitle(groupCaption(TextId::setDataExport));
    importGroupBox_->setTitle(groupCaption(TextId::setDataImport));
    viewGroupBox_->setTitle(groupCaption(TextId::setView));
    sonstGroupBox_->setTitle(groupCaption(TextId::setOther));
    fileLabel_->setText(Catalogue(TextId::setExportFolder) + QLatin1Char(':'));
    browseButton_->setText(Catalogue(TextId::btnBrowse) + QStringLiteral("..."));
    activateExportCB_->setText(Catalogue(TextId::setEnableExport));
    startWithWindowsCB_->setText(Catalogue(TextId::setStartWithWindows));
    startMinimizedCB_->setText(Catalogue(TextId::setStartMinimized));
    closeToTrayCB_->setText(Catalogue(TextId::setMinimizeOnClose));
    autoRestoreCB_->setText(Catalogue(TextId::setRestoreOnCard));
    readOncePerQuarterCB_->setText(Catalogue(TextId::setOncePerQuarter));
    importFromNavira500CB_->setText(Catalogue(TextId::setImportMobile));
    showCurrentQuarterOnlyCB_->setText(Catalogue(TextId::setCurrentQuarterOnly));
    okKnopf_->setText(Catalogue(TextId::btnOk));
    abbruchKnopf_->setText(Catalogue(TextId::btnCancel));
}

// ActivateExportCBClick is called directly because setChecked emits toggled only when the state
// changes. Without the call, the edit and button could stay enabled or disabled from an earlier
// showing.
void TSettingsForm::FillFrom(const TAppSettings& settings) {
    exportEdit_->setText(QString::fromStdString(settings.ExportFolder));
    // Set directly because textChanged does not fire when the folder equals the text already
    // shown.
    exportEdit_->setToolTip(exportEdit_->text());
    activateExportCB_->setChecked(settings.ExportActive);
    ActivateExportCBClick();
    startWithWindowsCB_->setChecked(settings.StartWithWindows);
    startMinimizedCB_->setChecked(settings.StartMinimized);
    closeToTrayCB_->setChecked(settings.CloseToTray);
    autoRestoreCB_->setChecked(settings.AutoRestoreForm);
    readOncePerQuarterCB_->setChecked(settings.ReadOncePerQuarter);
    importFromNavira500CB_->setChecked(settings.ImportFromNavira500X);
    showCurrentQuarterOnlyCB_->setChecked(settings.ShowCurrentQuarterOnly);
    // The import value on entry, so OK asks only when the import is newly switched on.
    storedImport_ = settings.ImportFromNavira500X;
}

// Writes every field, including the folder even when export is off.
void TSettingsForm::CopyTo(TAppSettings& settings) const {
    settings.ExportFolder = exportEdit_->text().toStdString();
    settings.ExportActive = activateExportCB_->isChecked();
    settings.StartWithWindows = startWithWindowsCB_->isChecked();
    settings.StartMinimized = startMinimizedCB_->isChecked();
    settings.CloseToTray = closeToTrayCB_->isChecked();
    settings.AutoRestoreForm = autoRestoreCB_->isChecked();
    settings.ReadOncePerQuarter = readOncePerQuarterCB_->isChecked();
    settings.ImportFromNavira500X = importFromNavira500CB_->isChecked();
    settings.ShowCurrentQuarterOnly = showCurrentQuarterOnlyCB_->isChecked();
}

// Reparents to a new owner while keeping the current window flags.
bool TSettingsForm::Execute(QWidget* owner, TAppSettings& settings) {
    if (owner != parentWidget())
        setParent(owner, windowFlags());
    FillTexts();
    FillFrom(settings);
    PlaceDialog(*this, owner);
    bool confirmed = false;
    {
        // The scope ends before the settings are copied back.
        const TModalScope scope(owner);
        confirmed = exec() == QDialog::Accepted;
    }
    if (confirmed)
        CopyTo(settings);
    // Runs whether the dialog was accepted or cancelled.
    PostActivation(owner);
    return confirmed;
}

// The edit and the browse button are enabled only while export is checked.
void TSettingsForm::ActivateExportCBClick() {
    const bool active = activateExportCB_->isChecked();
    exportEdit_->setEnabled(active);
    browseButton_->setEnabled(active);
}

// Without a browser set, nothing happens. A cancel or an empty choice leaves the field as it was.
void TSettingsForm::BrowseButtonClick() {
    if (!browser_)
        return;
    const std::optional<QString> chosen = browser_(this, exportEdit_->text());
    if (chosen && !chosen->isEmpty())
        exportEdit_->setText(WithTrailingSlash(*chosen));
}

void TSettingsForm::OKKnopfClick() {
    // Only switching the import on asks: an import erases the device's
    // records.
    if (importFromNavira500CB_->isChecked() && !storedImport_ &&
        !Confirm(ImportQuestionText(), this))
        return;
    // When the question is declined, the dialog stays open with the box still checked.
    accept();
}

// In a line edit, Enter moves the focus on; elsewhere it acts as OK, including the import
// question. Returns true for keys it consumed.
bool TSettingsForm::HandleKey(const QKeyEvent& event) {
    if (IsEnter(event.key())) {
        if (qobject_cast<QLineEdit*>(focusWidget()))
            focusNextChild();
        else
            OKKnopfClick();
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys consumed here never reach the child that has the focus.
    if (event->type() == QEvent::KeyPress && HandleKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Handles keys that reach the dialog itself rather than a child.
void TSettingsForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(*event))
        QDialog::keyPressEvent(event);
}

// Each time the dialog becomes active again, the focus returns to OK, if OK is visible and
// enabled.
void TSettingsForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && okKnopf_->isVisible() &&
        okKnopf_->isEnabled())
        okKnopf_->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace orvena::ui
