#pragma once

#include "app/record_display/display_layout.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace orvena {

// The widgets of every display field and group, by enumerator.
struct TFieldWidgets {
    std::array<QLineEdit*, kDisplayFieldCount> edits{};
    std::array<QLabel*, kDisplayFieldCount> captions{};
    std::array<QGroupBox*, kFieldGroupCount> groups{};

    QLineEdit* Edit(DisplayField field) const { return edits[static_cast<std::size_t>(field)]; }
    QLabel* Caption(DisplayField field) const { return captions[static_cast<std::size_t>(field)]; }
    QGroupBox* Group(FieldGroup group) const { return groups[static_cast<std::size_t>(group)]; }
};

// A scrollable page with the groups of `page` and their read-only fields,
// each widget named after its component and entered in `widgets`. Captions
// stay empty until the language's texts are applied.
QScrollArea* BuildFieldPage(FieldPage page, TFieldWidgets& widgets, QWidget* parent);

// Places the captions of `page` for their current texts: beside their
// fields, all as wide as the widest of them so that the fields of every group
// on the page start at the same place; a caption too long for that goes on a
// line of its own above its field.
void PlaceCaptions(FieldPage page, const TFieldWidgets& widgets);

} // namespace orvena
