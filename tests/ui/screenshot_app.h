#pragma once

// The application object of a screenshot test: a real X server (Xvfb) draws
// the pictures when one can be started here, otherwise Qt's offscreen
// platform does. The file platform.txt beside the pictures says which.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvena::test {

// The system's X client libraries are not built for the sanitizer's strict
// string checks, so a sanitizer build draws offscreen.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// An Xvfb of our own on a display number it picks itself, ended at exit.
// ORVENA_SCREENSHOT_PLATFORM=offscreen asks for Qt's offscreen platform.
class OwnXServer {
public:
    OwnXServer() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty() || kSanitized ||
            qEnvironmentVariable("ORVENA_SCREENSHOT_PLATFORM") == "offscreen")
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string path = program.toStdString();
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with this test program, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return;
        }
        display_ = ":" + number;
    }
    ~OwnXServer() { Stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string display_;
};

inline QString PlatformName() {
    static OwnXServer server;
    static const QString name = [] {
        if (server.Display().empty()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return QStringLiteral("offscreen");
        }
        qputenv("DISPLAY", QByteArray::fromStdString(server.Display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
        return QStringLiteral("xcb (Xvfb %1)").arg(QString::fromStdString(server.Display()));
    }();
    return name;
}

inline QApplication& ScreenshotApp() {
    static int argc = 1;
    static char name[] = "orvena_ui_screenshots";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        const QString platform = PlatformName();
        auto* created = new QApplication(argc, argv);
        QDir().mkpath(QStringLiteral(ORVENA_SCREENSHOT_DIR));
        QFile note(QStringLiteral(ORVENA_SCREENSHOT_DIR "/platform.txt"));
        if (note.open(QIODevice::WriteOnly))
            note.write(platform.toUtf8() + "\n");
        std::printf("screenshots drawn by %s\n", qPrintable(platform));
        return created;
    }();
    return *app;
}

} // namespace orvena::test
