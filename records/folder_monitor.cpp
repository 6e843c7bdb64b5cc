#include "records/folder_monitor.h"

#include "records/export_folder_fs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace orvena {
namespace {

constexpr std::chrono::milliseconds kWaitSlice{100};

// Name changes of entries in the folder, and the end of the folder itself.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// An order-free digest of the set of record file names: equal sets give
// equal digests; a changed set gives another one but with a chance of 2^-64.
bool NameDigest(const std::string& folder, const std::atomic<bool>& stop, std::uint64_t& digest) {
    TExportFolderFiles files;
    std::vector<TFolderEntry> entries;
    if (!files.Open(folder) || !files.List(entries, false, &stop))
        return false;
    std::uint64_t sum = 0;
    for (const TFolderEntry& entry : entries) {
        if (entry.type == EntryType::Directory)
            continue; // subfolders are no record files
        std::uint64_t h = std::hash<std::string>{}(entry.diskName);
        h ^= h >> 31;
        h *= 0x7FB5D329728EA185ull;
        h ^= h >> 27;
        sum += h + 1;
    }
    digest = sum;
    return true;
}

} // namespace

TFileSystemMonitorThread::TFileSystemMonitorThread(FolderChangeSink& sink, std::string folder,
                                                   FolderMonitorOptions options)
    : sink_(sink), folder_(std::move(folder)), options_(options) {
    if (!FolderExists(folder_))
        return;
    // Wakes the wait at once when the thread is stopped.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (options_.notifications) {
        inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotifyFd_ >= 0 && ::inotify_add_watch(inotifyFd_, folder_.c_str(), kWatchMask) < 0) {
            ::close(inotifyFd_);
            inotifyFd_ = -1;
        }
    }
    // Without notifications (no watch left in the system, say) the listing
    // keeps the folder watched all the same.
    pollNames_ = options_.networkFolder.value_or(IsNetworkFileSystem(folder_)) || inotifyFd_ < 0;
    running_ = true;
    try {
        thread_ = std::thread(&TFileSystemMonitorThread::Execute, this);
    } catch (const std::system_error&) {
        running_ = false; // no thread to be had: the folder goes unwatched
    }
}

TFileSystemMonitorThread::~TFileSystemMonitorThread() {
    Stop();
}

void TFileSystemMonitorThread::Stop() {
    terminated_ = true;
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
    }
    if (thread_.joinable())
        thread_.join();
    running_ = false;
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    inotifyFd_ = -1;
    wakeFd_ = -1;
}

bool TFileSystemMonitorThread::ReadNotifications(bool& folderGone) {
    bool changed = false;
    alignas(inotify_event) char buffer[8192];
    while (true) {
        const ssize_t length = ::read(inotifyFd_, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event{};
            std::copy_n(buffer + offset, sizeof event, reinterpret_cast<char*>(&event));
            const char* name = buffer + offset + sizeof event;
            offset += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW)
                changed = true; // events were lost: look again
            if (event.mask & kFolderGone)
                folderGone = true;
            // Subfolders and files that are no record files do not count.
            if (event.len > 0 && !(event.mask & IN_ISDIR) && RecordKindOfName(name))
                changed = true;
        }
    }
    return changed;
}

void TFileSystemMonitorThread::Execute() {
    using SteadyClock = std::chrono::steady_clock;
    std::uint64_t names = 0;
    bool haveNames = pollNames_ && NameDigest(folder_, terminated_, names);
    auto nextPoll = SteadyClock::now() + options_.networkPollInterval;

    while (!terminated_) {
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {inotifyFd_, POLLIN, 0}};
        auto slice = kWaitSlice;
        if (pollNames_) {
            const auto untilPoll = std::chrono::duration_cast<std::chrono::milliseconds>(
                nextPoll - SteadyClock::now());
            slice = std::clamp(untilPoll, std::chrono::milliseconds(0), kWaitSlice);
        }
        const int ready = ::poll(fds, 2, static_cast<int>(slice.count()));
        if (terminated_)
            break;
        if (ready < 0 && errno != EINTR) {
            // Never spin on a wait that fails at once.
            std::this_thread::sleep_for(kWaitSlice);
            continue;
        }
        bool changed = false;
        bool folderGone = false;
        if (ready > 0 && (fds[1].revents & POLLIN))
            changed = ReadNotifications(folderGone);
        if (pollNames_ && SteadyClock::now() >= nextPoll) {
            std::uint64_t current = 0;
            if (NameDigest(folder_, terminated_, current)) {
                if (haveNames && current != names)
                    changed = true;
                names = current;
                haveNames = true;
            }
            nextPoll = SteadyClock::now() + options_.networkPollInterval;
        }
        if (terminated_)
            break;
        if (changed || folderGone)
            sink_.FolderChanged();
        // The watch has ended with its folder; the names of a folder that is
        // gone cannot change any more.
        if (folderGone)
            break;
    }
    running_ = false;
}

} // namespace orvena
