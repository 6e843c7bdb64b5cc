/*
 * Builds the shared body of the message and question dialogs: a title panel, a button panel, one
 * hidden image label per requested kind and a given number of hidden markup labels stacked one
 * line spacing apart. Subclasses fill it by calling ShowImage, ShowLines, SetTextWidth and
 * PlaceButtons in that order. ShowLines sets the line count that SetTextWidth needs for the
 * height, and SetTextWidth sizes the button panel whose width PlaceButtons reads.
 */
#include "ui/dialogs/lm_dialog_form.h"

#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/dialog_icons.h"
#include "ui/markup/zo_label.h"
#include "ui/theme/theme_qt.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace orvena::ui {
namespace {

// Object name of each kind's image label; a value outside the four cases gets an empty name.
QString ImageName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Warning:
        return QStringLiteral("WarningImage");
    case DialogKind::Information:
        return QStringLiteral("InformationImage");
    case DialogKind::Error:
        return QStringLiteral("ErrorImage");
    case DialogKind::Confirmation:
        return QStringLiteral("ConfirmationImage");
    }
    return {};
}

} // namespace

TLMDialogForm::TLMDialogForm(QWidget* parent, int labelCount,
                             const std::vector<DialogKind>& imageKinds)
    : QDialog(parent) {
    ApplyDialogLook(*this);
    titlePanel_ = new TTitlePanel(kProgramTitle, this);
    buttonPanel_ = new TButtonPanel(this);
    for (const DialogKind kind : imageKinds) {
        auto* image = new QLabel(this);
        image->setObjectName(ImageName(kind));
        image->setPixmap(DialogIcon(kind));
        // Every image stands at the same spot, so ShowImage keeps at most one of them visible.
        image->setGeometry(kImageLeft, kImageTop, kDialogIconSize, kDialogIconSize);
        image->hide();
        images_[kind] = image;
    }
    for (int i = 0; i < labelCount; ++i) {
        auto* label = new TZoLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->SetTransparent(true);
        label->SetFontColor(theme::ToQColor(theme::kText));
        // Label i stands i line spacings below kTextTop, so the third label (i = 2) is two
        // spacings down.
        label->move(kTextLeft, kTextTop + kLineSpacing * i);
        label->hide();
        labels_.push_back(label);
    }
}

// Gives null for an index outside 0 to LabelCount() - 1 rather than reading past the vector.
TZoLabel* TLMDialogForm::Label(int index) const {
    if (index < 0 || index >= LabelCount())
        return nullptr;
    return labels_[static_cast<std::size_t>(index)];
}

QLabel* TLMDialogForm::Image(DialogKind kind) const {
    const auto found = images_.find(kind);
    return found == images_.end() ? nullptr : found->second;
}

void TLMDialogForm::ShowImage(DialogKind kind) {
    // Shows only the image of `kind`; for a kind the form has no image for, every image ends up
    // hidden.
    for (auto& [imageKind, image] : images_)
        image->setVisible(imageKind == kind);
}

int TLMDialogForm::ShowLines(const QStringList& lines) {
    // More lines than labels are cut to the label count: 12 lines on a 10-label form show the
    // first 10, and lineCount_ becomes 10.
    lineCount_ = static_cast<int>(std::min<qsizetype>(lines.size(), LabelCount()));
    int widest = kMinTextWidth;
    for (int i = 0; i < LabelCount(); ++i) {
        TZoLabel* label = labels_[static_cast<std::size_t>(i)];
        if (i < lineCount_) {
            label->SetCaption(lines[i]);
            label->show();
            // Read after the caption is set, so it is the label's width for this line.
            widest = std::max(widest, label->width());
        } else {
            // Unused labels are cleared as well as hidden, so a later call with fewer lines leaves
            // no old text behind.
            label->SetCaption(QString());
            label->hide();
        }
    }
    return widest;
}

void TLMDialogForm::SetTextWidth(int textWidth) {
    textWidth_ = textWidth;
    const int width = textWidth + kWidthBesideText;
    // With no lines the height is kHeightBesideLines alone; the width at the 160 minimum text
    // width is 160 + 138 = 298.
    const int height = kLineSpacing * lineCount_ + kHeightBesideLines;
    setFixedSize(width, height);
    titlePanel_->PlaceAtTop(width);
    // The button panel fills the bottom 11 + 25 + 11 = 47 pixels across the full width.
    buttonPanel_->setGeometry(0, height - kButtonPanelHeight, width, kButtonPanelHeight);
}

void TLMDialogForm::PlaceButtons(const std::vector<QPushButton*>& buttons) {
    // Fills from the right: the last button goes kButtonRightGap from the panel's right edge, and
    // each earlier one 75 + 10 = 85 pixels further left, so the given order reads left to right.
    // On a 298-pixel panel the last button stands at 211 and the one before it at 126.
    int left = buttonPanel_->width() - kButtonRightGap - kButtonWidth;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        (*it)->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
        left -= kButtonWidth + kButtonGap;
    }
}

} // namespace orvena::ui
