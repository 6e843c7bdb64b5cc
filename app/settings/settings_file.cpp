/*
 * Reads a settings file whole, within type and size limits, and replaces one by writing a hidden
 * temporary sibling, flushing it and renaming it over the target. ReadSettingsFile opens without
 * blocking and checks that the descriptor names a regular file no larger than
 * kLargestSettingsFile. It then reads to end of file and otherwise reports Missing or Unreadable.
 * ReplaceFileAtomically first follows any link chain with ResolveLinkChain so the link survives,
 * creates the folder if needed, then works relative to one folder descriptor through temporary
 * creation, FillTemporary, rename and a folder sync. An optional hook is asked before each step
 * and makes that step fail with the errno value it returns.
 */
#include "app/settings/settings_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvena {

namespace {

// Linux gives up after 40 links as well.
constexpr int kMaxLinkHops = 40;

// The errno value an injected fault gives, or 0.
int Fault(const SettingsFaultHook* faults, SettingsFsStep step) {
    // A null pointer and an empty std::function both mean nothing is injected.
    if (faults == nullptr || !*faults)
        return 0;
    return (*faults)(step);
}

// "a/b/c" gives "a/b", "name" gives "." and "/name" gives "/".
std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Recursion climbs to the first existing ancestor before creating anything, and stops where
// ParentFolder returns its input, as for "/" and ".".
bool CreateFolders(const std::string& folder) {
    if (IsFolder(folder))
        return true;
    const std::string parent = ParentFolder(folder);
    if (parent != folder && !CreateFolders(parent))
        return false;
    // EEXIST is accepted because the folder may appear between the check and mkdir; the final
    // IsFolder still rejects a non-folder of that name.
    return (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && IsFolder(folder);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked, so the view advances past what was written; a
        // signal interruption just retries.
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Writes, flushes and closes the temporary file; false on any failure.
bool FillTemporary(int fd, std::string_view content, const struct stat* old,
                   const SettingsFaultHook* faults) {
    bool ok = true;
    if (old != nullptr) {
        // Keeps a store that root rewrites owned by its user; for anyone
        // else this fails harmlessly and the new file stays theirs.
        [[maybe_unused]] const int owned = ::fchown(fd, old->st_uid, old->st_gid);
        // The 07777 mask keeps permission, setuid, setgid and sticky bits and drops the file type;
        // a failing fchmod fails the whole replace.
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    // The short-circuit means an injected failure skips the write itself, and any earlier failure
    // skips both write and sync.
    ok = ok && Fault(faults, SettingsFsStep::WriteTemp) == 0 && WriteAll(fd, content);
    ok = ok && Fault(faults, SettingsFsStep::SyncTemp) == 0 && ::fsync(fd) == 0;
    // Network file systems may report a failed write only when closing.
    return ::close(fd) == 0 && ok;
}

} // namespace

TSettingsFileRead ReadSettingsFile(const std::string& path, const SettingsFaultHook* faults) {
    TSettingsFileRead result;
    if (path.empty())
        return result;
    // An injected ENOENT reads as Missing and any other value as Unreadable, the same mapping as
    // for real open errors below.
    if (const int error = Fault(faults, SettingsFsStep::Read); error != 0) {
        result.status =
            error == ENOENT ? SettingsFileStatus::Missing : SettingsFileStatus::Unreadable;
        return result;
    }
    // Non-blocking, so that a FIFO put in the store's place cannot hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR also counts as missing: a path component that is a plain file means no store can
        // exist there.
        result.status = errno == ENOENT || errno == ENOTDIR ? SettingsFileStatus::Missing
                                                            : SettingsFileStatus::Unreadable;
        return result;
    }
    // From here on the file exists, so every failure leaves Unreadable.
    result.status = SettingsFileStatus::Unreadable;
    struct stat info {};
    // fstat on the open descriptor checks the very file that is read, whatever the name points to
    // afterwards.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) <= kLargestSettingsFile) {
        std::string content;
        char chunk[8192];
        bool ok = true;
        // Reading may overshoot the limit by up to one chunk, which catches a file that grew after
        // fstat; such content is rejected below.
        while (content.size() <= kLargestSettingsFile) {
            const ssize_t count = ::read(fd, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR)
                continue;
            // Zero is end of file and a success; a negative count other than EINTR is a read
            // error.
            if (count <= 0) {
                ok = count == 0;
                break;
            }
            content.append(chunk, static_cast<std::size_t>(count));
        }
        if (ok && content.size() <= kLargestSettingsFile) {
            result.status = SettingsFileStatus::Read;
            result.content = std::move(content);
        }
    }
    ::close(fd);
    return result;
}

// Each hop lstats the current name; a name that is not a link, or does not exist, is returned, so
// a dangling link yields its target path. Trace: 40 links in a row resolve, 41 exhaust the loop
// and give empty.
std::string ResolveLinkChain(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        // The 256 extra bytes are slack; a result filling the buffer means the link changed in
        // between, so it is rejected rather than truncated.
        std::vector<char> target(static_cast<std::size_t>(info.st_size) + 256);
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return {};
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative target is taken from the link's own folder: link "/c/s.reg" to "x/y.reg"
        // gives "/c/x/y.reg".
        current = next.front() == '/' ? next : ParentFolder(current) + "/" + next;
    }
    return {};
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           const SettingsFaultHook* faults) {
    const std::string target = path.empty() ? std::string() : ResolveLinkChain(path);
    if (target.empty())
        return false;
    const std::string folder = ParentFolder(target);
    const std::string name = BaseName(target);
    if (Fault(faults, SettingsFsStep::CreateFolder) != 0 || !CreateFolders(folder))
        return false;
    // The later *at calls all use this descriptor, so they address the same folder even if its
    // path is swapped meanwhile.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;

    struct stat old {};
    // AT_SYMLINK_NOFOLLOW checks the resolved name itself; if it became a link since, S_ISREG
    // fails and it is left alone.
    const bool replacing = ::fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // An existing name must be a regular file writable with the effective ids; a missing one may
    // be created only when fstatat failed with ENOENT.
    bool ok = replacing
                  ? S_ISREG(old.st_mode) && ::faccessat(dirFd, name.c_str(), W_OK, AT_EACCESS) == 0
                  : errno == ENOENT;

    // mkstemp makes a new store private (0600); a replaced one keeps its mode.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    int fd = -1;
    if (ok && Fault(faults, SettingsFsStep::CreateTemp) == 0)
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    ok = ok && fd >= 0;
    // The temporary lies in the folder, so its base name under dirFd names the same file.
    const std::string temporaryName = BaseName(temporary);
    // FillTemporary closes fd on every path; below, fd >= 0 only marks that a temporary exists and
    // must be removed on failure.
    ok = ok && FillTemporary(fd, content, replacing ? &old : nullptr, faults);
    // renameat swaps the name in one step, so a reader opens either the old or the new content.
    ok = ok && Fault(faults, SettingsFsStep::Rename) == 0 &&
         ::renameat(dirFd, temporaryName.c_str(), dirFd, name.c_str()) == 0;
    if (ok) {
        // Makes the new name durable; a file system that cannot costs
        // durability only, never the file.
        ::fsync(dirFd);
    } else if (fd >= 0) {
        ::unlinkat(dirFd, temporaryName.c_str(), 0);
    }
    ::close(dirFd);
    return ok;
}

} // namespace orvena
