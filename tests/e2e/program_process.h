#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace orvena::test {

// A user's private folders for one run of the program: home, documents,
// configuration and runtime folder, all under one temporary folder.
class ProgramHome {
public:
    explicit ProgramHome(const std::string& name);
    ~ProgramHome();

    std::string root;
    std::string exportFolder; // the documents folder's "Orvena_Data/"
    std::string configHome;
    std::string runtimeDir;
    std::map<std::string, std::string> Environment(const std::string& locale) const;
};

// The real program (offscreen) or a second start of it, with its standard
// output read line by line.
class ProgramProcess {
public:
    ProgramProcess(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Waits for a line that contains `part`; the event lines' time of day is
    // cut off ("hh:nn:ss - "). Counts from `from`.
    bool WaitForLine(const std::string& part, std::chrono::milliseconds limit,
                     std::size_t from = 0);
    std::vector<std::string> Lines();
    void Signal(int signal);
    // The exit code, or -1 when the process did not end in time.
    int WaitForExit(std::chrono::milliseconds limit);
    bool Running();

private:
    void ReadOutput(int fd);

    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::mutex mutex_;
    std::condition_variable newLine_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

} // namespace orvena::test
