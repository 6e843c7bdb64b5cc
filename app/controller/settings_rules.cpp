// What a confirmed settings dialog changes in the running program.
#include "app/controller/main_controller.h"
#include "records/record_text.h"
#include "ui/listview/patient_columns.h"

#include <unordered_set>

namespace orvena {

bool TMainController::ChangeExportFolder(const std::string& folder) {
    // A change seen in the old folder means nothing for the new one.
    folderChanged_ = false;
    const bool changed =
        WithListUpdate([this, &folder] { return dataManager_.SetFolder(folder, true); });
    SelectFirstRowIfNone();
    return changed;
}

void TMainController::ApplyListFilter(bool filterChanged) {
    if (filterChanged && settings_.ShowCurrentQuarterOnly) {
        const TDateTime today = Today();
        // One pass: removing row by row would be quadratic in a large list.
        list_.DeleteItemsOf([today](const TPatient* record) {
            return record == nullptr || !SameQuarter(record->GetReadDate(), today);
        });
        if (list_.Count() > 0)
            ItemSelected(list_.Selected());
        else
            list_.SetItemIndex(-1);
    } else if (filterChanged) {
        std::unordered_set<const TPatient*> shown;
        shown.reserve(static_cast<std::size_t>(list_.Count()));
        for (int index = 0; index < list_.Count(); ++index)
            shown.insert(list_.Items(index)->Data());
        list_.BeginUpdate();
        dataManager_.ForEachPatient([this, &shown](TPatient& record) {
            if (!shown.contains(&record))
                AddPatientRow(list_, record);
        });
        list_.EndUpdate();
    }
    UpdateRecordCount();
}

} // namespace orvena
