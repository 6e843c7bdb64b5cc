/*
 * ProgramHome builds a throwaway user folder under the system temp directory, together with the
 * environment that points the program at it. ProgramProcess forks the program with that
 * environment and sends its standard output through a pipe to a reader thread. The reader thread
 * appends lines under the mutex and notifies waiters, while WaitForLine and Lines read them under
 * the same mutex. Running stores the exit code once the child is reaped, and after that it and
 * WaitForExit no longer call waitpid.
 */
#include "e2e/program_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace orvena::test {

namespace fs = std::filesystem;

ProgramHome::ProgramHome(const std::string& name) {
    // The process id in the name keeps parallel test runs apart. remove_all clears leftovers from
    // an earlier run with the same id and name.
    root = (fs::temp_directory_path() / ("orvena-e2e-" + std::to_string(getpid()) + "-" + name))
               .string();
    fs::remove_all(root);
    fs::create_directories(root + "/Documents");
    configHome = root + "/config";
    runtimeDir = root + "/runtime";
    fs::create_directories(configHome);
    fs::create_directories(runtimeDir);
    // The runtime folder is made owner-only, as the XDG base directory rules expect of
    // XDG_RUNTIME_DIR.
    fs::permissions(runtimeDir, fs::perms::owner_all, fs::perm_options::replace);
    exportFolder = root + "/Documents/Orvena_Data/";
}

ProgramHome::~ProgramHome() {
    fs::remove_all(root);
}

std::map<std::string, std::string> ProgramHome::Environment(const std::string& locale) const {
    return {{"HOME", root},
            {"XDG_CONFIG_HOME", configHome},
            {"XDG_RUNTIME_DIR", runtimeDir},
            {"XDG_DOCUMENTS_DIR", root + "/Documents"},
            {"LC_ALL", locale},
            {"QT_QPA_PLATFORM", "offscreen"}};
}

ProgramProcess::ProgramProcess(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment) {
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd program. The copy dup2 makes on descriptor
    // 1 lacks the flag, so the program keeps only its stdout.
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 2);
        for (const auto& [key, value] : environment)
            setenv(key.c_str(), value.c_str(), 1);
        // Removing these leaves LC_ALL from the given environment as the only source of the
        // language.
        unsetenv("LANG");
        unsetenv("LC_MESSAGES");
        std::vector<std::string> all = arguments;
        all.insert(all.begin(), ORVENA_PROGRAM_PATH);
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must close its write end, or the reader thread would never see end-of-file after
    // the child exits.
    close(out[1]);
    reader_ = std::thread([this, fd = out[0]] { ReadOutput(fd); });
}

ProgramProcess::~ProgramProcess() {
    if (Running()) {
        Signal(SIGTERM);
        if (WaitForExit(std::chrono::milliseconds(5000)) < 0) {
            kill(pid_, SIGKILL);
            WaitForExit(std::chrono::milliseconds(5000));
        }
    }
    if (reader_.joinable())
        reader_.join();
}

void ProgramProcess::ReadOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // For "12:34:56 - eGK found in X" the check finds ':' at 2 and 5 and " - " at 8, and
            // erasing 11 characters leaves "eGK found in X".
            if (line.size() > 11 && line[2] == ':' && line[5] == ':' &&
                line.compare(8, 3, " - ") == 0)
                line.erase(0, 11);
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
            newLine_.notify_all();
        }
    }
    close(fd);
}

bool ProgramProcess::WaitForLine(const std::string& part, std::chrono::milliseconds limit,
                                 std::size_t from) {
    std::unique_lock lock(mutex_);
    // The predicate rescans from `from` on every wakeup, so a matching line that arrived before
    // the call also counts.
    return newLine_.wait_for(lock, limit, [&] {
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].find(part) != std::string::npos)
                return true;
        return false;
    });
}

std::vector<std::string> ProgramProcess::Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

void ProgramProcess::Signal(int signal) {
    if (pid_ > 0)
        kill(pid_, signal);
}

bool ProgramProcess::Running() {
    if (pid_ <= 0 || exitCode_ >= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        // A death by signal is reported as 128 plus the signal number, as shells do; SIGTERM gives
        // 143.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int ProgramProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running()) {
        // Polls every 20 ms; -1 means the process was still running at the deadline.
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitCode_;
}

} // namespace orvena::test
