#pragma once

// What the message and the question dialog have in common: title panel,
// icon, up to 10 or 15 lines of markup text, button panel, and the sizing
// rules that follow from the lines.

#include "ui/dialogs/dialog_kind.h"
#include "ui/theme/theme.h"

#include <QDialog>
#include <map>
#include <vector>

class QLabel;
class QPushButton;

namespace orvena::ui {

class TButtonPanel;
class TTitlePanel;
class TZoLabel;

class TLMDialogForm : public QDialog {
    Q_OBJECT

public:
    // Layout in pixels of the client area.
    static constexpr int kImageLeft = 20;
    static constexpr int kImageTop = 55;
    static constexpr int kTextLeft = 79;
    static constexpr int kTextTop = 61;
    static constexpr int kMinTextWidth = 160;
    static constexpr int kWidthBesideText = 138;
    static constexpr int kHeightBesideLines = 145;
    static constexpr int kButtonWidth = 75;
    static constexpr int kButtonHeight = 25;
    static constexpr int kButtonTop = 11;
    static constexpr int kButtonRightGap = 12;
    static constexpr int kButtonGap = 10;
    static constexpr int kButtonPanelHeight = kButtonTop + kButtonHeight + kButtonTop;
    // Twice the form font's size in points.
    static constexpr int kLineSpacing = 2 * theme::kFormFontPoints;

    int LineSpacing() const { return kLineSpacing; }
    // Lines shown, and the width the widest of them (or the buttons) asked for.
    int LineCount() const { return lineCount_; }
    int TextWidth() const { return textWidth_; }
    // Label i (from 0): "Label1" and on.
    TZoLabel* Label(int index) const;
    int LabelCount() const { return static_cast<int>(labels_.size()); }
    // The image of a kind, or null when the form has none for it.
    QLabel* Image(DialogKind kind) const;
    TTitlePanel* TitlePanel() const { return titlePanel_; }
    TButtonPanel* ButtonPanel() const { return buttonPanel_; }

protected:
    TLMDialogForm(QWidget* parent, int labelCount, const std::vector<DialogKind>& imageKinds);

    // Hides every image and shows the one of `kind`, if the form has it.
    void ShowImage(DialogKind kind);
    // Puts each line into its label and hides the others; the widest line's
    // width, at least the minimum text width.
    int ShowLines(const QStringList& lines);
    // Client size from the text width and the lines; places the panels.
    void SetTextWidth(int textWidth);
    // Stands the buttons at the right of the button panel, in the order given.
    void PlaceButtons(const std::vector<QPushButton*>& buttons);

private:
    TTitlePanel* titlePanel_ = nullptr;
    TButtonPanel* buttonPanel_ = nullptr;
    std::vector<TZoLabel*> labels_;
    std::map<DialogKind, QLabel*> images_;
    int lineCount_ = 0;
    int textWidth_ = kMinTextWidth;
};

} // namespace orvena::ui
