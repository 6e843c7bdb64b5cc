/*
 * Tests the About dialog and the helpers that hand web addresses, documents and folders to the
 * desktop opener. The version line is checked in both languages for each table row. Opener tests
 * use PathOverride to put either a FakeOpener's folder or an empty folder alone on PATH. The only
 * program the code can then start is a shell script that logs its arguments, which WaitForCalls
 * reads back. Form tests build a TAboutForm, call FillTexts before checking it and click its links
 * with synthetic mouse events; a later click opens a link only after the form's busy flag has
 * cleared.
 */
#include "ui/about/about_form.h"
#include "ui/about/about_texts.h"
#include "ui/about/url_opener.h"
#include "ui/catalogue/catalogue.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/lm_dialogs.h"
#include "ui/display_text.h"
#include "ui/markup/zo_label.h"
#include "ui/qt_test_app.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvena::ui {
namespace {

// One row of the version table: four numbers and the exact line expected for them.
struct VersionCase {
    TVersionNumbers version;
    const char* line;
};

class AboutVersionLine : public testing::TestWithParam<VersionCase> {};

// The expected line is the same in German and English, so the loop checks that the language
// setting has no effect on it; English stays the current language once the loop ends.
TEST_P(AboutVersionLine, BothLanguages) {
    for (const Language language : {Language::German, Language::English}) {
        SetCurrentLanguage(language);
        EXPECT_EQ(orvena::ui::AboutVersionLine(GetParam().version), GetParam().line);
    }
}

// Minor and release are padded to two digits and the build to four, so {1, 2, 3, 45} gives
// 1.02.03.0045, while the short form before it shows only major and minor as 1.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutVersionLine,
    testing::Values(VersionCase{{1, 2, 3, 45}, "Version 1.2 (Build 1.02.03.0045)"},
                    VersionCase{{1, 0, 0, 1}, "Version 1.0 (Build 1.00.00.0001)"},
                    VersionCase{{0, 0, 0, 0}, "Version 0.0 (Build 0.00.00.0000)"},
                    // Wider numbers are not cut.
                    VersionCase{{10, 11, 123, 12345}, "Version 10.11 (Build 10.11.123.12345)"}));

// A stand-in for xdg-open on PATH that writes down each call: the argument
// count, then every argument followed by a NUL byte, then a line end. It
// uses shell built-ins only, as PATH holds nothing else.
class FakeOpener {
public:
    // The log path is written into the script inside single quotes. Each run appends "count:",
    // then every argument followed by NUL, then a newline, and >> keeps earlier calls. Owner
    // execute permission lets a PATH lookup run the file.
    FakeOpener() {
        log_ = dir_.filePath(QStringLiteral("calls.log"));
        QFile script(dir_.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\n{ printf '%s:' \"$#\"; printf '%s\\0' \"$@\"; printf '\\n'; } >> '" +
            log_.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The folder that holds the script, to be put on PATH.
    QString Dir() const { return dir_.path(); }

    // The calls recorded so far, each as its list of arguments.
    std::vector<QStringList> Calls() const {
        // No log file means no call has happened yet, so an empty list comes back.
        QFile file(log_);
        std::vector<QStringList> calls;
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        // The script writes a call in pieces; a line without its end is
        // still being written and waits for the next look.
        QByteArray written = file.readAll();
        // Keeps complete lines only: with no newline yet, lastIndexOf gives -1 and truncate(0)
        // empties the buffer.
        written.truncate(written.lastIndexOf('\n') + 1);
        // After the final newline, split leaves an empty last piece; it has no colon and is
        // skipped.
        for (const QByteArray& line : written.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            QStringList args;
            const QByteArray rest = line.mid(colon + 1);
            // Every argument ends in NUL, so "a\0b\0" splits into a, b and an empty trailing
            // piece.
            for (const QByteArray& arg : rest.split('\0'))
                args << QString::fromUtf8(arg);
            args.removeLast(); // after the last NUL
            // Checks the parsed argument count against the $# the script wrote before the colon.
            EXPECT_EQ(args.size(), line.left(colon).toInt());
            calls.push_back(args);
        }
        return calls;
    }
    // Waits for `count` calls, then a little longer for any extra one.
    std::vector<QStringList> WaitForCalls(std::size_t count) const {
        // A shortfall shows in the caller's check of the calls.
        static_cast<void>(QTest::qWaitFor([&] { return Calls().size() >= count; }, 5000));
        // With count 0 the wait above returns at once, so this pause is what gives an unwanted
        // call time to reach the log.
        QTest::qWait(300);
        return Calls();
    }

private:
    // Removed with its contents when the FakeOpener is destroyed, taking the script and the log
    // with it.
    QTemporaryDir dir_;
    QString log_;
};

// Replaces PATH for its lifetime and writes the saved value back on destruction; copying is
// deleted so the restore happens once.
class PathOverride {
public:
    explicit PathOverride(const QString& path) : saved_(qgetenv("PATH")) {
        qputenv("PATH", path.toUtf8());
    }
    ~PathOverride() { qputenv("PATH", saved_); }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    QByteArray saved_;
};

// Each test gets a fresh FakeOpener and an empty temporary folder, both built before SetUp calls
// test::QtTestApp.
class OpenerTest : public testing::Test {
protected:
    void SetUp() override { test::QtTestApp(); }
    FakeOpener opener_;
    QTemporaryDir empty_;
};

TEST_F(OpenerTest, AddressIsOneArgumentThatNoShellReads) {
    // The address mixes blanks, both quote kinds, $(...), a semicolon and backticks; if any shell
    // interpreted it, the touch commands would create the marker file in the empty folder.
    const QString marker = empty_.filePath(QStringLiteral("marker"));
    const QString address = QStringLiteral("https://www.quentra.example/a b \"q\" 'x' $(touch ") +
                            marker + QStringLiteral(") ; touch ") + marker +
                            QStringLiteral(" `id`");
    const PathOverride path(opener_.Dir());
    // OpenUrl gives 0 once the opener has been started, and -1 in the refused and not-found cases
    // below.
    EXPECT_EQ(OpenUrl(address), 0);
    const auto calls = opener_.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    // The whole address arrives unchanged as exactly one argument.
    EXPECT_EQ(calls[0], QStringList{address});
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(OpenerTest, NothingToStart) {
    // PATH holds only an empty folder, so no opener can be found: OpenUrl gives -1, and
    // OpenDocument gives false even for a file that exists.
    const PathOverride path(empty_.path());
    EXPECT_EQ(OpenUrl(QStringLiteral("https://www.quentra.example/")), -1);
    QFile file(empty_.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(OpenDocument(file.fileName()));
}

TEST_F(OpenerTest, RefusesEmptyAndOptionLikeAddresses) {
    const PathOverride path(opener_.Dir());
    // An empty address and one starting with a dash are refused before anything is started;
    // WaitForCalls(0) then pauses 300 ms to show that no call arrived.
    EXPECT_EQ(OpenUrl(QString()), -1);
    EXPECT_EQ(OpenUrl(QStringLiteral("--version")), -1);
    EXPECT_TRUE(opener_.WaitForCalls(0).empty());
}

TEST_F(OpenerTest, DocumentMustExistAndIsPassedAbsolute) {
    const PathOverride path(opener_.Dir());
    // A missing file, a relative name that does not exist and a folder each give false without
    // starting the opener.
    EXPECT_FALSE(OpenDocument(empty_.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(OpenDocument(QStringLiteral("a.tx")));
    EXPECT_FALSE(OpenDocument(empty_.path())); // a folder is no document

    // The name starts with a dash and holds a blank, so it must reach the opener as one absolute
    // path, which begins with a slash.
    QFile file(empty_.filePath(QStringLiteral("-log file.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString saved = QDir::currentPath();
    // The current folder is changed only around the call, so the relative name resolves inside the
    // temporary folder.
    QDir::setCurrent(empty_.path());
    EXPECT_TRUE(OpenDocument(QStringLiteral("-log file.txt")));
    QDir::setCurrent(saved);
    const auto calls = opener_.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], QStringList{QFileInfo(file).absoluteFilePath()});
}

// The export folder link hands the folder itself to the file manager.
TEST_F(OpenerTest, FolderMustExistAndIsPassedAbsolute) {
    const PathOverride path(opener_.Dir());
    // A missing path, an empty path and a plain file each give false.
    EXPECT_FALSE(OpenFolder(empty_.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(OpenFolder(QString()));
    QFile file(empty_.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(OpenFolder(file.fileName())); // a file is no folder

    ASSERT_TRUE(QDir(empty_.path()).mkdir(QStringLiteral("-Orvena Data")));
    const QString saved = QDir::currentPath();
    QDir::setCurrent(empty_.path());
    // Both the leading dash and the trailing slash are handled: the opener gets the folder's
    // absolute path, which QDir gives without a trailing slash.
    EXPECT_TRUE(OpenFolder(QStringLiteral("-Orvena Data/")));
    QDir::setCurrent(saved);
    const auto calls = opener_.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              QStringList{QDir(empty_.filePath(QStringLiteral("-Orvena Data"))).absolutePath()});
}

// Every form test starts in German; tests that need English switch themselves.
class AboutFormTest : public testing::Test {
protected:
    void SetUp() override {
        test::QtTestApp();
        SetCurrentLanguage(Language::German);
    }

    // Sends a move, a press and a release at the centre of the label's link area straight to the
    // label, so its hover and click handling runs without a real pointer; the move comes first, as
    // a real pointer's would.
    static void Click(TZoLabel* label) {
        const QPoint at = label->LinkRect().center();
        QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
};

// FillTexts runs before any caption is read; the size and every position are checked as fixed
// pixel values.
TEST_F(AboutFormTest, LayoutAndTexts) {
    TAboutForm form(nullptr);
    form.FillTexts();
    EXPECT_EQ(form.size(), QSize(450, 318));
    EXPECT_EQ(form.TitlePanel()->geometry(), QRect(0, 0, 450, 41));
    EXPECT_EQ(form.TitlePanel()->CloseButton()->geometry().right() + 1, 450 - 6);
    EXPECT_EQ(form.GroupPanel()->geometry(), QRect(12, 49, 426, 210));
    struct Placed {
        TZoLabel* label;
        int top;
    };
    // Within each pair the labels are 13 pixels apart, and 39 pixels separate the pairs: 25 and
    // 38, then 77 and 90, then 129 and 142, then 181.
    for (const Placed& placed :
         {Placed{form.ProductLabel(), 25}, Placed{form.VersionLabel(), 38},
          Placed{form.RightsLabel(), 77}, Placed{form.WebLinkLabel(), 90},
          Placed{form.NotesLabel(), 129}, Placed{form.UpdatesLinkLabel(), 142},
          Placed{form.DevicesLabel(), 181}})
        EXPECT_EQ(placed.label->pos(), QPoint(16, placed.top))
            << placed.label->objectName().toStdString();
    EXPECT_EQ(form.Picture()->geometry(), QRect(364, 24, 48, 48));
    EXPECT_FALSE(form.Picture()->pixmap().isNull());
    const QRect button = form.CloseKnopf()->geometry();
    EXPECT_EQ(button.width(), 113);
    EXPECT_EQ(button.top(), 11);
    // The close button is centred: 450 - 113 = 337 is odd, so the left and right gaps are 168 and
    // 169 and may differ by one.
    EXPECT_LE(std::abs(button.left() - (450 - 1 - button.right())), 1);
    // Captions come from the catalogue as Windows-1252 bytes and are converted with
    // FromWindows1252 before they are shown.
    EXPECT_EQ(form.CloseKnopf()->text(), FromWindows1252(Text(TextId::btnCloseAccel)));

    EXPECT_EQ(form.ProductLabel()->Caption(), QStringLiteral("QNT Orvena"));
    EXPECT_TRUE(form.ProductLabel()->font().bold());
    EXPECT_EQ(form.VersionLabel()->Caption(),
              FromWindows1252(orvena::ui::AboutVersionLine(ProgramVersionNumbers())));
    EXPECT_TRUE(form.RightsLabel()->Caption().endsWith(QStringLiteral("Alle Rechte vorbehalten.")));
    EXPECT_EQ(form.WebLinkLabel()->Caption(), FromWindows1252(Text(TextId::abtWebLink)));
    EXPECT_EQ(form.UpdatesLinkLabel()->Caption(), FromWindows1252(Text(TextId::abtUpdatesLink)));
    EXPECT_TRUE(form.DevicesLabel()->Caption().contains(QStringLiteral("Navira500")));
    EXPECT_EQ(form.WebLinkLabel()->LinkNormalColor(), QColor(0, 0, 128));
    EXPECT_EQ(form.WebLinkLabel()->LinkActiveColor(), QColor(104, 117, 147));
    // The link text names the address the link opens.
    const QString shown =
        form.WebLinkLabel()->Caption().remove(QStringLiteral("<a>")).remove(QStringLiteral("</a>"));
    EXPECT_TRUE(WebSiteAddress().contains(shown));
}

// Two quick clicks on the web link and one on the updates link, all made while the first start is
// pending, give a single opener call; Busy stays true during that time.
TEST_F(AboutFormTest, TwoQuickClicksStartOneBrowser) {
    FakeOpener opener;
    const PathOverride path(opener.Dir());
    TAboutForm form(nullptr);
    form.FillTexts();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Click(form.WebLinkLabel());
    Click(form.WebLinkLabel());
    Click(form.UpdatesLinkLabel());
    EXPECT_TRUE(form.Busy());
    auto calls = opener.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], QStringList{WebSiteAddress()});

    // Once the browser has had its moment, links work again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Busy(); }, 5000));
    // With Busy cleared, this click produces a second call, and calls[1] is the updates address.
    Click(form.UpdatesLinkLabel());
    calls = opener.WaitForCalls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], QStringList{UpdatesAddress()});
}

// With an empty folder on PATH no browser can start. The error message runs its own modal loop, so
// the zero-delay timer fires inside that loop while Click is still sending events. It reads the
// message, checks it and closes it before Click returns.
TEST_F(AboutFormTest, NoBrowserIsReported) {
    SetCurrentLanguage(Language::English);
    QTemporaryDir empty;
    const PathOverride path(empty.path());
    TAboutForm form(nullptr);
    form.FillTexts();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QString reported;
    QWidget* reportParent = &form;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return LMMessage().Form() != nullptr; }, 5000));
        reported = LMMessage().Form()->Label(0)->Caption();
        reportParent = LMMessage().Form()->parentWidget();
        EXPECT_FALSE(LMMessage().Form()->Image(DialogKind::Error)->isHidden());
        LMMessage().Form()->OKKnopf()->click();
    });
    Click(form.WebLinkLabel());
    EXPECT_EQ(reported, QStringLiteral("No Web browser is installed!"));
    // The report is shown without a parent widget, even though the About form is open.
    EXPECT_EQ(reportParent, nullptr);
    EXPECT_FALSE(form.Busy());
}

// ShowAbout blocks in the form's own loop until the form closes, so each close action runs from a
// zero-delay timer that fires inside that loop; after it returns, no form is shown.
TEST_F(AboutFormTest, ShowAboutClosesByKeysAndButtons) {
    QWidget owner;
    owner.setGeometry(50, 40, 700, 500);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    int runs = 0;
    const auto closeWith = [&](std::function<void(TAboutForm&)> action) {
        QTimer::singleShot(0, [&runs, action] {
            ASSERT_TRUE(QTest::qWaitFor([] { return ShownAboutForm() != nullptr; }, 5000));
            TAboutForm* form = ShownAboutForm();
            // A second About while one is open does nothing.
            ShowAbout(nullptr);
            EXPECT_EQ(ShownAboutForm(), form);
            ++runs;
            action(*form);
        });
        ShowAbout(&owner);
        EXPECT_EQ(ShownAboutForm(), nullptr);
    };
    closeWith([](TAboutForm& form) {
        // Centred on the 700 x 500 owner at 50,40: (700 - 450) / 2 = 125 and (500 - 318) / 2 = 91.
        EXPECT_EQ(form.pos(), QPoint(50 + 125, 40 + 91));
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    closeWith([](TAboutForm& form) { QTest::keyClick(&form, Qt::Key_Return); });
    closeWith([](TAboutForm& form) { form.CloseKnopf()->click(); });
    closeWith([](TAboutForm& form) { form.TitlePanel()->CloseButton()->click(); });
    // A count of 4 proves that each of the four actions reached a shown form.
    EXPECT_EQ(runs, 4);
}

} // namespace
} // namespace orvena::ui
