// Pictures of the dialogs for people to look at, written as PNG files into
// the build folder, with checks that the expected regions are drawn. A real
// X server (Xvfb) draws them when one can be started here; otherwise Qt's
// offscreen platform does. The file platform.txt beside them says which.

#include "ui/about/about_form.h"
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/message_form.h"
#include "ui/dialogs/question_form.h"
#include "ui/display_text.h"
#include "ui/markup/zo_label.h"
#include "ui/screenshot_app.h"
#include "ui/settings_form/settings_form.h"
#include "ui/theme/theme_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvena::ui {
namespace {

// Each test calls this in SetUp before building a widget, because Qt widgets need a QApplication
// to exist first.
QApplication& App() {
    return test::ScreenshotApp();
}

// Catalogue texts come from Text as Windows-1252 bytes and are turned into QString here, so tests
// can join them with the dialogs' "|" line separators.
QString Catalogue(TextId id) {
    return FromWindows1252(Text(id));
}

// Each test runs once per Language given in INSTANTIATE_TEST_SUITE_P, and the parameter picks both
// the UI language and the picture's file-name suffix.
class ScreenshotTest : public testing::TestWithParam<Language> {
protected:
    // The language is set before the test body builds its form, so texts filled in by FillTexts or
    // Prepare come out in that language.
    void SetUp() override {
        App();
        SetCurrentLanguage(GetParam());
    }
    // The suffix keeps the German and English pictures of one dialog from overwriting each other.
    QString Suffix() const { return GetParam() == Language::German ? "de" : "en"; }

    // Shows the widget, waits until it is exposed and flushes pending events so layout and
    // painting are done before the grab. It converts to RGB32 so pixel() can be compared directly
    // with qRgb values, and saves to, for example, "settings_de.png". A failed wait or save is
    // reported without stopping the test, and the image is still returned.
    QImage Shoot(QWidget& widget, const QString& name) {
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QApplication::processEvents();
        QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString file = QStringLiteral(ORVENA_SCREENSHOT_DIR "/") + name + "_" + Suffix() +
                             QStringLiteral(".png");
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        return image;
    }

    // Counts pixels that differ from the background. QRect's right and bottom edges are inclusive,
    // so QRect(0, 0, 2, 2) checks four pixels. Nothing is clipped, so the area has to lie inside
    // the image.
    static int Differing(const QImage& image, const QRect& area, QRgb background) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) != background)
                    ++count;
            }
        }
        return count;
    }

    // QColor::rgb() has full alpha, which is what pixel() returns for an RGB32 image, so the two
    // compare equal.
    static QRgb Rgb(theme::Rgb colour) { return theme::ToQColor(colour).rgb(); }

    // Title panel in its colour with white text on it, the button panel in
    // its own colour.
    static void ExpectChrome(const QImage& image) {
        // One sample near the top-left corner and one at the horizontal middle must both be the
        // title panel colour.
        EXPECT_EQ(image.pixel(3, 3), Rgb(theme::kTitlePanel));
        EXPECT_EQ(image.pixel(image.width() / 2, 39), Rgb(theme::kTitlePanel));
        // More than 30 pure white pixels in this box near the top-left show that title text was
        // drawn, not just an empty panel.
        int white = 0;
        for (int y = 5; y < 36; ++y) {
            for (int x = 10; x < 120; ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
        EXPECT_GT(white, 30) << "title text";
        // A pixel just inside the bottom-left corner must be in the button panel colour.
        EXPECT_EQ(image.pixel(2, image.height() - 2), Rgb(theme::kButtonPanel));
    }
};

TEST_P(ScreenshotTest, SettingsDialog) {
    TSettingsForm form;
    form.FillTexts();
    TAppSettings settings;
    settings.ExportFolder = "/home/anna/Dokumente/Orvena_Data/";
    form.FillFrom(settings);
    const QImage image = Shoot(form, QStringLiteral("settings"));
    // This is a fatal check, so a wrong-sized image stops the test before pixel reads below could
    // reach past its edges.
    ASSERT_EQ(image.size(), QSize(TSettingsForm::kClientWidth, TSettingsForm::kClientHeight));
    ExpectChrome(image);
    const QRgb white = qRgb(255, 255, 255);
    for (const QCheckBox* box : form.findChildren<QCheckBox*>()) {
        // mapTo turns the box's origin into form coordinates, which are the image's coordinates.
        const QRect area(box->mapTo(&form, QPoint(0, 0)), box->size());
        EXPECT_GT(Differing(image, area, white), 100) << box->objectName().toStdString();
    }
    for (const QGroupBox* group : form.findChildren<QGroupBox*>()) {
        // The frame's left edge and the caption in the top line.
        const QRect frame = group->geometry();
        // A one-pixel column running from 12 below the top to 4 above the bottom must be mostly
        // non-white. For a group 100 high, 84 pixels are checked and more than 50 must differ.
        EXPECT_GT(
            Differing(image, QRect(frame.left(), frame.top() + 12, 1, frame.height() - 16), white),
            frame.height() / 2)
            << group->objectName().toStdString();
        // A 60×12 strip starting 12 pixels in along the top edge, where the caption sits, needs
        // more than 20 non-white pixels.
        EXPECT_GT(Differing(image, QRect(frame.left() + 12, frame.top(), 60, 12), white), 20)
            << group->objectName().toStdString();
    }
    EXPECT_GT(
        Differing(image,
                  QRect(form.ExportEdit()->mapTo(&form, QPoint(0, 0)), form.ExportEdit()->size()),
                  white),
        100);
}

TEST_P(ScreenshotTest, QuestionWithBoldLine) {
    TLMQuestionForm form(nullptr);
    // The "||" puts an empty line between the fourth and fifth texts, giving six lines in all,
    // which the height check below counts.
    const QString text =
        Catalogue(TextId::qstImportIntro) + "|" + Catalogue(TextId::qstImportErases) + "|" +
        Catalogue(TextId::qstImportGone) + "|" + Catalogue(TextId::qstImportTestOnly) + "||" +
        Catalogue(TextId::qstImportConfirm);
    form.Prepare(text, DialogKind::Confirmation, kYesButton | kNoButton, QuestionAnswer::No,
                 {Catalogue(TextId::btnYesAccel), Catalogue(TextId::btnNoAccel)});
    const QImage image = Shoot(form, QStringLiteral("question"));
    ASSERT_EQ(image.size(), form.size());
    // With six lines this is 16 × 6 + 145 = 241 pixels.
    EXPECT_EQ(image.height(), 16 * 6 + 145);
    ExpectChrome(image);
    const QRgb white = qRgb(255, 255, 255);
    // Lines with an empty caption must stay entirely white, while lines with text need more than
    // 20 drawn pixels.
    for (int i = 0; i < form.LineCount(); ++i) {
        const QRect line = form.Label(i)->geometry();
        if (form.Label(i)->Caption().isEmpty())
            EXPECT_EQ(Differing(image, line, white), 0) << i;
        else
            EXPECT_GT(Differing(image, line, white), 20) << i;
    }
    // The icon is drawn where it belongs.
    const QRect icon = form.Image(DialogKind::Confirmation)->geometry();
    EXPECT_GT(Differing(image, icon, white), 200);
    // The bold passage makes its line darker than the same words would be
    // without it: compare against the label drawn plain.
    TZoLabel plain(&form);
    plain.SetCaption(
        form.Label(1)->Caption().remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")));
    EXPECT_GT(form.Label(1)->width(), plain.width());
}

TEST_P(ScreenshotTest, MessageWithTwoLines) {
    TLMMessageForm form(nullptr);
    // The "|" splits the text into the two lines that the expected height of 16 × 2 + 145 counts
    // on.
    form.Prepare(GetParam() == Language::German
                     ? QString::fromUtf8("Eine wichtige Programmdatei fehlt.|Eine "
                                         "Neuinstallation k\u00f6nnte das Problem l\u00f6sen.")
                     : QStringLiteral("An important program file is missing.|Installing the "
                                      "program again may solve the problem."),
                 DialogKind::Error);
    const QImage image = Shoot(form, QStringLiteral("message"));
    // The width follows the widest text line, so it depends on the font, while the height depends
    // only on the line count.
    ASSERT_EQ(image.size(), QSize(form.TextWidth() + 138, 16 * 2 + 145));
    ExpectChrome(image);
    EXPECT_GT(Differing(image, form.Image(DialogKind::Error)->geometry(), qRgb(255, 255, 255)),
              200);
}

TEST_P(ScreenshotTest, AboutDialog) {
    TAboutForm form(nullptr);
    form.FillTexts();
    const QImage image = Shoot(form, QStringLiteral("about"));
    ASSERT_EQ(image.size(), QSize(450, 318));
    ExpectChrome(image);
    const QRgb white = qRgb(255, 255, 255);
    // The labels are children of the group panel, so their geometry is shifted by the panel's
    // position to get image coordinates.
    const QPoint group = form.GroupPanel()->pos();
    for (TZoLabel* label : {form.ProductLabel(), form.VersionLabel(), form.RightsLabel(),
                            form.NotesLabel(), form.DevicesLabel()}) {
        EXPECT_GT(Differing(image, label->geometry().translated(group), white), 20)
            << label->objectName().toStdString();
    }
    // Links in navy: the underline is drawn solid in the link colour.
    for (TZoLabel* link : {form.WebLinkLabel(), form.UpdatesLinkLabel()}) {
        // LinkRect is in the label's own coordinates, so it is shifted by both the label's
        // position and the group's position.
        const QRect area = link->LinkRect().translated(link->pos() + group);
        ASSERT_FALSE(area.isEmpty());
        int navy = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                navy += image.pixel(x, y) == qRgb(0, 0, 128) ? 1 : 0;
        }
        // A solid underline alone covers the link's full width in navy, so more than half the
        // width in navy pixels means the underline is there.
        EXPECT_GT(navy, area.width() / 2) << link->objectName().toStdString();
    }
    EXPECT_GT(Differing(image, form.Picture()->geometry().translated(group), white), 1000);
    // Every text stays inside the group's frame.
    for (const QObject* child : form.GroupPanel()->children()) {
        if (const auto* label = qobject_cast<const TZoLabel*>(child)) {
            EXPECT_LE(label->geometry().right(), form.GroupPanel()->width() - 8)
                << label->objectName().toStdString();
        }
    }
}

// The name generator gives readable test names ending in "German" and "English" in place of
// numeric indices.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotTest,
                         testing::Values(Language::German, Language::English),
                         [](const testing::TestParamInfo<Language>& param) {
                             return param.param == Language::German ? "German" : "English";
                         });

} // namespace
} // namespace orvena::ui
