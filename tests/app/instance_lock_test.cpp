// The instance lock between processes: who wins, when it is free again, and
// what a planted file in a shared folder can and cannot do.

#include "app/startup/instance_lock.h"
#include "app/startup_fixture.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvena {
namespace {

using startup_test::ScratchFolder;
using startup_test::WriteText;

class InstanceLockTest : public ::testing::Test {
protected:
    ScratchFolder scratch_;
    const std::string path_ = scratch_ / "instance.lock";
};

// A child process that takes the lock, says whether it got it through a
// pipe and then waits to be killed.
class LockingChild {
public:
    explicit LockingChild(const std::string& path) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            TInstanceLock lock;
            const char result = lock.Acquire(path) == InstanceLockResult::Acquired ? 'A' : 'F';
            (void)!::write(fds[1], &result, 1);
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        if (pid_ > 0 && ::read(fds[0], &result_, 1) != 1)
            result_ = '?';
        ::close(fds[0]);
    }
    ~LockingChild() { Kill(); }
    LockingChild(const LockingChild&) = delete;
    LockingChild& operator=(const LockingChild&) = delete;

    bool Acquired() const { return result_ == 'A'; }
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    char result_ = '?';
};

TEST_F(InstanceLockTest, FirstHolderWinsUntilItCloses) {
    TInstanceLock first;
    ASSERT_EQ(first.Acquire(path_), InstanceLockResult::Acquired);
    EXPECT_TRUE(first.Held());

    TInstanceLock second;
    EXPECT_EQ(second.Acquire(path_), InstanceLockResult::AlreadyExists);
    EXPECT_FALSE(second.Held());

    first.Release();
    EXPECT_EQ(second.Acquire(path_), InstanceLockResult::Acquired);

    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(InstanceLockTest, AnotherProcessHoldsItUntilItIsKilled) {
    LockingChild child(path_);
    ASSERT_TRUE(child.Acquired());

    TInstanceLock lock;
    EXPECT_EQ(lock.Acquire(path_), InstanceLockResult::AlreadyExists);

    // A crash leaves no stale lock: the kernel drops it with the process.
    child.Kill();
    EXPECT_EQ(lock.Acquire(path_), InstanceLockResult::Acquired);

    LockingChild late(path_);
    EXPECT_FALSE(late.Acquired());
}

TEST_F(InstanceLockTest, ProgramsStartedByTheHolderDoNotKeepIt) {
    TInstanceLock lock;
    ASSERT_EQ(lock.Acquire(path_), InstanceLockResult::Acquired);

    // Like a browser opened from the program, which outlives it.
    pid_t helper = -1;
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(::posix_spawn(&helper, sleepPath, nullptr, nullptr, argv, environ), 0);

    lock.Release();
    TInstanceLock next;
    EXPECT_EQ(next.Acquire(path_), InstanceLockResult::Acquired);

    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
}

TEST_F(InstanceLockTest, SymbolicLinksAreRefused) {
    const std::string victim = scratch_ / "victim";
    WriteText(victim, "keep");
    ASSERT_EQ(::symlink(victim.c_str(), path_.c_str()), 0);

    TInstanceLock lock;
    EXPECT_EQ(lock.Acquire(path_), InstanceLockResult::Failed);
    EXPECT_EQ(lock.Error(), ELOOP);

    // A dangling link must not create the file it points to either.
    const std::string dangling = scratch_ / "dangling.lock";
    const std::string target = scratch_ / "created-through-link";
    ASSERT_EQ(::symlink(target.c_str(), dangling.c_str()), 0);
    EXPECT_EQ(lock.Acquire(dangling), InstanceLockResult::Failed);
    EXPECT_FALSE(startup_test::fs::exists(target));

    // The victim can still be locked by its own name: nothing holds it.
    TInstanceLock other;
    EXPECT_EQ(other.Acquire(victim), InstanceLockResult::Acquired);
}

TEST_F(InstanceLockTest, PlantedFilesAreRefused) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    TInstanceLock lock;
    EXPECT_EQ(lock.Acquire(path_), InstanceLockResult::Failed); // and does not hang

    // Another user's file in a shared folder: holding it would keep us from
    // starting, so it does not count as "already exists".
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const std::string foreign = scratch_ / "foreign.lock";
    WriteText(foreign, "");
    ASSERT_EQ(::chmod(foreign.c_str(), 0666), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_EQ(lock.Acquire(foreign), InstanceLockResult::Failed);
}

} // namespace
} // namespace orvena
