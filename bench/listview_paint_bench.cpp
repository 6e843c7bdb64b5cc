// The drawn patient list with 100 000 rows: scroll one page at a time and
// repaint the list at once, 100 times, on an offscreen screen. A page must
// repaint within one frame of a 60 Hz display (16 ms).
//
// Run with QT_SCALE_FACTOR=2 for a screen of twice the pixel density.
#include "app/record_display/record_display.h"
#include "bench/record_generator.h"
#include "decode/date_time.h"
#include "records/patient.h"
#include "ui/listview/list_view.h"
#include "ui/listview/patient_columns.h"
#include "ui/listview_widget/list_view_widget.h"

#include <QApplication>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace orvena {
namespace {

constexpr int kRows = 100000;
constexpr int kRepaints = 100;
constexpr double kFrameMs = 16.0;

// Mid-March 2026: some validity dates have passed (red), most not.
class BenchClock final : public Clock {
public:
    TDateTime Now() const override { return 46096.5; }
};

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The processor time of this thread: on a busy machine the wall time also
// counts the waits for a core.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct TSummary {
    double median;
    double mean;
    double p90;
    double maximum;
};

TSummary Summarize(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    double total = 0;
    for (double time : times)
        total += time;
    return {(times[n / 2 - 1] + times[n / 2]) / 2, total / static_cast<double>(n),
            times[n * 9 / 10 - 1], times.back()};
}

void Print(const char* what, const TSummary& s) {
    std::printf("%-10s median %7.3f ms  mean %7.3f ms  90th pct %7.3f ms  max %7.3f ms\n", what,
                s.median, s.mean, s.p90, s.maximum);
}

int Run() {
    const auto generateStart = std::chrono::steady_clock::now();
    bench::TRecordGenerator generator(2026);
    std::vector<std::unique_ptr<TPatient>> records;
    records.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        records.push_back(generator.Next());

    const BenchClock clock;
    TPLXListView list;
    SetupPatientColumns(list, clock);
    list.BeginUpdate();
    for (const auto& record : records)
        AddPatientRow(list, *record);
    list.EndUpdate(); // sorted by read date, as after a reload
    std::printf("%d records generated and listed in %.0f ms\n", list.Count(),
                Milliseconds(std::chrono::steady_clock::now() - generateStart));

    ui::TPLXListViewWidget widget(list);
    widget.resize(870, 500);
    widget.show();
    while (widget.windowHandle() == nullptr || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    list.SetItemIndex(40); // a selected row on the way down
    QScrollBar& bar = *widget.verticalScrollBar();
    std::printf("list %dx%d, body %dx%d, device pixel ratio %.2f, page %d px, %d rows visible\n",
                widget.width(), widget.height(), widget.viewport()->width(),
                widget.viewport()->height(), widget.devicePixelRatioF(), bar.pageStep(),
                bar.pageStep() / TPLXListView::kRowHeight + 1);

    // Warm-up: fonts, glyph caches and artwork.
    for (int i = 0; i < 3; ++i)
        widget.viewport()->repaint();

    std::vector<double> times;
    std::vector<double> cpuTimes;
    times.reserve(kRepaints);
    cpuTimes.reserve(kRepaints);
    for (int i = 0; i < kRepaints; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        bar.setValue(bar.value() + bar.pageStep());
        widget.viewport()->repaint();
        cpuTimes.push_back(ThreadCpuMs() - cpuStart);
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        QCoreApplication::processEvents();
    }
    std::printf("after %d pages: top row %d of %d\n", kRepaints,
                bar.value() / TPLXListView::kRowHeight, list.VisibleCount());

    std::printf("scroll one page + repaint, %d times (goal: under %.0f ms):\n", kRepaints,
                kFrameMs);
    const TSummary wall = Summarize(times);
    Print("wall", wall);
    Print("cpu", Summarize(cpuTimes));

    // Selecting a row as a click does: the list marks it, the detail page
    // is filled, and both are drawn.
    TRecordDisplay display(clock);
    display.resize(410, 540);
    display.show();
    QCoreApplication::processEvents();
    list.OnItemSelected = [&display](TListViewItem* item, int) {
        display.ShowRecord(item ? item->Data() : nullptr);
    };
    std::vector<double> selectTimes;
    std::vector<double> selectCpuTimes;
    std::vector<double> fillTimes;
    fillTimes.reserve(kRepaints);
    selectTimes.reserve(kRepaints);
    selectCpuTimes.reserve(kRepaints);
    for (int i = 0; i < kRepaints; ++i) {
        const int row = static_cast<int>((static_cast<long long>(i) * 7919) % list.Count());
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        list.SetItemIndex(row);
        fillTimes.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        widget.viewport()->repaint();
        display.repaint();
        selectCpuTimes.push_back(ThreadCpuMs() - cpuStart);
        selectTimes.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        QCoreApplication::processEvents();
    }
    constexpr double kSelectGoalMs = 5.0;
    std::printf("select a row + fill and draw the detail page, %d times (goal: under %.0f ms):\n",
                kRepaints, kSelectGoalMs);
    const TSummary fill = Summarize(fillTimes);
    std::printf("  selection and filling alone:\n");
    Print("wall", fill);
    std::printf("  with the list and the detail page drawn at once:\n");
    const TSummary select = Summarize(selectTimes);
    Print("wall", select);
    Print("cpu", Summarize(selectCpuTimes));
    return wall.maximum < kFrameMs && fill.maximum < kSelectGoalMs ? 0 : 1;
}

} // namespace
} // namespace orvena

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return orvena::Run();
}
