// The export folder monitor: which changes it reports, and how it ends.
#include "records/data_manager.h"
#include "records/export_folder_fs.h"
#include "records/folder_monitor.h"
#include "records/store_fixture.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace orvena {
namespace {

using namespace store_test;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Counts signals atomically because FolderChanged runs on the monitor thread while the test thread
// reads count.
class CountingSink final : public FolderChangeSink {
public:
    void FolderChanged() override { ++count; }
    std::atomic<int> count{0};
};

// Waits until the sink has counted at least `at_least` changes.
bool WaitForCount(const CountingSink& sink, int atLeast,
                  std::chrono::milliseconds timeout = 3000ms) {
    // Polls every 5 ms; a count already above the target also succeeds, and only the deadline
    // gives false.
    const auto end = SteadyClock::now() + timeout;
    while (sink.count.load() < atLeast) {
        if (SteadyClock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

using FolderMonitorTest = StoreTest;

TEST_F(FolderMonitorTest, ANewRecordFileGivesOneSignal) {
    CountingSink sink;
    TFileSystemMonitorThread monitor(sink, Folder());
    EXPECT_TRUE(monitor.Running());
    EXPECT_FALSE(monitor.PollsNames()); // a local folder
    WriteBytes(PathOf("a.kvk"), "KVK");
    ASSERT_TRUE(WaitForCount(sink, 1));
    // The pause lets any further signal for the same write arrive, so one write must give exactly
    // one.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sink.count.load(), 1);

    // A save through the data manager: the hidden temporary file does not
    // count, its rename to the record name does.
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto kvk = MakeKVK(clock_, "Muster");
    ASSERT_TRUE(manager.SaveKVK(kvk.get()));
    ASSERT_TRUE(WaitForCount(sink, 2));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sink.count.load(), 2);

    // A rename counts, and so does the upper-case extension of the new name.
    fs::rename(PathOf("a.kvk"), PathOf("b.KVK"));
    ASSERT_TRUE(WaitForCount(sink, 3));
    fs::remove(PathOf("b.KVK"));
    ASSERT_TRUE(WaitForCount(sink, 4));
}

TEST_F(FolderMonitorTest, ContentsSubfoldersAndOtherFilesRaiseNothing) {
    WriteBytes(PathOf("a.kvk"), "KVK");
    CountingSink sink;
    TFileSystemMonitorThread monitor(sink, Folder());
    ASSERT_TRUE(monitor.Running());
    {
        std::ofstream append(PathOf("a.kvk"), std::ios::binary | std::ios::app);
        append << "\r\nEingelesen=01.01.2026 - 00.00.00\r\n";
    }
    // Content and permission changes of a record file give no signal, nor does anything inside a
    // subfolder.
    fs::permissions(PathOf("a.kvk"), fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directory(PathOf("sub"));
    WriteBytes(PathOf("sub") / "b.kvk", "KVK");
    fs::remove(PathOf("sub") / "b.kvk");
    // A directory named like a record file is not a record.
    fs::create_directory(PathOf("dir.egk"));
    WriteBytes(PathOf("notes.txt"), "x");
    // Files without a record extension are ignored when created and when renamed.
    fs::rename(PathOf("notes.txt"), PathOf("notes.bak"));
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(sink.count.load(), 0);
}

TEST_F(FolderMonitorTest, StopEndsTheThreadAtOnce) {
    CountingSink sink;
    TFileSystemMonitorThread monitor(sink, Folder());
    // Stopping mid-wait must not wait for the wait to run out.
    std::this_thread::sleep_for(150ms); // well inside a wait
    const auto start = SteadyClock::now();
    monitor.Stop();
    EXPECT_LT(SteadyClock::now() - start, 150ms); // "about 100 ms", on a busy machine too
    EXPECT_FALSE(monitor.Running());
    WriteBytes(PathOf("a.kvk"), "KVK");
    std::this_thread::sleep_for(200ms);
    // After Stop, new record files give no signal.
    EXPECT_EQ(sink.count.load(), 0);
    monitor.Stop(); // a second stop is harmless
}

TEST_F(FolderMonitorTest, AFolderThatDoesNotExistIsNeverWatched) {
    CountingSink sink;
    const fs::path later = root_ / "later";
    // The folder is missing when the monitor starts, so nothing is watched even once it appears.
    TFileSystemMonitorThread monitor(sink, later.string() + "/");
    EXPECT_FALSE(monitor.Running());
    fs::create_directory(later);
    WriteBytes(later / "a.kvk", "KVK");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sink.count.load(), 0);
}

TEST_F(FolderMonitorTest, TheThreadEndsWhenItsFolderGoes) {
    for (const bool moved : {false, true}) {
        // Recreated for each pass, since both passes take the folder away.
        fs::create_directories(folder_);
        CountingSink sink;
        TFileSystemMonitorThread monitor(sink, Folder());
        ASSERT_TRUE(monitor.Running());
        if (moved)
            fs::rename(folder_, root_ / "elsewhere");
        else
            fs::remove_all(folder_);
        // Losing the folder gives exactly one signal, then the thread ends within two seconds.
        ASSERT_TRUE(WaitForCount(sink, 1)) << moved;
        const auto end = SteadyClock::now() + 2s;
        while (monitor.Running() && SteadyClock::now() < end)
            std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(monitor.Running()) << moved;
        EXPECT_EQ(sink.count.load(), 1) << moved;
        // Cleans up the moved folder; in the removal pass there is nothing to delete.
        fs::remove_all(root_ / "elsewhere");
    }
}

TEST_F(FolderMonitorTest, TheNameListingAloneSeesNewAndRemovedFiles) {
    // As on a network share, where inotify sees only this machine's changes.
    WriteBytes(PathOf("a.kvk"), "KVK");
    CountingSink sink;
    FolderMonitorOptions options;
    // Notifications off with a 100 ms poll: only the name listing is compared.
    options.notifications = false;
    options.networkPollInterval = 100ms;
    TFileSystemMonitorThread monitor(sink, Folder(), options);
    ASSERT_TRUE(monitor.PollsNames());
    // Files present at start are in the first listing and give no signal over about two polls.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(sink.count.load(), 0);

    WriteBytes(PathOf("b.egk"), "EGK");
    ASSERT_TRUE(WaitForCount(sink, 1, 1000ms));
    {
        std::ofstream append(PathOf("b.egk"), std::ios::binary | std::ios::app);
        append << "more";
    }
    fs::create_directory(PathOf("sub"));
    WriteBytes(PathOf("sub") / "c.kvk", "KVK");
    std::this_thread::sleep_for(350ms);
    // Appending to a file and files in a subfolder leave the name listing unchanged, so the count
    // stays at 1.
    EXPECT_EQ(sink.count.load(), 1);
    fs::remove(PathOf("a.kvk"));
    ASSERT_TRUE(WaitForCount(sink, 2, 1000ms));

    const auto start = SteadyClock::now();
    monitor.Stop();
    EXPECT_LT(SteadyClock::now() - start, 150ms); // "about 100 ms", on a busy machine too
}

TEST_F(FolderMonitorTest, ALocalFolderIsNoNetworkFolder) {
    EXPECT_FALSE(IsNetworkFileSystem(Folder()));
    FolderMonitorOptions options;
    // Marking the folder as a network folder forces name polling even though the file system is
    // local.
    options.networkFolder = true;
    CountingSink sink;
    TFileSystemMonitorThread monitor(sink, Folder(), options);
    EXPECT_TRUE(monitor.PollsNames());
}

} // namespace
} // namespace orvena
