#pragma once

#include "app/record_display/field_page.h"
#include "app/record_display/record_fields.h"
#include "decode/date_time.h"

#include <QStackedWidget>
#include <array>

class QLabel;
class QProgressBar;
class QTabBar;

namespace orvena {

class TPatient;

// The right-hand side of the main window: the detail notebook
// `_CardNotebook` with its pages NoData, eGK (the two pages of
// `EGKNotebook` under their tabs), KVK and ReadingData. Every widget carries
// its component name as object name.
class TRecordDisplay final : public QStackedWidget {
    Q_OBJECT

public:
    // `clock` answers "now" for the highlights and outlives the display.
    explicit TRecordDisplay(const Clock& clock, QWidget* parent = nullptr);

    // The empty page; every field is cleared.
    void ShowNoData();
    // The record's page, filled; the fields of the other page are cleared so
    // that no value of an earlier record survives. nullptr shows NoData. The
    // eGK tab stays where the user left it.
    void ShowRecord(const TPatient* record);
    // The progress panel of a reload, at 0 of `maximum`; every field is
    // cleared, since the reload may drop the record shown.
    void ShowReadingData(int maximum);
    void SetProgress(int position);
    // All captions in the current language; value texts follow with the
    // next record shown.
    void ApplyLanguageTexts();

    DetailPage CurrentPage() const { return static_cast<DetailPage>(currentIndex()); }
    const TFieldWidgets& Fields() const { return widgets_; }

private:
    QWidget* BuildEGKPage();
    QWidget* BuildReadingPage();
    void ShowFields(const TRecordFields& fields);
    void SetHighlight(DisplayField field, bool highlighted);

    const Clock& clock_;
    TFieldWidgets widgets_;
    std::array<bool, kDisplayFieldCount> highlighted_{};
    QTabBar* egkTabs_ = nullptr;
    QStackedWidget* egkNotebook_ = nullptr;
    QLabel* readingCaption_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
};

} // namespace orvena
