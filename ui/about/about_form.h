#pragma once

// The About dialog: name, version, rights, notes, two web links and the
// supported devices, in the look of the program's dialogs.

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvena::ui {

class TTitlePanel;
class TZoLabel;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 450;
    static constexpr int kClientHeight = 318;
    static constexpr int kButtonWidth = 113;
    // A started browser takes a moment to appear; clicks on a link in that
    // time are ignored, so that a double click starts one browser.
    static constexpr int kLinkSettleMs = 1000;

    explicit TAboutForm(QWidget* owner);

    // Puts the texts in, in the current language.
    void FillTexts();

    bool Busy() const { return busy_; }
    TTitlePanel* TitlePanel() const { return titlePanel_; }
    QWidget* GroupPanel() const { return groupPanel_; }
    TZoLabel* ProductLabel() const { return productLabel_; }
    TZoLabel* VersionLabel() const { return versionLabel_; }
    TZoLabel* RightsLabel() const { return rightsLabel_; }
    TZoLabel* WebLinkLabel() const { return webLinkLabel_; }
    TZoLabel* NotesLabel() const { return notesLabel_; }
    TZoLabel* UpdatesLinkLabel() const { return updatesLinkLabel_; }
    TZoLabel* DevicesLabel() const { return devicesLabel_; }
    QLabel* Picture() const { return picture_; }
    QPushButton* CloseKnopf() const { return closeKnopf_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TZoLabel* AddLabel(const char* name, int top, bool bold);
    void LinkClicked(const QString& address);

    TTitlePanel* titlePanel_ = nullptr;
    QWidget* groupPanel_ = nullptr;
    TZoLabel* productLabel_ = nullptr;
    TZoLabel* versionLabel_ = nullptr;
    TZoLabel* rightsCaptionLabel_ = nullptr;
    TZoLabel* rightsLabel_ = nullptr;
    TZoLabel* webLinkLabel_ = nullptr;
    TZoLabel* notesCaptionLabel_ = nullptr;
    TZoLabel* notesLabel_ = nullptr;
    TZoLabel* updatesLinkLabel_ = nullptr;
    TZoLabel* devicesCaptionLabel_ = nullptr;
    TZoLabel* devicesLabel_ = nullptr;
    QLabel* picture_ = nullptr;
    QWidget* buttonPanel_ = nullptr;
    QPushButton* closeKnopf_ = nullptr;
    bool busy_ = false;
};

// Shows the About dialog modally over `owner` (may be null), unless one is
// open already; afterwards the owner's window is asked to become active.
void ShowAbout(QWidget* owner);

// The About form while ShowAbout shows it, else null.
TAboutForm* ShownAboutForm();

} // namespace orvena::ui
