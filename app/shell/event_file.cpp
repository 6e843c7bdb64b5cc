#include "app/shell/event_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvena {
namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// O_EXCL refuses every name that exists, symbolic links included (they are
// not followed), so a link laid out in the shared folder cannot redirect the
// write; O_NOFOLLOW says the same once more for the reader of this code.
int CreateExclusively(const std::string& path) {
    for (;;) {
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

} // namespace

std::string TemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return WithSlash(tmpdir && *tmpdir ? std::string(tmpdir) : std::string("/tmp"));
}

std::string EventFileName(int counter) {
    std::string name(kEventFileBase);
    if (counter >= 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(counter));
        name += digits;
    }
    return name + ".txt";
}

std::string EventFileContent(std::string_view versionText, std::string_view osDescription,
                             const std::vector<std::string>& utf8Lines) {
    std::string content = "QNT Orvena ";
    content += versionText;
    content += '\n';
    content += osDescription;
    content += '\n';
    for (const std::string& line : utf8Lines) {
        content += line;
        content += '\n';
    }
    return content;
}

std::optional<std::string> WriteEventFile(const std::string& folder, std::string_view versionText,
                                          std::string_view osDescription,
                                          const std::vector<std::string>& utf8Lines) {
    const std::string prefix = WithSlash(folder);
    for (int counter = -1; counter <= kEventFileLastCounter; ++counter) {
        const std::string path = prefix + EventFileName(counter);
        const int fd = CreateExclusively(path);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        // The mode given to open is cut by the umask; this makes it exact.
        bool written = ::fchmod(fd, 0600) == 0 &&
                       WriteAll(fd, EventFileContent(versionText, osDescription, utf8Lines));
        written = ::close(fd) == 0 && written;
        if (!written) {
            ::unlink(path.c_str());
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

} // namespace orvena
