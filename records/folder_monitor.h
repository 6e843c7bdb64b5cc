#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace orvena {

// Where the monitor reports. FolderChanged runs on the monitor's thread; the
// program's implementation only posts to its main thread, which turns the
// post into the folder-changed flag.
class FolderChangeSink {
public:
    virtual ~FolderChangeSink() = default;
    virtual void FolderChanged() = 0;
};

struct FolderMonitorOptions {
    // How often the names of a folder on a network file system are listed,
    // since inotify never sees files that other machines write there.
    std::chrono::milliseconds networkPollInterval{5000};
    // Whether the folder counts as a network folder; by default its file
    // system decides.
    std::optional<bool> networkFolder;
    // Tests switch inotify off to watch the name listing alone.
    bool notifications = true;
};

// Watches the names of the record files in one folder (created, deleted,
// renamed; not their contents, not subfolders) and tells the sink when they
// change. The wait is cut into 100 ms slices; Stop returns at once.
class TFileSystemMonitorThread {
public:
    // Starts watching when the folder exists; a folder that does not exist
    // is never watched, even once it is created.
    TFileSystemMonitorThread(FolderChangeSink& sink, std::string folder,
                             FolderMonitorOptions options = {});
    ~TFileSystemMonitorThread();
    TFileSystemMonitorThread(const TFileSystemMonitorThread&) = delete;
    TFileSystemMonitorThread& operator=(const TFileSystemMonitorThread&) = delete;

    // Ends the thread and waits for it; no FolderChanged follows.
    void Stop();
    // True while the thread may still be running. It ends by itself when
    // the folder is deleted or moved away (after a last FolderChanged).
    bool Running() const { return running_.load(); }
    // Whether the names are also listed at intervals.
    bool PollsNames() const { return pollNames_; }

private:
    void Execute();
    bool ReadNotifications(bool& folderGone);

    FolderChangeSink& sink_;
    std::string folder_;
    FolderMonitorOptions options_;
    int inotifyFd_ = -1;
    int wakeFd_ = -1;
    bool pollNames_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace orvena
