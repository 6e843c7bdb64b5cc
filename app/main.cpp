// Orvena: reads German health insurance cards and keeps every read as a
// record file in the export folder, from which practice software takes it.
#include "app/settings/app_settings.h"
#include "app/startup/autostart.h"
#include "app/startup/documents_folder.h"
#include "app/startup/instance_lock.h"
#include "app/startup/instance_server.h"
#include "app/startup/qt_translations.h"
#include "app/startup/start_actions.h"
#include "app/startup/start_decision.h"
#include "app/startup/version_text.h"
#include "app/window/main_form.h"
#include "app/window/termination_signals.h"
#include "orvena_version.h"
#include "ui/catalogue/language.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>
#include <cstdio>
#include <exception>

namespace orvena {
namespace {

// An exception that would escape an event handler ends the event loop
// instead of the process, so that the window still puts its threads away and
// the instance lock is released.
class OrvenaApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orvena: unexpected error: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "orvena: unexpected error\n");
        }
        exit(1);
        return false;
    }
};

int Run(int argc, char** argv, InstanceLockResult lockResult) {
    OrvenaApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvena"));
    QApplication::setApplicationDisplayName(QStringLiteral("QNT Orvena"));
    QApplication::setApplicationVersion(QStringLiteral(ORVENA_FILE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("orvena"));
    // The window hides to the tray instead of closing; the program ends only
    // when it closes for real, not when its last visible window goes.
    QApplication::setQuitOnLastWindowClosed(false);
    ProgramVersionText(); // computed once, before any window exists
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/orvena-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    const std::unique_ptr<QTranslator> qtTexts =
        LoadQtTranslations(CurrentLanguage() == Language::German);
    if (qtTexts)
        QApplication::installTranslator(qtTexts.get());

    TSettingsStore store;
    TAppSettings settings;
    LoadSettings(settings, store, AutostartExists());
    // The replacement stays in memory; only a confirmed settings dialog stores it.
    settings.ExportFolder = ValidateExportFolderAtStart(settings.ExportFolder).folder;
    SystemClock clock;

    int exitCode = 0;
    {
        TMainForm window(settings, store, clock);
        TInstanceServer server;
        server.Listen(lockResult == InstanceLockResult::Acquired);
        QObject::connect(
            &server, &TInstanceServer::showInstanceRequested, &window,
            [&window](int, int) { window.ShowInstance(); }, Qt::QueuedConnection);
        QObject::connect(
            &server, &TInstanceServer::quitInstanceRequested, &window,
            [&window] { window.QuitInstance(); }, Qt::QueuedConnection);
        // The session ending or a stop request closes for real, whatever
        // the close-to-tray setting says.
        TerminationSignals termination([&window] { window.EndSession(); });
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager&) { window.EndSession(); });
        window.ShowAtStart();
        try {
            exitCode = QApplication::exec();
        } catch (...) {
            exitCode = 1;
        }
    }
    return exitCode;
}

} // namespace
} // namespace orvena

int main(int argc, char** argv) {
    using namespace orvena;
    const auto arguments = CommandLineArguments(argc, argv);
    TInstanceLock lock;
    const InstanceLockResult lockResult = lock.Acquire(InstanceLockPath());
    const TStartDecision decision =
        DecideStart(arguments, lockResult == InstanceLockResult::AlreadyExists);
    if (!decision.runProgram) {
        CarryOutStartDecision(decision);
        return 0;
    }
    InitLanguage();
    return Run(argc, argv, lockResult);
}
