#include "app/record_display/field_page.h"

#include "app/record_display/group_columns.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>

namespace orvena {
namespace {

// A caption wider than this many average characters goes on a line of its
// own above its field, so that one long caption does not push the fields of
// the whole page aside.
constexpr int kBesideCaptionChars = 36;

// Where a group goes when its page has room for two columns: the person on
// the left and the addresses on the right; the statutory and general
// insurance data on the left and the private insurance on the right; the
// fund and the card on the left and the insured person on the right.
int WideColumn(FieldGroup group) {
    switch (group) {
    case FieldGroup::Adresse1GB:
    case FieldGroup::Adresse2GB:
    case FieldGroup::PKVGroupBox:
    case FieldGroup::KVKVersicherterGroupBox:
        return 1;
    default:
        return 0;
    }
}

QLineEdit* MakeField(const FieldLayout& layout, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(
        QString::fromLatin1(layout.name.data(), static_cast<qsizetype>(layout.name.size())));
    edit->setReadOnly(true);
    edit->setMinimumWidth(120);
    return edit;
}

QLabel* MakeCaption(QLineEdit* field, QWidget* parent) {
    auto* caption = new QLabel(parent);
    caption->setObjectName(field->objectName() + QStringLiteral("Caption"));
    caption->setBuddy(field);
    return caption;
}

QGroupBox* MakeGroup(const GroupLayout& layout, TFieldWidgets& widgets, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(
        QString::fromLatin1(layout.name.data(), static_cast<qsizetype>(layout.name.size())));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(10, 8, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const FieldLayout& field : DisplayFields()) {
        if (field.group != layout.group)
            continue;
        QLineEdit* edit = MakeField(field, box);
        QLabel* caption = MakeCaption(edit, box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        widgets.edits[static_cast<std::size_t>(field.field)] = edit;
        widgets.captions[static_cast<std::size_t>(field.field)] = caption;
        ++row;
    }
    widgets.groups[static_cast<std::size_t>(layout.group)] = box;
    return box;
}

} // namespace

QScrollArea* BuildFieldPage(FieldPage page, TFieldWidgets& widgets, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* columns = new TGroupColumns(scroll);
    for (const GroupLayout& group : DisplayGroups()) {
        if (group.page == page)
            columns->AddGroup(MakeGroup(group, widgets, columns), WideColumn(group.group));
    }
    scroll->setWidget(columns);
    return scroll;
}

void PlaceCaptions(FieldPage page, const TFieldWidgets& widgets) {
    int widest = 0;
    int limit = 0;
    for (const FieldLayout& field : DisplayFields()) {
        if (LayoutOf(field.group).page != page)
            continue;
        QLabel* caption = widgets.Caption(field.field);
        caption->setMinimumWidth(0);
        limit = kBesideCaptionChars * caption->fontMetrics().averageCharWidth();
        const int width = caption->sizeHint().width();
        if (width <= limit)
            widest = std::max(widest, width);
    }
    for (const GroupLayout& group : DisplayGroups()) {
        if (group.page != page)
            continue;
        auto* grid = static_cast<QGridLayout*>(widgets.Group(group.group)->layout());
        int row = 0;
        for (const FieldLayout& field : DisplayFields()) {
            if (field.group != group.group)
                continue;
            QLabel* caption = widgets.Caption(field.field);
            QLineEdit* edit = widgets.Edit(field.field);
            grid->removeWidget(caption);
            grid->removeWidget(edit);
            if (caption->sizeHint().width() <= limit) {
                caption->setMinimumWidth(widest);
                grid->addWidget(caption, row, 0);
            } else {
                grid->addWidget(caption, row++, 0, 1, 2);
            }
            grid->addWidget(edit, row++, 1);
        }
    }
}

} // namespace orvena
