/*
 * Shows one patient record at a time in a stack of four pages: NoData, eGK (a tab bar over an
 * inner stack of two field pages), KVK, and a reading page with a progress bar. BuildFieldPage
 * fills the shared widgets_ with the edits, captions and groups of every field page, and every
 * later call reaches those widgets through it by DisplayField. ShowRecord, ShowNoData and
 * ShowReadingData each rewrite every display field through ShowFields before they switch page, so
 * no value outlives its record. highlighted_ mirrors each edit's background, so a palette changes
 * only when its highlight flips.
 */
#include "app/record_display/record_display.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace orvena {
namespace {

// A passed date shows on light red: the Windows colour 0x7C82F6 is written
// 0x00BBGGRR, so red 0xF6, green 0x82, blue 0x7C. Fields are otherwise white;
// the text is set as well so that a dark desktop theme keeps it readable.
const QColor kHighlightBackground(0xF6, 0x82, 0x7C);
const QColor kFieldBackground(0xFF, 0xFF, 0xFF);
const QColor kFieldText(0x00, 0x00, 0x00);

// The reading page's caption is the same in both languages.
constexpr char kReadingDataCaption[] = "Daten werden gelesen...";

void SetFieldColours(QLineEdit* edit, bool highlighted) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, highlighted ? kHighlightBackground : kFieldBackground);
    palette.setColor(QPalette::Text, kFieldText);
    edit->setPalette(palette);
}

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* NamedPage(const char* name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

} // namespace

// widgets_ is filled across BuildEGKPage and the KVK BuildFieldPage call, so it must be complete
// before the colour loop and the caption texts below use it.
TRecordDisplay::TRecordDisplay(const Clock& clock, QWidget* parent)
    : QStackedWidget(parent), clock_(clock) {
    setObjectName(QStringLiteral("_CardNotebook"));
    QFont textFont = font();
    textFont.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    textFont.setPointSizeF(9);
    setFont(textFont);

    // Pages are chosen by casting DetailPage to an index, so the order of these addWidget calls
    // must follow the enum's order.
    addWidget(NamedPage("NoData", this));
    addWidget(BuildEGKPage());
    QScrollArea* kvkPage = BuildFieldPage(FieldPage::KVK, widgets_, this);
    kvkPage->setObjectName(QStringLiteral("KVK"));
    addWidget(kvkPage);
    addWidget(BuildReadingPage());

    // Every edit starts white, which matches the all-false highlighted_; SetHighlight relies on
    // that agreement when it skips fields whose state is unchanged.
    for (QLineEdit* edit : widgets_.edits)
        SetFieldColours(edit, false);
    // Runs only after every page is built, because it writes the tab texts and the captions of all
    // three field pages.
    ApplyLanguageTexts();
    setCurrentIndex(static_cast<int>(DetailPage::NoData));
}

QWidget* TRecordDisplay::BuildEGKPage() {
    QWidget* page = NamedPage("eGK", this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    egkTabs_ = new QTabBar(page);
    egkTabs_->setObjectName(QStringLiteral("EGKPageHeader"));
    egkTabs_->setDocumentMode(true);
    egkTabs_->setExpanding(false);
    egkTabs_->setDrawBase(true);
    // The tabs start without text; ApplyLanguageTexts names tab 0 and tab 1, which match the inner
    // pages added below in that order.
    egkTabs_->addTab(QString());
    egkTabs_->addTab(QString());
    layout->addWidget(egkTabs_);

    egkNotebook_ = new QStackedWidget(page);
    egkNotebook_->setObjectName(QStringLiteral("EGKNotebook"));
    QScrollArea* insurant = BuildFieldPage(FieldPage::EGKVersicherter, widgets_, egkNotebook_);
    insurant->setObjectName(QStringLiteral("EGKVersicherter"));
    QScrollArea* insurance = BuildFieldPage(FieldPage::EGKVersicherung, widgets_, egkNotebook_);
    insurance->setObjectName(QStringLiteral("EGKVersicherung"));
    egkNotebook_->addWidget(insurant);
    egkNotebook_->addWidget(insurance);
    // Stretch factor 1 gives the field pages all the height the tab bar leaves free.
    layout->addWidget(egkNotebook_, 1);

    // A tab shows the page of its own index; changing tabs is always allowed.
    connect(egkTabs_, &QTabBar::currentChanged, egkNotebook_, &QStackedWidget::setCurrentIndex);
    return page;
}

QWidget* TRecordDisplay::BuildReadingPage() {
    QWidget* page = NamedPage("ReadingData", this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    // One part of the spare height goes above the caption and two parts go below the bar, so the
    // pair sits at about a third of the page's height.
    layout->addStretch(1);
    readingCaption_ = new QLabel(QString::fromLatin1(kReadingDataCaption), page);
    readingCaption_->setObjectName(QStringLiteral("ReadingDataCaption"));
    readingCaption_->setAlignment(Qt::AlignCenter);
    layout->addWidget(readingCaption_);
    progressBar_ = new QProgressBar(page);
    progressBar_->setObjectName(QStringLiteral("ReadDataProgressBar"));
    progressBar_->setMinimumWidth(260);
    progressBar_->setMaximumWidth(360);
    // A range of 0 to 0 makes QProgressBar show a busy indicator until ShowReadingData sets a real
    // maximum.
    progressBar_->setRange(0, 0);
    layout->addWidget(progressBar_, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    // The window is disabled while it reloads; the progress is what the user
    // should see then, so it keeps its normal colours.
    for (QWidget* widget :
         {static_cast<QWidget*>(readingCaption_), static_cast<QWidget*>(progressBar_)}) {
        QPalette colours = widget->palette();
        // Copies every colour role of the Active group into the Disabled group, so a disabled
        // window draws these two widgets as if they were enabled.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            colours.setColor(QPalette::Disabled, colourRole,
                             colours.color(QPalette::Active, colourRole));
        }
        widget->setPalette(colours);
    }
    return page;
}

void TRecordDisplay::ShowNoData() {
    ShowRecord(nullptr);
}

// A nullptr record yields an all-empty field set and the NoData page, which is how ShowNoData
// works. The fields are written before the page switch, so a page never appears with old values.
void TRecordDisplay::ShowRecord(const TPatient* record) {
    ShowFields(RecordFields(record, clock_));
    setCurrentIndex(static_cast<int>(PageForRecord(record)));
}

void TRecordDisplay::ShowReadingData(int maximum) {
    ShowFields(TRecordFields{});
    // A negative maximum is clamped to 0, which brings back the busy indicator; for example, -5
    // gives the range 0 to 0.
    progressBar_->setRange(0, std::max(maximum, 0));
    progressBar_->setValue(0);
    setCurrentIndex(static_cast<int>(DetailPage::ReadingData));
}

void TRecordDisplay::SetProgress(int position) {
    // QProgressBar ignores a position outside the range that ShowReadingData set.
    progressBar_->setValue(position);
}

void TRecordDisplay::ShowFields(const TRecordFields& fields) {
    // Only fields listed by DisplayFields are written; each value is looked up in `fields` by the
    // same DisplayField that finds its edit.
    for (const FieldLayout& layout : DisplayFields()) {
        const ShownField& shown = fields[layout.field];
        QLineEdit* edit = widgets_.Edit(layout.field);
        edit->setText(Utf8(shown.text));
        // A long value shows its beginning.
        edit->setCursorPosition(0);
        SetHighlight(layout.field, shown.highlighted);
    }
}

void TRecordDisplay::SetHighlight(DisplayField field, bool highlighted) {
    // A reference into highlighted_, so the new state is stored before the palette changes and the
    // next call compares against it.
    bool& current = highlighted_[static_cast<std::size_t>(field)];
    if (current == highlighted)
        return;
    current = highlighted;
    SetFieldColours(widgets_.Edit(field), highlighted);
}

void TRecordDisplay::ApplyLanguageTexts() {
    // Read once, so every text of one call comes from the same language.
    const Language language = CurrentLanguage();
    egkTabs_->setTabText(0, Utf8(CatalogueText(TextId::lblInsurant, language)));
    egkTabs_->setTabText(1, Utf8(CatalogueText(TextId::lblInsurance, language)));
    for (const GroupLayout& group : DisplayGroups())
        widgets_.Group(group.group)->setTitle(Utf8(GroupCaption(group.group, language)));
    for (const FieldLayout& field : DisplayFields())
        widgets_.Caption(field.field)->setText(Utf8(FieldCaption(field.field, language)));
    // Captions are placed only after every caption of all three field pages holds its new text.
    for (FieldPage page : {FieldPage::EGKVersicherter, FieldPage::EGKVersicherung, FieldPage::KVK})
        PlaceCaptions(page, widgets_);
}

} // namespace orvena
