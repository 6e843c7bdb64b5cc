#pragma once

// The settings dialog: the user's settings record in four groups, confirmed
// with OK or left unchanged with Cancel, Escape or the title bar's close
// button. Switching the mobile terminal import on asks first, since an
// import erases the records from the device.

#include "app/settings/app_settings.h"
#include "ui/settings_form/folder_browser.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvena::ui {

class TButtonPanel;
class TTitlePanel;

class TSettingsForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 500;
    static constexpr int kClientHeight = 464;

    explicit TSettingsForm(QWidget* owner = nullptr);

    // Shows the dialog modally over `owner` (may be null: centred on the
    // screen) with the values of `settings`. True when it was confirmed;
    // then `settings` holds the new values, otherwise it is untouched.
    // Counts as one of the program's open dialogs while it runs, and asks
    // the owner's window to become active again afterwards.
    bool Execute(QWidget* owner, TAppSettings& settings);

    // Puts the texts in, in the current language.
    void FillTexts();
    // Controls from the record and back.
    void FillFrom(const TAppSettings& settings);
    void CopyTo(TAppSettings& settings) const;

    // Replaces the folder dialog (tests).
    void SetFolderBrowser(FolderBrowser browser) { browser_ = std::move(browser); }

    // The import question's text, joined from the catalogue.
    static QString ImportQuestionText();

    TTitlePanel* TitlePanel() const { return titlePanel_; }
    QGroupBox* ExportGroupBox() const { return exportGroupBox_; }
    QGroupBox* ImportGroupBox() const { return importGroupBox_; }
    QGroupBox* ViewGroupBox() const { return viewGroupBox_; }
    QGroupBox* SonstGroupBox() const { return sonstGroupBox_; }
    QCheckBox* ActivateExportCB() const { return activateExportCB_; }
    QLabel* FileLabel() const { return fileLabel_; }
    QLineEdit* ExportEdit() const { return exportEdit_; }
    QPushButton* BrowseButton() const { return browseButton_; }
    QCheckBox* ReadOncePerQuarterCB() const { return readOncePerQuarterCB_; }
    QCheckBox* ImportFromNavira500CB() const { return importFromNavira500CB_; }
    QCheckBox* ShowCurrentQuarterOnlyCB() const { return showCurrentQuarterOnlyCB_; }
    QCheckBox* AutoRestoreCB() const { return autoRestoreCB_; }
    QCheckBox* StartWithWindowsCB() const { return startWithWindowsCB_; }
    QCheckBox* StartMinimizedCB() const { return startMinimizedCB_; }
    QCheckBox* CloseToTrayCB() const { return closeToTrayCB_; }
    QPushButton* OKKnopf() const { return okKnopf_; }
    QPushButton* AbbruchKnopf() const { return abbruchKnopf_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QGroupBox* AddGroup(const char* name, int top, int height);
    QCheckBox* AddCheckBox(QGroupBox* group, const char* name, int row);
    // True when the key was Enter or Escape and has been dealt with.
    bool HandleKey(const QKeyEvent& event);
    void ActivateExportCBClick();
    void BrowseButtonClick();
    void OKKnopfClick();

    // Whether the import was on in the record the dialog was filled from.
    bool storedImport_ = false;
    FolderBrowser browser_ = BrowseForFolder;

    TTitlePanel* titlePanel_ = nullptr;
    QGroupBox* exportGroupBox_ = nullptr;
    QGroupBox* importGroupBox_ = nullptr;
    QGroupBox* viewGroupBox_ = nullptr;
    QGroupBox* sonstGroupBox_ = nullptr;
    QCheckBox* activateExportCB_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLineEdit* exportEdit_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QCheckBox* readOncePerQuarterCB_ = nullptr;
    QCheckBox* importFromNavira500CB_ = nullptr;
    QCheckBox* showCurrentQuarterOnlyCB_ = nullptr;
    QCheckBox* autoRestoreCB_ = nullptr;
    QCheckBox* startWithWindowsCB_ = nullptr;
    QCheckBox* startMinimizedCB_ = nullptr;
    QCheckBox* closeToTrayCB_ = nullptr;
    TButtonPanel* buttonPanel_ = nullptr;
    QPushButton* okKnopf_ = nullptr;
    QPushButton* abbruchKnopf_ = nullptr;
};

} // namespace orvena::ui
