#pragma once

#include "ui/listview/list_view.h"

#include <QAbstractTableModel>

namespace orvena {

// Shows the patient list model in a plain item view, until the list gets
// its own drawn widget. Rows are the list's visible rows.
class PatientTableModel final : public QAbstractTableModel {
public:
    explicit PatientTableModel(TPLXListView& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list changed its rows or sort order.
    void Reset();
    // Row index of the list for a row of this model, -1 outside.
    int ListRow(int modelRow) const;
    int ModelRow(int listRow) const;

private:
    TPLXListView& list_;
};

} // namespace orvena
