#pragma once

// The export folder on Linux: the one unit that turns record file names into
// paths and touches the files (listing, bounded reads, exclusive atomic
// writes, deletion, folder creation, network file-system detection).

#include "decode/byte_string.h"
#include "records/export_folder_names.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// Loadable record files have more than 100 and fewer than 30000 bytes.
inline constexpr std::uint64_t kSmallestRecordFile = 101;
inline constexpr std::uint64_t kLargestRecordFile = 29999;
inline bool IsRecordFileSize(std::uint64_t size) {
    return size >= kSmallestRecordFile && size <= kLargestRecordFile;
}

// The operations a test can make fail (a read-only share, a full disk, a
// file that may not be deleted, a file system without exclusive renames or
// hard links), since running as root defeats permissions.
enum class FsStep { OpenFolder, Read, CreateTemp, WriteTemp, SyncTemp, Rename, Link, Delete };
// Called before each step: the errno value the step fails with as if the
// system call had given it, or 0.
using FsFaultHook = std::function<int(FsStep step)>;

// A folder path as given (it ends with "/").
bool FolderExists(const std::string& folder);
// Creates the folder and every missing parent; true when it exists afterwards.
bool CreateFolderWithParents(const std::string& folder);
// NFS, SMB/CIFS, FUSE and a few other file systems whose changes made by
// other machines inotify never reports.
bool IsNetworkFileSystem(const std::string& folder);

enum class EntryType : std::uint8_t {
    RegularFile, // or a symbolic link to one
    Directory,   // or a symbolic link to one
    Other,       // device, FIFO, socket
    Missing,     // vanished after listing, or a link that leads nowhere
};

// When a file was last changed, to tell an unchanged file from a new one.
struct TFileStamp {
    std::uint64_t inode = 0;
    std::int64_t changeTime = 0; // nanoseconds
    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// A folder entry whose name matches "*.kvk" or "*.egk" in any letter case.
struct TFolderEntry {
    std::string diskName;
    RecordKind kind = RecordKind::KVK;
    EntryType type = EntryType::Missing;
    std::uint64_t size = 0;
    TFileStamp stamp;

    bool Loadable() const { return type == EntryType::RegularFile && IsRecordFileSize(size); }
};

enum class ReadStatus {
    Read,
    Vanished,       // no such file (any more)
    Unreadable,     // open or read failed; `error` holds errno
    NotRegularFile, // a directory, device, FIFO or socket
    Size,           // outside the loadable size, whatever the listing said
};

struct TFileRead {
    ReadStatus status = ReadStatus::Unreadable;
    int error = 0;
    std::uint64_t size = 0; // bytes found (up to one past the limit)
    ByteView content;       // set when status is Read
};

enum class PublishStatus { Published, NameTaken, Failed };
enum class DeleteStatus { Deleted, Absent, Failed };

// One open export folder. Every file operation goes through the folder's
// descriptor, so a long run of them resolves the folder path once.
class TExportFolderFiles {
public:
    explicit TExportFolderFiles(const FsFaultHook* faults = nullptr) : faults_(faults) {}
    ~TExportFolderFiles();
    TExportFolderFiles(const TExportFolderFiles&) = delete;
    TExportFolderFiles& operator=(const TExportFolderFiles&) = delete;

    bool Open(const std::string& folder);
    bool IsOpen() const { return dirFd_ >= 0; }
    // errno of the last failed operation.
    int Error() const { return error_; }

    // Every entry named like a record file, in the order the file system
    // gives them. With `sizes` each is looked at (type, size, stamp);
    // without, only the names are collected. `stop` ends a long listing
    // early (false then). False when the folder cannot be read.
    bool List(std::vector<TFolderEntry>& entries, bool sizes = true,
              const std::atomic<bool>* stop = nullptr);

    // Reads a file of at most kLargestRecordFile bytes into `buffer` (which
    // keeps its capacity between calls). The limit holds whatever size the
    // listing saw; links to anything but a regular file and files that
    // vanished give no content.
    TFileRead Read(std::string_view diskName, ByteString& buffer);

    // Writes `bytes` under a fresh hidden temporary name (".orvena-*.tmp",
    // which no mask takes) and flushes it to the disk.
    bool WritePending(ByteView bytes);
    // Gives the pending file `diskName` unless a file of that name exists;
    // an existing file is never replaced. Published ends the pending file.
    PublishStatus Publish(std::string_view diskName);
    // Removes a pending file that was not published.
    void DiscardPending();

    DeleteStatus Delete(std::string_view diskName);

private:
    bool Fault(FsStep step);
    // The system call's result, or -1 with errno set by an injected fault.
    template <class Call>
    int Checked(FsStep step, Call call) {
        if (Fault(step)) {
            errno = error_;
            return -1;
        }
        return call();
    }
    bool PublishByLink(std::string_view diskName, PublishStatus& status);
    PublishStatus PublishByPlaceholder(std::string_view diskName);
    void SyncFolder();

    const FsFaultHook* faults_;
    int dirFd_ = -1;
    int error_ = 0;
    std::string pendingName_;
};

} // namespace orvena
