// The local socket between a second start and the running instance, in one
// process: the server's signals come from a real event loop.

#include "app/startup/autostart.h"
#include "app/startup/instance_client.h"
#include "app/startup/instance_server.h"
#include "app/startup/start_actions.h"
#include "app/startup_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orvena {
namespace {

using startup_test::ScopedEnvironment;
using startup_test::ScratchFolder;

// What the server said, in order: "show W L" or "quit".
struct Received {
    std::vector<std::string> lines;
    void Watch(TInstanceServer& server) {
        QObject::connect(&server, &TInstanceServer::showInstanceRequested, [this](int w, int l) {
            lines.push_back("show " + std::to_string(w) + " " + std::to_string(l));
        });
        QObject::connect(&server, &TInstanceServer::quitInstanceRequested,
                         [this] { lines.push_back("quit"); });
    }
};

// Runs the event loop until `done` holds or `ms` have passed.
template <class Condition>
bool SpinUntil(Condition done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void SpinFor(int ms) {
    SpinUntil([] { return false; }, ms);
}

// ctest runs every test in a process of its own, so each one makes sure.
void EnsureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "instance_socket_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

class InstanceSocketTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override {
        ASSERT_TRUE(server_.Listen(name_, false)) << server_.ErrorText().toStdString();
        received_.Watch(server_);
    }

    // A raw client that writes `bytes` and keeps the connection open.
    std::unique_ptr<QLocalSocket> RawClient(const QByteArray& bytes) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(name_);
        EXPECT_TRUE(socket->waitForConnected(1000));
        if (!bytes.isEmpty()) {
            socket->write(bytes);
            socket->waitForBytesWritten(1000);
        }
        return socket;
    }

    ScratchFolder scratch_;
    const QString name_ = QFile::decodeName((scratch_ / "server").c_str());
    TInstanceServer server_;
    Received received_;
};

TEST_F(InstanceSocketTest, TheThreeMessagesArrive) {
    EXPECT_TRUE(SendInstanceMessage(name_, ShowInstanceMessage(true)));
    ASSERT_TRUE(SpinUntil([&] { return received_.lines.size() == 1; }));
    EXPECT_TRUE(SendInstanceMessage(name_, ShowInstanceMessage(false)));
    ASSERT_TRUE(SpinUntil([&] { return received_.lines.size() == 2; }));
    EXPECT_TRUE(SendInstanceMessage(name_, QuitInstanceMessage()));
    ASSERT_TRUE(SpinUntil([&] { return received_.lines.size() == 3; }));
    EXPECT_EQ(received_.lines, (std::vector<std::string>{"show 0 1", "show 0 0", "quit"}));
}

TEST_F(InstanceSocketTest, SocketIsForThisUserOnly) {
    struct stat info {};
    ASSERT_EQ(::stat((scratch_ / "server").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(InstanceSocketTest, ASecondServerDoesNotTakeTheName) {
    TInstanceServer intruder;
    EXPECT_FALSE(intruder.Listen(name_, false));
    EXPECT_TRUE(SendInstanceMessage(name_, QuitInstanceMessage()));
    ASSERT_TRUE(SpinUntil([&] { return received_.lines.size() == 1; }));
}

TEST_F(InstanceSocketTest, GarbageAndOversizeLinesAreDropped) {
    // Long enough that only judging the bytes can end these connections.
    server_.SetReadTimeout(60000);
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const QByteArray& bytes :
         {QByteArray("hello\n"), QByteArray("show 0 2\n"), QByteArray("QUIT\n"),
          QByteArray("quit\r\n"), QByteArray(4096, 'q'),
          QByteArray("show 0 1") + QByteArray(100, ' ')})
        clients.push_back(RawClient(bytes));
    // Each of them is disconnected by the server as soon as it is judged.
    ASSERT_TRUE(SpinUntil([&] {
        for (const auto& client : clients) {
            if (client->state() != QLocalSocket::UnconnectedState)
                return false;
        }
        return true;
    }));

    // A line without "\n" counts when the client ends the connection...
    auto last = RawClient("quit");
    last->disconnectFromServer();
    ASSERT_TRUE(SpinUntil([&] { return !received_.lines.empty(); }));
    SpinFor(100);
    EXPECT_EQ(received_.lines, std::vector<std::string>{"quit"});

    // ...and the server still serves after all that.
    EXPECT_TRUE(SendInstanceMessage(name_, ShowInstanceMessage(true)));
    ASSERT_TRUE(SpinUntil([&] { return received_.lines.size() == 2; }));
}

TEST_F(InstanceSocketTest, SlowClientsDoNotHoldUpTheOthers) {
    server_.SetReadTimeout(1500);
    auto silent = RawClient({});
    auto partial = RawClient("sho");

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(SendInstanceMessage(name_, ShowInstanceMessage(false)));
    ASSERT_TRUE(SpinUntil([&] { return received_.lines.size() == 1; }));
    EXPECT_LT(clock.elapsed(), 1000);

    ASSERT_TRUE(SpinUntil([&] {
        return silent->state() == QLocalSocket::UnconnectedState &&
               partial->state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(received_.lines, std::vector<std::string>{"show 0 0"});
}

TEST_F(InstanceSocketTest, OtherUsersAreNotListenedTo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    const std::string path = scratch_ / "server";
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);

    // Only system calls in the child: it was forked from a process with
    // Qt in it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 ||
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(3);
        const bool written = ::write(fd, "quit\n", 5) == 5;
        ::close(fd);
        ::_exit(written ? 0 : 4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0); // it got through to the server

    SpinFor(300);
    EXPECT_TRUE(received_.lines.empty());
}

TEST(InstanceClientTest, NoServerMeansNothingIsDelivered) {
    ScratchFolder scratch;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SendInstanceMessage(QFile::decodeName((scratch / "none").c_str()),
                                     ShowInstanceMessage(true)));

    // A socket file left by a crashed instance: nobody listens there.
    const std::string stale = scratch / "stale";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    stale.copy(address.sun_path, stale.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    const QString staleName = QFile::decodeName(stale.c_str());
    EXPECT_FALSE(SendInstanceMessage(staleName, QuitInstanceMessage()));
    EXPECT_LT(clock.elapsed(), 500);

    // Only the lock holder clears it away and listens there.
    EnsureApplication();
    TInstanceServer server;
    EXPECT_FALSE(server.Listen(staleName, false));
    ASSERT_TRUE(server.Listen(staleName, true)) << server.ErrorText().toStdString();
    Received received;
    received.Watch(server);
    EXPECT_TRUE(SendInstanceMessage(staleName, QuitInstanceMessage()));
    ASSERT_TRUE(SpinUntil([&] { return received.lines.size() == 1; }));
}

// A second start with "/Uninstall": the running instance is told to quit and
// the autostart entry goes, also when nobody answers.
TEST(StartActionsTest, SecondStartWithUninstall) {
    EnsureApplication();
    ScratchFolder scratch;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", scratch.Path().c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", scratch.Path().c_str());
    startup_test::fs::create_directories(scratch.Path() / "autostart");
    const std::vector<std::string> arguments = {"/Uninstall"};
    const TStartDecision decision = DecideStart(arguments, true);

    startup_test::WriteText(AutostartEntryPath(), "[Desktop Entry]\n");
    CarryOutStartDecision(decision); // no instance listens
    EXPECT_FALSE(AutostartExists());

    startup_test::WriteText(AutostartEntryPath(), "[Desktop Entry]\n");
    TInstanceServer server;
    ASSERT_TRUE(server.Listen(true));
    Received received;
    received.Watch(server);
    CarryOutStartDecision(decision);
    EXPECT_FALSE(AutostartExists());
    ASSERT_TRUE(SpinUntil([&] { return received.lines.size() == 1; }));
    EXPECT_EQ(received.lines.front(), "quit");
}

} // namespace
} // namespace orvena
