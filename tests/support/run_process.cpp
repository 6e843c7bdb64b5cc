/*
 * Runs a program as a child process with its three standard streams on pipes, writes the input to
 * it, collects its output and error text, and returns its exit status. Pipe creates each pair
 * close-on-exec, so only the duplicated ends survive execv. RunProcess then polls output, error
 * and the input end together, so neither side can stall on a full pipe.
 */
#include "support/run_process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace orvena::test {
namespace {

void Pipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
}

} // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input) {
    int in[2], out[2], err[2];
    Pipe(in);
    Pipe(out);
    Pipe(err);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The dup2 copies do not carry close-on-exec, so descriptors 0 to 2 stay open across execv
        // while the original pipe ends close.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // argv[0] is taken as the path with no PATH search; if execv returns, the child exits with
        // 127.
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    ProcessResult result;
    std::size_t written = 0;
    // With no input, the write end closes at once so the child reads end of file straight away.
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    } else {
        // Non-blocking writes mean a large input never blocks while the child waits for its output
        // to be read.
        fcntl(in[1], F_SETFL, O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buffer[65536];
    while (outOpen || errOpen) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        // Once the input end is closed it is left out of the poll set.
        const nfds_t count = in[1] >= 0 ? 3 : 2;
        if (poll(fds, count, -1) < 0 && errno != EINTR)
            break;
        auto drain = [&](int index, int fd, std::string& to, bool& open) {
            // A hang-up also triggers a read; a read that returns 0 or fails marks that stream
            // closed and ends its draining.
            if (open && (fds[index].revents & (POLLIN | POLLHUP))) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n > 0)
                    to.append(buffer, static_cast<std::size_t>(n));
                else
                    open = false;
            }
        };
        drain(0, out[0], result.out, outOpen);
        drain(1, err[0], result.err, errOpen);
        if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // A failed write, for example after the child closed its input, stops the feeding just
            // as a complete write does.
            if (n < 0 || written == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
    }
    if (in[1] >= 0)
        close(in[1]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gives 128 plus the signal number, for example 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace orvena::test
