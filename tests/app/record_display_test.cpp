// The detail notebook as widgets, offscreen: the pages, the real field
// texts and backgrounds by component name, the captions in both languages.
#include "app/record_display/record_display.h"
#include "app/record_display_fixture.h"
#include "ui/catalogue/catalogue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabBar>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace orvena {
namespace {

using display_test::At;
using display_test::LoadRecord;
using enum DisplayField;

// Expected Base colour of a highlighted field. In these tests, highlighted fields are dates
// already passed at the clock's time. Tests compare both the palette and grabbed pixels to it, so
// it must match the display's colour exactly.
const QColor kHighlight(246, 130, 124);
// Base colour of every field that is not highlighted or has been cleared; ExpectPageEmpty and the
// pixel check both compare against it.
const QColor kWhite(255, 255, 255);

// ctest runs every test in a process of its own, so each one makes sure.
void EnsureApplication() {
    // Only the first call creates the application. The offscreen platform must be in the
    // environment before QApplication is constructed, so widgets can be shown and grabbed without
    // a screen.
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication needs argc and argv to stay valid while it lives, and this instance is
        // never deleted, so they are static.
        static int argc = 1;
        static char name[] = "record_display_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Each test gets a new display that is shown and tied to the fixture's clock; tests move "now" by
// assigning clock.value before ShowRecord.
class RecordDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        // The current language is global state that several tests switch to English, so SetUp
        // starts and TearDown ends in German.
        SetCurrentLanguage(Language::German);
        // Later assignments to clock.value change which dates ShowRecord highlights, so the
        // display reads the fixture's clock at fill time rather than at construction.
        display = std::make_unique<TRecordDisplay>(clock);
        // A fixed size gives the caption and field geometry checks the same layout on every run.
        display->resize(480, 640);
        // Showing the display is what makes isVisible true and lets grab render real pixels.
        display->show();
    }
    void TearDown() override { SetCurrentLanguage(Language::German); }

    // A missing name is reported and null is returned; Text and Background use the result
    // directly, so they rely on the name existing.
    QLineEdit* Edit(std::string_view name) const {
        auto* edit = display->findChild<QLineEdit*>(
            QString::fromLatin1(name.data(), qsizetype(name.size())));
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    // Fields are reached through the object name in their layout entry, so these helpers also
    // check that each field's name maps to a widget.
    QString Text(DisplayField field) const { return Edit(LayoutOf(field).name)->text(); }
    QColor Background(DisplayField field) const {
        // Reads the palette's Base role, where the display puts the highlight;
        // HighlightIsDrawnAsTheFieldBackground checks the drawn pixels separately.
        return Edit(LayoutOf(field).name)->palette().color(QPalette::Base);
    }
    template <class Widget>
    Widget* Named(const char* name) const {
        auto* widget = display->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Every field of the page shows nothing on white.
    void ExpectPageEmpty(bool egkPage) const {
        // With egkPage true, fields whose group lies on the KVK page are skipped, so only the eGK
        // fields are checked; with false, only the KVK fields are checked.
        for (const FieldLayout& layout : DisplayFields()) {
            if ((LayoutOf(layout.group).page == FieldPage::KVK) == egkPage)
                continue;
            EXPECT_EQ(Text(layout.field), QString()) << layout.name;
            EXPECT_EQ(Background(layout.field), kWhite) << layout.name;
        }
    }

    // Starting "now" for every test; highlight tests overwrite it before each ShowRecord.
    test::FixedClock clock{At("01.01.2030 - 08.00.00")};
    std::unique_ptr<TRecordDisplay> display;
};

TEST_F(RecordDisplayTest, PagesAndComponentsCarryTheirNames) {
    // Stack order is NoData, eGK, KVK, ReadingData at indexes 0 to 3;
    // CaptionsNeverCoverTheirFields selects pages 1 and 2 by index.
    EXPECT_EQ(display->objectName(), "_CardNotebook");
    const char* pages[] = {"NoData", "eGK", "KVK", "ReadingData"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(display->widget(i)->objectName(), pages[i]);
    auto* notebook = Named<QStackedWidget>("EGKNotebook");
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->widget(0)->objectName(), "EGKVersicherter");
    EXPECT_EQ(notebook->widget(1)->objectName(), "EGKVersicherung");
    EXPECT_NE(Named<QProgressBar>("ReadDataProgressBar"), nullptr);
    // Every group and every field in the catalogue must exist as a named child; each field must be
    // read-only and lie inside its own group box.
    for (const GroupLayout& group : DisplayGroups())
        EXPECT_NE(display->findChild<QGroupBox*>(
                      QString::fromLatin1(group.name.data(), qsizetype(group.name.size()))),
                  nullptr)
            << group.name;
    for (const FieldLayout& field : DisplayFields()) {
        QLineEdit* edit = Edit(field.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly()) << field.name;
        // Each field sits in its group, on its page.
        EXPECT_TRUE(display->Fields().Group(field.group)->isAncestorOf(edit)) << field.name;
    }
    // A new display starts on the NoData page.
    EXPECT_EQ(display->currentIndex(), 0);
}

TEST_F(RecordDisplayTest, RecordsChooseTheirPageAndLeaveNothingOfTheOther) {
    const auto egk = LoadRecord("records/egk_v52.egk");
    const auto kvk = LoadRecord("records/kvk_commands.kvk");

    // 31.03.2026 is after the exemption date 31.12.2025, which is highlighted, but before the end
    // of cover on 31.12.2028, which stays white.
    clock.value = At("31.03.2026 - 17.45.30");
    display->ShowRecord(egk.get());
    EXPECT_EQ(display->CurrentPage(), DetailPage::eGK);
    EXPECT_EQ(Text(EditVorname), QString::fromUtf8("Mareike Šárka"));
    EXPECT_EQ(Text(EditZZBefreiung), "Ja");
    EXPECT_EQ(Text(EditVersichertBis), "31.12.2028");
    EXPECT_EQ(Background(EditZZValidTo), kHighlight);
    EXPECT_EQ(Background(EditVersichertBis), kWhite);

    // 01.01.2030 is after the KVK validity date 2029-12-31, so that field is highlighted.
    clock.value = At("01.01.2030 - 08.00.00");
    display->ShowRecord(kvk.get());
    EXPECT_EQ(display->CurrentPage(), DetailPage::KVK);
    // Showing a KVK record after an eGK record must clear every eGK field, including texts and
    // highlights.
    ExpectPageEmpty(true);
    EXPECT_EQ(Text(EditVersStat), "1 (Mitglied)");
    EXPECT_EQ(Text(EditRisiko), "000");
    EXPECT_EQ(Text(EditKVKGueltDat), "2029-12-31");
    EXPECT_EQ(Background(EditKVKGueltDat), kHighlight);

    // The reverse direction applies too: showing eGK again clears every KVK field.
    display->ShowRecord(egk.get());
    ExpectPageEmpty(false);
    EXPECT_EQ(Text(EditKennungKT), "108833355");

    // A record without protected data after one with them.
    const auto noProtected = LoadRecord("records/egk_v52_pkv_no_gvd.egk");
    // The same widgets are reused. The protected fields that egk_v52 filled, including the
    // highlighted date, must return to empty and white.
    display->ShowRecord(noProtected.get());
    for (DisplayField field : {EditDMP, EditSpecialPersons, EditZZBefreiung, EditZZValidTo}) {
        EXPECT_EQ(Text(field), QString()) << LayoutOf(field).name;
        EXPECT_EQ(Background(field), kWhite) << LayoutOf(field).name;
    }
    // The record's value already ends in the currency sign, and the display appends its own " €",
    // hence two.
    EXPECT_EQ(Text(EditUnterkunftMax), QString::fromUtf8("150,00 € €"));

    // ShowNoData clears both pages, not only the one last shown.
    display->ShowNoData();
    EXPECT_EQ(display->CurrentPage(), DetailPage::NoData);
    ExpectPageEmpty(true);
    ExpectPageEmpty(false);
    display->ShowRecord(kvk.get());
    // A null record behaves like ShowNoData and clears the KVK record shown just before.
    display->ShowRecord(nullptr);
    EXPECT_EQ(display->CurrentPage(), DetailPage::NoData);
    ExpectPageEmpty(false);
}

// The highlight must reach the screen, not only the palette.
TEST_F(RecordDisplayTest, HighlightIsDrawnAsTheFieldBackground) {
    const auto kvk = LoadRecord("records/kvk_commands.kvk");
    // Noon on 31.12.2029 is still the KVK validity day, so the field is not highlighted yet.
    clock.value = At("31.12.2029 - 12.00.00");
    display->ShowRecord(kvk.get());
    QLineEdit* field = Edit("EditKVKGueltDat");
    // A point 8 px from the right edge at mid-height, where the short date text does not reach, so
    // the background colour is sampled.
    const QPoint blank(field->width() - 8, field->height() / 2);
    EXPECT_EQ(QColor(field->grab().toImage().pixel(blank)), kWhite);

    // One second into 01.01.2030 the validity day is over, and the highlight appears.
    clock.value = At("01.01.2030 - 00.00.01");
    display->ShowRecord(kvk.get());
    EXPECT_EQ(QColor(field->grab().toImage().pixel(blank)), kHighlight);
}

TEST_F(RecordDisplayTest, TabsSwitchTheEGKPages) {
    auto* tabs = Named<QTabBar>("EGKPageHeader");
    auto* notebook = Named<QStackedWidget>("EGKNotebook");
    // The tab bar drives the eGK notebook: each tab index selects the notebook page with the same
    // index.
    ASSERT_TRUE(tabs && notebook);
    ASSERT_EQ(tabs->count(), 2);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(notebook->currentIndex(), 1);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(notebook->currentIndex(), 0);
}

TEST_F(RecordDisplayTest, ReadingPageShowsProgress) {
    const auto egk = LoadRecord("records/egk_v52.egk");
    display->ShowRecord(egk.get());
    // Switches to the reading page with 40 as the bar's maximum and restarts the bar at 0.
    display->ShowReadingData(40);
    EXPECT_EQ(display->CurrentPage(), DetailPage::ReadingData);
    auto* bar = Named<QProgressBar>("ReadDataProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 0);
    display->SetProgress(17);
    EXPECT_EQ(bar->value(), 17);
    // The KVK fields stay empty while the reading page shows.
    ExpectPageEmpty(false);

    SetCurrentLanguage(Language::English);
    display->ApplyLanguageTexts();
    // The reading caption keeps its German text even after switching to English.
    EXPECT_EQ(Named<QLabel>("ReadingDataCaption")->text(), "Daten werden gelesen...");
}

TEST_F(RecordDisplayTest, LanguageSwitchSetsEveryCaption) {
    // Every field caption and group title must equal the catalogue's text for the current
    // language. The loop ends on German, so the literal checks below expect German.
    for (Language language : {Language::English, Language::German}) {
        SetCurrentLanguage(language);
        display->ApplyLanguageTexts();
        for (const FieldLayout& field : DisplayFields())
            EXPECT_EQ(display->Fields().Caption(field.field)->text().toStdString(),
                      FieldCaption(field.field, language))
                << field.name;
        for (const GroupLayout& group : DisplayGroups())
            EXPECT_EQ(display->Fields().Group(group.group)->title().toStdString(),
                      GroupCaption(group.group, language))
                << group.name;
    }
    auto* tabs = Named<QTabBar>("EGKPageHeader");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "Versicherter");
    EXPECT_EQ(tabs->tabText(1), "Versicherung");
    EXPECT_EQ(Named<QLabel>("EditZZBefreiungCaption")->text(),
              QString::fromUtf8("Zuzahlungsbefreiung (§62 SGB V):"));
    EXPECT_EQ(Named<QGroupBox>("ProtDataGroupBox")->title(),
              QString::fromUtf8(" Geschützte Daten "));

    // After switching to English, the same widgets show the English tab, caption and group texts.
    SetCurrentLanguage(Language::English);
    display->ApplyLanguageTexts();
    EXPECT_EQ(tabs->tabText(0), "Insurant");
    EXPECT_EQ(tabs->tabText(1), "Insurance");
    EXPECT_EQ(Named<QLabel>("EditZZBefreiungCaption")->text(), "Exemption from extra payment:");
    EXPECT_EQ(Named<QGroupBox>("ProtDataGroupBox")->title(), " Protected Data ");
    // Value texts follow the language of the moment a record is shown.
    const auto egk = LoadRecord("records/egk_v52.egk");
    // The language is English when the record is shown, so the gender shows "female"; at the same
    // moment in German, egk_v52 shows "weiblich".
    display->ShowRecord(egk.get());
    EXPECT_EQ(Text(EditGeschlecht), "female");
}

// Long captions go above their fields, the others beside them: in either
// language no caption covers its field.
TEST_F(RecordDisplayTest, CaptionsNeverCoverTheirFields) {
    auto* tabs = Named<QTabBar>("EGKPageHeader");
    ASSERT_NE(tabs, nullptr);
    for (Language language : {Language::German, Language::English}) {
        SetCurrentLanguage(language);
        display->ApplyLanguageTexts();
        // View 0 and view 1 are the two eGK tabs on stack page 1, and view 2 is the KVK stack page
        // 2. The view number is cast to FieldPage, so FieldPage must list the two eGK tabs and
        // then KVK in this order.
        for (int view = 0; view < 3; ++view) {
            display->setCurrentIndex(view < 2 ? 1 : 2);
            tabs->setCurrentIndex(view < 2 ? view : 0);
            // Lets the layout run after the page and tab switch, before any geometry or visibility
            // is read.
            QApplication::processEvents();
            const FieldPage page = static_cast<FieldPage>(view);
            for (const FieldLayout& field : DisplayFields()) {
                if (LayoutOf(field.group).page != page)
                    continue;
                const QLabel* caption = display->Fields().Caption(field.field);
                const QLineEdit* edit = display->Fields().Edit(field.field);
                ASSERT_TRUE(caption->isVisible() && edit->isVisible()) << field.name;
                EXPECT_FALSE(caption->geometry().intersects(edit->geometry()))
                    << field.name << " in language " << static_cast<int>(language);
                // A caption narrower than its size hint would cut off its text.
                EXPECT_GE(caption->width(), caption->sizeHint().width()) << field.name;
            }
        }
    }
}

// Selecting a row and filling the detail page: under 5 ms (median of 100).
TEST_F(RecordDisplayTest, FillingAPageIsQuick) {
    const auto egk = LoadRecord("records/egk_v52.egk");
    const auto kvk = LoadRecord("records/kvk_commands.kvk");
    // Pending show and layout events are handled first so they do not land in the first timed
    // fill.
    QApplication::processEvents();
    for (const TPatient* record : {egk.get(), kvk.get()}) {
        std::vector<qint64> nanoseconds;
        for (int i = 0; i < 100; ++i) {
            // Clearing first means each timed ShowRecord fills the page from empty.
            display->ShowNoData();
            QElapsedTimer timer;
            timer.start();
            display->ShowRecord(record);
            nanoseconds.push_back(timer.nsecsElapsed());
        }
        // nth_element puts the 51st smallest of the 100 times at index 50 without a full sort, so
        // a few slow runs cannot fail the test.
        std::nth_element(nanoseconds.begin(), nanoseconds.begin() + 50, nanoseconds.end());
        const double medianMs = static_cast<double>(nanoseconds[50]) / 1e6;
        std::printf("ShowRecord %s: median %.3f ms of 100\n", record == egk.get() ? "eGK" : "KVK",
                    medianMs);
        EXPECT_LT(medianMs, 5.0);
    }
}

} // namespace
} // namespace orvena
