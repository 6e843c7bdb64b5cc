/*
 * Provides the Linux side of the export folder. Free helpers test whether a folder exists, create
 * it, and detect network file systems. TExportFolderFiles keeps one directory descriptor opened by
 * Open, and List and Read reach files by name relative to it with openat and fstatat. Until Open
 * succeeds, List returns false and Read returns Unreadable. Failures store errno in error_, and an
 * installed fault hook can make a step fail with a chosen errno before its system call.
 */
#include "records/export_folder_fs.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace orvena {

// stat follows links, so a link to a directory counts as a folder. An empty path gives false
// without any system call.
bool FolderExists(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Errors from create_directories are ignored and success is judged by existence afterwards. A
// folder that was already there, or that someone else created meanwhile, therefore counts as true.
bool CreateFolderWithParents(const std::string& folder) {
    if (folder.empty())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return FolderExists(folder);
}

bool IsNetworkFileSystem(const std::string& folder) {
    struct statfs info {};
    // When statfs fails the folder is treated as local.
    if (::statfs(folder.c_str(), &info) != 0)
        return false;
    switch (static_cast<std::uint32_t>(info.f_type)) {
    case 0x6969u:     // NFS
    case 0x517Bu:     // SMB
    case 0xFF534D42u: // CIFS
    case 0xFE534D42u: // SMB2
    case 0x65735546u: // FUSE (sshfs and the like)
    case 0x01021997u: // 9P (shares of virtual machines)
    case 0x5346414Fu: // AFS
    case 0x00C36400u: // Ceph
    case 0x564Cu:     // NCP
        return true;
    default:
        return false;
    }
}

TExportFolderFiles::~TExportFolderFiles() {
    // Any unpublished pending file is removed while the descriptor is still open.
    DiscardPending();
    if (dirFd_ >= 0)
        ::close(dirFd_);
}

// With no hook, an empty hook, or a hook returning 0, the step proceeds. A nonzero result is kept
// in error_, so Error() reports it like a real errno.
bool TExportFolderFiles::Fault(FsStep step) {
    if (faults_ == nullptr || !*faults_)
        return false;
    const int error = (*faults_)(step);
    if (error == 0)
        return false;
    error_ = error;
    return true;
}

// Any earlier descriptor is closed first, so a failed Open leaves the object closed. O_DIRECTORY
// makes the open fail for anything but a directory.
bool TExportFolderFiles::Open(const std::string& folder) {
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    if (folder.empty()) {
        error_ = ENOENT;
        return false;
    }
    if (Fault(FsStep::OpenFolder))
        return false;
    dirFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0)
        error_ = errno;
    return dirFd_ >= 0;
}

namespace {

bool IsDotOrDotDot(const char* name) {
    // name[2] is read only after name[1] is known to be '.', so a one-character name never has its
    // terminator passed.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryType TypeOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return EntryType::RegularFile;
    if (S_ISDIR(mode))
        return EntryType::Directory;
    return EntryType::Other;
}

std::int64_t Nanoseconds(const timespec& time) {
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

bool TExportFolderFiles::List(std::vector<TFolderEntry>& entries, bool sizes,
                              const std::atomic<bool>* stop) {
    entries.clear();
    if (dirFd_ < 0)
        return false;
    // A descriptor of its own: the directory stream moves its offset.
    const int listFd = ::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        error_ = errno;
        return false;
    }
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        error_ = errno;
        ::close(listFd);
        return false;
    }
    bool complete = true;
    std::size_t seen = 0;
    while (true) {
        // The stop flag is read only on every 256th entry, when the low eight bits of the counter
        // are zero. A stopped listing keeps its partial entries and returns false.
        if (stop != nullptr && (++seen & 255u) == 0 && stop->load(std::memory_order_relaxed)) {
            complete = false;
            break;
        }
        // readdir returns null both at the end and on error, so errno is cleared beforehand and
        // only a nonzero value marks a failure.
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (item == nullptr) {
            if (errno != 0) {
                error_ = errno;
                complete = false;
            }
            break;
        }
        if (IsDotOrDotDot(item->d_name))
            continue;
        const std::string_view name(item->d_name);
        const std::optional<RecordKind> kind = RecordKindOfName(name);
        if (!kind)
            continue;
        TFolderEntry& entry = entries.emplace_back();
        entry.diskName.assign(name);
        entry.kind = *kind;
        // A directory is known from d_type without a stat, and its size stays 0.
        if (item->d_type == DT_DIR) {
            entry.type = EntryType::Directory;
            continue;
        }
        if (!sizes) {
            // DT_UNKNOWN and DT_LNK become Other with size 0 here, so Loadable() is false for
            // them.
            entry.type = item->d_type == DT_REG ? EntryType::RegularFile : EntryType::Other;
            continue;
        }
        // Links are followed: a link to a record file is one.
        struct stat info {};
        if (::fstatat(dirFd_, item->d_name, &info, 0) != 0)
            continue; // vanished, or a link that leads nowhere: Missing
        entry.type = TypeOfMode(info.st_mode);
        entry.size = static_cast<std::uint64_t>(info.st_size);
        entry.stamp = {static_cast<std::uint64_t>(info.st_ino), Nanoseconds(info.st_ctim)};
    }
    ::closedir(dir);
    return complete;
}

TFileRead TExportFolderFiles::Read(std::string_view diskName, ByteString& buffer) {
    // The default status is Unreadable, so a closed folder, or a failed fstat, returns Unreadable.
    TFileRead result;
    if (dirFd_ < 0)
        return result;
    const std::string name(diskName);
    // Non-blocking, so that a FIFO named like a record file cannot hold the
    // reader; no controlling terminal from a device either.
    const int fd = Checked(FsStep::Read, [&] {
        return ::openat(dirFd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (fd < 0) {
        result.error = errno;
        result.status = result.error == ENOENT ? ReadStatus::Vanished : ReadStatus::Unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        ::close(fd);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::NotRegularFile;
        return result;
    }
    // One byte past the limit tells a file that is too large.
    const std::size_t capacity = kLargestRecordFile + 1;
    // The buffer only grows. After the first read it is never resized again.
    if (buffer.size() < capacity)
        buffer.resize(capacity);
    std::size_t total = 0;
    const auto expected = static_cast<std::size_t>(info.st_size);
    // For example, a 500-byte file returns 500 on the first read and stops at its stat size. A
    // file that grew after fstat is read on to its end or to the capacity. A 30000-byte file fills
    // the capacity and ends as Size with size 30000.
    while (total < capacity) {
        const ssize_t count = ::read(fd, buffer.data() + total, capacity - total);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            result.error = errno;
            ::close(fd);
            return result;
        }
        total += static_cast<std::size_t>(count);
        // A regular file that gave all the bytes it had when it was opened
        // is at its end; asking again would only confirm that.
        if (total == expected && total < capacity)
            break;
    }
    ::close(fd);
    result.size = total;
    // The check uses the bytes actually read, not the listing's size. For example, a file of 100
    // bytes gives Size.
    if (!IsRecordFileSize(total)) {
        result.status = ReadStatus::Size;
        return result;
    }
    result.status = ReadStatus::Read;
    // The content points into `buffer`, so it stays valid only until the buffer is next written or
    // resized.
    result.content = ByteView(buffer.data(), total);
    return result;
}

} // namespace orvena
