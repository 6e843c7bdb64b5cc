/*
 * Adapts a TPLXListView to Qt's table model without copying anything. Rows are positions among the
 * list's visible rows and columns are its sections, and every query reads the list directly.
 * ListRow and ModelRow translate between the two row numberings. Whenever the list changes, Reset
 * must be called so that attached views drop their indexes and ask again.
 */
#include "app/window/patient_table_model.h"

#include "ui/display_text.h"

#include <QColor>

namespace orvena {

PatientTableModel::PatientTableModel(TPLXListView& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {}

int PatientTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invalid root index has rows, and any valid parent has none.
    return parent.isValid() ? 0 : list_.VisibleCount();
}

int PatientTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.SectionCount();
}

int PatientTableModel::ListRow(int modelRow) const {
    return list_.RowAtVisiblePosition(modelRow);
}

int PatientTableModel::ModelRow(int listRow) const {
    return list_.VisiblePositionOfRow(listRow);
}

QVariant PatientTableModel::data(const QModelIndex& index, int role) const {
    const TListViewItem* item = list_.Items(ListRow(index.row()));
    if (!item)
        return {};
    const TCellStyle style = list_.CellStyle(*item, index.column());
    if (role == Qt::DisplayRole) {
        const std::string_view text = item->ColumnText(index.column());
        // The cell style picks the decoding of the stored bytes, so one row can mix Latin-9 and
        // Windows-1252 cells.
        return style.Charset == TTextCharset::Latin9 ? ui::FromLatin9(text)
                                                     : ui::FromWindows1252(text);
    }
    if (role == Qt::ForegroundRole && style.Color != 0)
        return QColor(style.Color & 0xFF, (style.Color >> 8) & 0xFF, (style.Color >> 16) & 0xFF);
    return {};
}

QVariant PatientTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const TSection* column = list_.Sections(section);
    return column ? ui::FromWindows1252(column->Caption) : QVariant();
}

void PatientTableModel::Reset() {
    // Nothing changes between begin and end; the pair alone makes views discard their indexes and
    // query the list again.
    beginResetModel();
    endResetModel();
}

} // namespace orvena
