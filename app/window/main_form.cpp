#include "app/window/main_form.h"

#include "app/window/patient_table_model.h"
#include "decode/charset.h"
#include "ui/catalogue/catalogue.h"
#include "ui/display_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace orvena {
namespace {

QString Catalogue(TextId id) {
    return ui::FromWindows1252(Text(id));
}

// Every event line also goes to standard output, where the desktop session's
// journal keeps it.
void PrintEventLine(const TEventLine& line) {
    const std::string text = Windows1252ToUtf8(line.text) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

QColor KindColor(int kind) {
    return QColor(kind & 0xFF, (kind >> 8) & 0xFF, (kind >> 16) & 0xFF);
}

} // namespace

TMainForm::TMainForm(TAppSettings& settings, const Clock& clock)
    : settings_(settings), invoker_(*this) {
    setWindowTitle(QStringLiteral("QNT Orvena"));
    setMinimumSize(908, 680);
    BuildWidgets();

    TMainController::Services services{clock, invoker_, PrintEventLine, nullptr, nullptr};
    controller_ = std::make_unique<TMainController>(settings_, *this, std::move(services));
    tableModel_ = new PatientTableModel(controller_->List(), this);
    listView_->setModel(tableModel_);
    controller_->List().OnChanged = [this](TListChange change) { ListChanged(change); };
    for (int i = 0; i < controller_->List().SectionCount(); ++i)
        listView_->setColumnWidth(i, controller_->List().Sections(i)->Width);
    connect(listView_, &QTableView::clicked, this, [this] { SelectionFromView(); });
    connect(listView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { controller_->List().SetSortSection(section); });

    exportFolderLabel_->setText(QString::fromStdString(controller_->DataManager().ExportFolder()));
    RecordCountChanged(controller_->RecordCountText());
    ShowRecord(nullptr);
    ready_ = true;
    FolderChangeSink& sink = *this;
    folderMonitor_ =
        std::make_unique<TFileSystemMonitorThread>(sink, controller_->DataManager().ExportFolder());

    eventTimer_ = new QTimer(this);
    eventTimer_->setInterval(static_cast<int>(TMainController::kTimerInterval.count()));
    connect(eventTimer_, &QTimer::timeout, this, [this] { controller_->EventTimerTimer(); });
    eventTimer_->start();
    if (settings_.StartMinimized)
        FirstActivation();
}

TMainForm::~TMainForm() {
    eventTimer_->stop();
    // The controller stops the reader threads and frees the store; the
    // folder monitor goes last and posts nothing more.
    controller_.reset();
    folderMonitor_.reset();
}

void TMainForm::BuildWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* toolBar = addToolBar(QStringLiteral("records"));
    deleteAction_ = toolBar->addAction(Catalogue(TextId::cmdDeleteRecord));
    deleteAction_->setEnabled(false);
    connect(deleteAction_, &QAction::triggered, this,
            [this] { controller_->DeleteSelectedRecord(); });

    listView_ = new QTableView(central);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setFocusPolicy(Qt::NoFocus);
    listView_->verticalHeader()->hide();
    listView_->verticalHeader()->setDefaultSectionSize(17);
    layout->addWidget(listView_, 3);

    detailLabel_ = new QLabel(central);
    detailLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(detailLabel_, 1);

    progressBar_ = new QProgressBar(central);
    progressBar_->hide();
    layout->addWidget(progressBar_);

    exportFolderLabel_ = new QLabel(central);
    recordCountLabel_ = new QLabel(central);
    layout->addWidget(exportFolderLabel_);
    layout->addWidget(recordCountLabel_);
    for (QLabel*& row : eventRows_) {
        row = new QLabel(central);
        layout->addWidget(row);
    }
    setCentralWidget(central);
}

void TMainForm::FirstActivation() {
    if (!firstActivationPending_)
        return;
    firstActivationPending_ = false;
    controller_->EnableTimer();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FirstActivation();
    QMainWindow::changeEvent(event);
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        controller_->List().SelectPrevious();
        return;
    case Qt::Key_Down:
        controller_->List().SelectNext();
        return;
    case Qt::Key_Delete:
        controller_->DeleteSelectedRecord();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    controller_->SetReallyClosing();
    event->accept();
    QApplication::quit();
}

void TMainForm::ShowInstance() {
    if (!ready_)
        return;
    BringToFront();
}

void TMainForm::QuitInstance() {
    controller_->SetReallyClosing();
    QApplication::quit();
}

void TMainForm::FolderChanged() {
    // From the monitor thread: only the main thread touches the controller.
    QMetaObject::invokeMethod(
        this, [this] { controller_->FolderChanged(); }, Qt::QueuedConnection);
}

void TMainForm::ListChanged(TListChange) {
    tableModel_->Reset();
    const int row = tableModel_->ModelRow(controller_->List().ItemIndex());
    syncingSelection_ = true;
    if (row >= 0)
        listView_->selectRow(row);
    else
        listView_->clearSelection();
    syncingSelection_ = false;
}

void TMainForm::SelectionFromView() {
    if (syncingSelection_)
        return;
    const QModelIndex current = listView_->currentIndex();
    if (current.isValid())
        controller_->List().SetItemIndex(tableModel_->ListRow(current.row()));
}

// --- TMainView -----------------------------------------------------------

void TMainForm::EventLogChanged(const TEventLog& log) {
    const TEventLog::StatusRows rows = log.Rows();
    const TEventLine* lines[2] = {rows.upper, rows.lower};
    for (int i = 0; i < 2; ++i) {
        eventRows_[i]->setText(lines[i] ? ui::FromWindows1252(lines[i]->text) : QString());
        QPalette palette = eventRows_[i]->palette();
        palette.setColor(QPalette::WindowText, KindColor(lines[i] ? lines[i]->kind : 0));
        eventRows_[i]->setPalette(palette);
    }
}

void TMainForm::RecordCountChanged(const std::string& text) {
    recordCountLabel_->setText(ui::FromWindows1252(text));
}

void TMainForm::ShowRecord(const TPatient* record) {
    if (tableModel_) {
        const int row = tableModel_->ModelRow(controller_->List().ItemIndex());
        syncingSelection_ = true;
        if (row >= 0)
            listView_->selectRow(row);
        syncingSelection_ = false;
    }
    const TListViewItem* item = controller_ ? controller_->List().Selected() : nullptr;
    detailLabel_->setText(record && item ? ui::FromWindows1252(item->Caption) : QString());
}

void TMainForm::SetDeleteEnabled(bool enabled) {
    deleteAction_->setEnabled(enabled);
}

void TMainForm::ShowProgress(int maximum) {
    progressBar_->setRange(0, maximum);
    progressBar_->setValue(0);
    progressBar_->show();
    setEnabled(false);
}

void TMainForm::SetProgress(int position) {
    progressBar_->setValue(position);
}

void TMainForm::HideProgress() {
    progressBar_->hide();
    setEnabled(true);
}

void TMainForm::ProcessEvents(std::chrono::milliseconds duration) {
    if (duration.count() <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(duration.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

bool TMainForm::ConfirmDeleteRecord() {
    return QMessageBox::question(this, windowTitle(), Catalogue(TextId::qstDeleteRecord)) ==
           QMessageBox::Yes;
}

void TMainForm::ReportDeleteFailed() {
    QMessageBox::warning(
        this, windowTitle(),
        Catalogue(TextId::msgDeleteFailed).replace(QLatin1Char('|'), QLatin1Char('\n')));
}

void TMainForm::ScrollSelectedIntoView() {
    const int row = tableModel_->ModelRow(controller_->List().ItemIndex());
    if (row >= 0)
        listView_->scrollTo(tableModel_->index(row, 0));
}

void TMainForm::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace orvena
