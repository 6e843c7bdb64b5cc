// A picture of the main window's furniture put together as the window does,
// written as PNG files into the build folder for people to look at, with
// checks that each part is drawn where it stands. Drawn on Qt's offscreen
// platform.

#include "ui/catalogue/catalogue.h"
#include "ui/display_text.h"
#include "ui/frame/caption_bar.h"
#include "ui/frame/main_title_bar.h"
#include "ui/frame/status_panel.h"
#include "ui/frame/tool_bar.h"
#include "ui/frame/trans_form.h"
#include "ui/qt_test_app.h"
#include "ui/theme/theme_qt.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace orvena::ui {
namespace {

// Looks up the catalogue text for id in the language set for the test run and passes it through
// FromWindows1252 before it is drawn in the screenshot.
QString Catalogue(TextId id) {
    return FromWindows1252(Text(id));
}

// Builds a 48 by 48 logo with an amber disc and a smaller inner disc in the title panel colour.
// The amber has a red value of 242, so the test's logo check, which counts pixels with red above
// 200, finds the outer ring.
QIcon MockLogo() {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF2, 0xB1, 0x34));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 4, 40, 40));
    painter.setBrush(theme::ToQColor(theme::kTitlePanel));
    painter.drawEllipse(QRectF(16, 16, 16, 16));
    return QIcon(picture);
}

// The main window's furniture in the order the window stacks it, with blank
// white areas where the list and the details go.
class MockWindow : public QWidget {
public:
    // The layout has no margins and no spacing, so each part sits directly against the next and
    // the parts' geometries add up to the window's height.
    MockWindow() {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFont(theme::FormFont());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        titleBar = new TMainTitleBar(this);
        listCaption = new TCaptionBar(QString(), this);
        toolBar = new TToolBar(this);
        list = MakeBlank();
        detailsCaption = new TCaptionBar(QString(), this);
        details = MakeBlank();
        status = new TStatusPanel(this);
        // The status panel gets a fixed height, so only the two blank areas take up any spare
        // height.
        status->setFixedHeight(kStatusPanelHeight);
        // Each entry is cast to QWidget* because an initializer list needs a single element type.
        // The order of this list sets the layout indices: 0 is the title bar, 1 the list caption,
        // 2 the tool bar, 3 the list, 4 the details caption, 5 the details and 6 the status panel.
        for (QWidget* part :
             {static_cast<QWidget*>(titleBar), static_cast<QWidget*>(listCaption),
              static_cast<QWidget*>(toolBar), list, static_cast<QWidget*>(detailsCaption), details,
              static_cast<QWidget*>(status)})
            layout->addWidget(part);
        // Indices 3 and 5 are the two blank areas. They share the leftover height 3 to 2, so the
        // list gets three fifths and the details get two fifths.
        layout->setStretch(3, 3);
        layout->setStretch(5, 2);
        // The window size is fixed, so every screenshot has the same size and the pixel positions
        // checked below are stable.
        resize(820, 560);
    }

    // Call this after construction and before the window is grabbed. The six tooltips go in the
    // order settings, about, minimize, maximize, restore, close, which is the order SetToolTips
    // expects. The event lines use kinds 0 and 255, which draw the older line in black and the
    // newer one in red.
    void FillTexts() {
        titleBar->SetLogo(MockLogo());
        titleBar->SetToolTips({Catalogue(TextId::capSettings), Catalogue(TextId::capAbout),
                               Catalogue(TextId::hintMinimize), Catalogue(TextId::hintMaximize),
                               Catalogue(TextId::hintRestore), Catalogue(TextId::hintClose)});
        listCaption->SetCaption(Catalogue(TextId::tabRecordList));
        detailsCaption->SetCaption(Catalogue(TextId::tabRecordDetails));
        toolBar->SetCommand(Catalogue(TextId::cmdDeleteRecord));
        status->SetCaptions(Catalogue(TextId::setExportFolder), Catalogue(TextId::lblRecords),
                            Catalogue(TextId::lblLastEvents), Catalogue(TextId::lblShowAllEvents));
        status->SetExportFolder(QStringLiteral("/home/anna/Documents/Orvena_Data/"));
        status->SetRecordCount(QStringLiteral("128"));
        status->SetEventLines(
            QStringLiteral("09:41:07 - ") + Catalogue(TextId::msgPcscEstablished), 0,
            QStringLiteral("09:41:12 - ") + Catalogue(TextId::msgImportDisabled), 255);
    }

    // These members are public so that the test can read each part's geometry. Each part is a
    // direct child of the window, so its geometry is already in the coordinates of the grabbed
    // image.
    TMainTitleBar* titleBar = nullptr;
    TCaptionBar* listCaption = nullptr;
    TToolBar* toolBar = nullptr;
    QWidget* list = nullptr;
    TCaptionBar* detailsCaption = nullptr;
    QWidget* details = nullptr;
    TStatusPanel* status = nullptr;

private:
    // Autofill is needed for the white Window colour in the palette to be painted. Without it the
    // blank area would show the window's own background.
    QWidget* MakeBlank() {
        auto* blank = new QWidget(this);
        blank->setAutoFillBackground(true);
        QPalette palette = blank->palette();
        palette.setColor(QPalette::Window, Qt::white);
        blank->setPalette(palette);
        return blank;
    }
};

class FrameScreenshotTest : public testing::TestWithParam<Language> {
protected:
    // The application must exist before any widget is built. The language is set before the window
    // fills its texts. mkpath also succeeds when the folder already exists.
    void SetUp() override {
        test::QtTestApp();
        SetCurrentLanguage(GetParam());
        QDir().mkpath(QStringLiteral(ORVENA_SCREENSHOT_DIR));
    }
    // Builds the output path from the name and a language suffix. For example, "main_frame" in
    // German becomes ORVENA_SCREENSHOT_DIR/main_frame_de.png.
    QString File(const QString& name) const {
        return QStringLiteral(ORVENA_SCREENSHOT_DIR "/") + name +
               (GetParam() == Language::German ? "_de" : "_en") + QStringLiteral(".png");
    }

    // Counts the pixels in area for which f holds, using QRect's inclusive right and bottom edges.
    // The area is not clipped to the image, so callers must pass a rectangle that lies inside it.
    static int Count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& f) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += f(image.pixel(x, y)) ? 1 : 0;
        }
        return count;
    }
};

TEST_P(FrameScreenshotTest, MainWindowFurniture) {
    MockWindow window;
    window.FillTexts();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Processes pending events so that layout and paint requests are handled before the grab.
    QApplication::processEvents();
    // Converting to RGB32 makes every pixel opaque, so exact comparisons with qRgb values hold.
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(image.save(File(QStringLiteral("main_frame"))));

    const auto in = [&](QWidget* part) { return part->geometry(); };
    const QRgb panel = theme::ToQColor(theme::kTitlePanel).rgb();
    // A pixel near the top of the title bar, 200 px in from its right edge, is expected to be the
    // plain panel colour.
    EXPECT_EQ(image.pixel(in(window.titleBar).right() - 200, 2), panel);
    // CaptionRect is in title bar coordinates. The bar stands at the window's origin, so those
    // coordinates match the image. The check expects more than 30 pure white pixels of caption
    // text.
    EXPECT_GT(Count(image, window.titleBar->CaptionRect(),
                    [](QRgb p) { return p == qRgb(255, 255, 255); }),
              30)
        << "caption";
    // The logo check counts strongly red pixels in the square from 8 to 31 on both axes, where the
    // amber ring of MockLogo falls.
    EXPECT_GT(Count(image, QRect(8, 8, 24, 24), [](QRgb p) { return qRed(p) > 200; }), 100)
        << "logo";
    const auto dark = [](QRgb p) { return qGray(p) < 100; };
    EXPECT_GT(Count(image, in(window.listCaption), dark), 20);
    EXPECT_GT(Count(image, in(window.detailsCaption), dark), 20);
    EXPECT_GT(Count(image, in(window.toolBar), dark), 20);

    // LinkRect and the layout rectangles are in status panel coordinates. Translating them by the
    // panel's top left corner places them in the window image.
    const QPoint statusTop = in(window.status).topLeft();
    // Links in navy: smoothed, their pixels stay clearly more blue than red.
    const auto navy = [](QRgb p) { return qRed(p) < 100 && qBlue(p) - qRed(p) > 60; };
    const QRect folder = window.status->LinkRect(StatusLink::ExportFolder).translated(statusTop);
    EXPECT_GT(Count(image, folder, navy), 20);
    const QRect all = window.status->LinkRect(StatusLink::ShowAllEvents).translated(statusTop);
    EXPECT_GT(Count(image, all, navy), 20);
    // valueRects is indexed by the StatusRow value cast to int. The newer event line was given
    // kind 255, so it must show clearly red pixels.
    const QRect newer =
        window.status->Layout().valueRects[static_cast<int>(StatusRow::NewerEvent)].translated(
            statusTop);
    EXPECT_GT(Count(image, newer,
                    [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }),
              20);
    // Values are cut 50 px before the panel's right edge. The panel spans the window's width, so
    // the newer line ends at least 50 px short of it.
    EXPECT_LE(newer.right(), window.width() - 50);

    // The same window dimmed, as while a dialog is open.
    TTransForm overlay;
    // ShowOver parents the overlay to the window, so the window's next grab includes the dimming.
    overlay.ShowOver(&window);
    QApplication::processEvents();
    const QImage dimmed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(dimmed.save(File(QStringLiteral("main_frame_dimmed"))));
    const QRgb title = dimmed.pixel(in(window.titleBar).right() - 200, 2);
    // The dimmed title pixel must be more than 40 grey levels lighter than the undimmed panel
    // colour.
    EXPECT_GT(qGray(title), qGray(panel) + 40);
    overlay.hide();
}

INSTANTIATE_TEST_SUITE_P(Languages, FrameScreenshotTest,
                         testing::Values(Language::German, Language::English),
                         [](const testing::TestParamInfo<Language>& param) {
                             // These names make up the instance part of each test's name, one per
                             // language.
                             return param.param == Language::German ? "German" : "English";
                         });

} // namespace
} // namespace orvena::ui
