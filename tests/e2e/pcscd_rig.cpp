/*
 * Helpers for end-to-end tests against the rig's smart-card service. CardSim forks and execs the
 * card simulator, and later sends it SIGTERM and reaps it. RigReaders and RigCommand run helper
 * programs and judge them by their exit code. WaitUntilRigReadersEmpty polls the service through
 * the raw PC/SC functions, and RigIsShared looks for a marker in the build folder. Withdraw and
 * Wait both set the stored pid to -1, so later calls and the destructor do nothing.
 */
#include "e2e/pcscd_rig.h"

#include "support/run_process.h"
#include "terminal/pcsc_raw.h"

#include <cerrno>
#include <chrono>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvena::test {

CardSim::CardSim(std::vector<std::string> arguments) {
    // The simulator path becomes argv[0], so execv gets it both as the file to run and as the
    // program name.
    arguments.insert(arguments.begin(), ORVENA_CARDSIM_PATH);
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // This line runs only if execv failed; _exit skips the destructors and exit handlers the
        // child copied from the parent.
        _exit(127);
    }
}

CardSim::~CardSim() {
    Withdraw();
}

void CardSim::Withdraw() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    Wait();
}

int CardSim::Wait() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    // Blocks until the simulator ends, and retries a wait that a signal interrupted.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> RigReaders() {
    const ProcessResult result = RunProcess({ORVENA_TOOL_PATH, "readers"});
    std::vector<std::string> names;
    if (result.exitCode != 0)
        return names;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    return names;
}

bool WaitUntilRigReadersEmpty(int timeoutMs) {
    TPCSCRaw pcsc;
    SCARDCONTEXT context = 0;
    if (pcsc.Load() != 0 ||
        pcsc.SCardEstablishContext(pcsc::kScopeSystem, nullptr, nullptr, &context) != 0)
        return false;
    SCARD_READERSTATE states[2] = {};
    states[0].szReader = kReader0.c_str();
    states[1].szReader = kReader1.c_str();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool empty = false;
    while (!empty && std::chrono::steady_clock::now() < deadline) {
        // Each round waits at most 200 ms. Copying dwEventState into dwCurrentState makes the next
        // call wait for a further change instead of returning at once.
        pcsc.SCardGetStatusChange(context, 200, states, 2);
        empty = true;
        for (auto& state : states) {
            empty = empty && (state.dwEventState & SCARD_STATE_EMPTY) != 0;
            state.dwCurrentState = state.dwEventState;
        }
    }
    pcsc.SCardReleaseContext(context);
    return empty;
}

bool RigCommand(const std::string& action) {
    return RunProcess({"/bin/bash", ORVENA_RIG_SCRIPT, action, ORVENA_BUILD_DIR}).exitCode == 0;
}

bool RigIsShared() {
    struct stat info {};
    return stat((std::string(ORVENA_BUILD_DIR) + "/pcscd-rig/shared").c_str(), &info) == 0;
}

} // namespace orvena::test
