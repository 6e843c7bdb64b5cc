// The writing half of the export folder unit: new record files appear
// whole under a name no file holds, and deletion.
#include "records/export_folder_fs.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvena {

namespace {

std::string TemporaryName() {
    static std::atomic<std::uint64_t> sequence{0};
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[80];
    std::snprintf(text, sizeof text, ".orvena-%ld-%llu-%llx.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(sequence.fetch_add(1)),
                  static_cast<unsigned long long>(ticks & 0xFFFFFFFFu));
    return text;
}

bool WriteAll(int fd, ByteView bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

bool TExportFolderFiles::WritePending(ByteView bytes) {
    DiscardPending();
    if (dirFd_ < 0)
        return false;
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = TemporaryName();
        fd = Checked(FsStep::CreateTemp, [&] {
            return ::openat(dirFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    pendingName_ = name;
    bool ok = true;
    if (Checked(FsStep::WriteTemp, [&] { return WriteAll(fd, bytes) ? 0 : -1; }) != 0) {
        error_ = errno;
        ok = false;
    }
    if (ok && Checked(FsStep::SyncTemp, [&] { return ::fsync(fd); }) != 0) {
        error_ = errno;
        ok = false;
    }
    // Network file systems may report a failed write only when closing.
    if (::close(fd) != 0 && ok) {
        error_ = errno;
        ok = false;
    }
    if (!ok)
        DiscardPending();
    return ok;
}

PublishStatus TExportFolderFiles::Publish(std::string_view diskName) {
    if (pendingName_.empty())
        return PublishStatus::Failed;
    const std::string name(diskName);
    // The final name appears at once with the whole content, and only when
    // no file holds it yet.
    if (Checked(FsStep::Rename, [&] {
            return ::renameat2(dirFd_, pendingName_.c_str(), dirFd_, name.c_str(),
                               RENAME_NOREPLACE);
        }) == 0) {
        pendingName_.clear();
        SyncFolder();
        return PublishStatus::Published;
    }
    const int error = errno;
    if (error == EEXIST)
        return PublishStatus::NameTaken;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP && error != EOPNOTSUPP) {
        error_ = error;
        return PublishStatus::Failed;
    }
    // The file system cannot rename without replacing: a hard link gives
    // the same guarantee.
    PublishStatus status = PublishStatus::Failed;
    if (PublishByLink(name, status))
        return status;
    return PublishByPlaceholder(name);
}

bool TExportFolderFiles::PublishByLink(std::string_view diskName, PublishStatus& status) {
    const std::string name(diskName);
    if (Checked(FsStep::Link, [&] {
            return ::linkat(dirFd_, pendingName_.c_str(), dirFd_, name.c_str(), 0);
        }) == 0) {
        ::unlinkat(dirFd_, pendingName_.c_str(), 0);
        pendingName_.clear();
        SyncFolder();
        status = PublishStatus::Published;
        return true;
    }
    const int error = errno;
    if (error == EEXIST) {
        status = PublishStatus::NameTaken;
        return true;
    }
    if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
        error == EMLINK)
        return false; // no hard links here either
    error_ = error;
    status = PublishStatus::Failed;
    return true;
}

PublishStatus TExportFolderFiles::PublishByPlaceholder(std::string_view diskName) {
    // Last resort: claim the name with an empty file (which the size rule
    // ignores), then rename over that claim, which is ours alone.
    const std::string name(diskName);
    const int fd = ::openat(dirFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return PublishStatus::NameTaken;
        error_ = errno;
        return PublishStatus::Failed;
    }
    ::close(fd);
    if (::renameat(dirFd_, pendingName_.c_str(), dirFd_, name.c_str()) != 0) {
        error_ = errno;
        ::unlinkat(dirFd_, name.c_str(), 0);
        return PublishStatus::Failed;
    }
    pendingName_.clear();
    SyncFolder();
    return PublishStatus::Published;
}

void TExportFolderFiles::DiscardPending() {
    if (pendingName_.empty())
        return;
    if (dirFd_ >= 0)
        ::unlinkat(dirFd_, pendingName_.c_str(), 0);
    pendingName_.clear();
}

void TExportFolderFiles::SyncFolder() {
    // Makes the new name itself durable; some file systems cannot, which
    // costs durability only, never the file.
    ::fsync(dirFd_);
}

DeleteStatus TExportFolderFiles::Delete(std::string_view diskName) {
    if (dirFd_ < 0)
        return DeleteStatus::Failed;
    const std::string name(diskName);
    if (Checked(FsStep::Delete, [&] { return ::unlinkat(dirFd_, name.c_str(), 0); }) == 0)
        return DeleteStatus::Deleted;
    error_ = errno;
    struct stat info {};
    if (::fstatat(dirFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return DeleteStatus::Absent;
    return DeleteStatus::Failed;
}

} // namespace orvena
