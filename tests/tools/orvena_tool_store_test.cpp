/*
 * Runs the check-folder command of orvena-tool on folders prepared with the store fixture and
 * checks its report and exit code. The report lists each failing file in name order with a
 * category and reason, then a summary line counting files, records, failures and duplicates. Any
 * failure gives exit 1, and a missing folder or argument gives exit 2.
 */
#include "records/store_fixture.h"
#include "support/run_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orvena {
namespace {

using namespace store_test;
using test::RunProcess;

const std::string kTool = ORVENA_TOOL_PATH;

using ToolStoreTest = StoreTest;

TEST_F(ToolStoreTest, CheckFolderListsEveryFailedFileAndCounts) {
    const auto kvk = MakeKVK(clock_, "Muster");
    Put("a.kvk", *kvk);
    Put("b.KVK", *kvk); // a byte-identical copy
    Put("c.egk", *MakeEGK(clock_, "Berg", At(2026, 1, 2)));
    // A leading space spoils the header. At 206 bytes the size is valid, so only the header check
    // fails.
    WriteBytes(PathOf("header.kvk"), " KVK\r\n" + std::string(200, 'x'));
    // Month 13 fails the stamp check.
    WriteBytes(PathOf("stamp.egk"),
               "EGK\r\nEingelesen=31.13.2026 - 00.00.00\r\nPD=\r\nVD=\r\nGD=\r\n" +
                   std::string(100, ' '));
    // The header and stamp are valid but the card sections are empty, so only decoding fails.
    WriteBytes(PathOf("empty.egk"), "EGK\r\nEingelesen=01.01.2026 - 00.00.00\r\nPD=\r\nVD=\r\n"
                                    "GD=\r\n" +
                                        std::string(100, ' '));
    // 100 and 30000 bytes fall just outside the 101 to 29999 range the tool reports.
    WriteBytes(PathOf("small.kvk"), std::string(100, 'x'));
    WriteBytes(PathOf("large.egk"), std::string(30000, 'x'));
    // A FIFO carries the .kvk extension but is no regular file.
    ASSERT_EQ(::mkfifo(PathOf("pipe.kvk").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder.kvk")); // no file: not counted
    // The .txt extension keeps this file out of the count, while b.KVK shows the extension check
    // ignores case.
    WriteBytes(PathOf("notes.txt"), std::string(300, 'x'));

    const auto result = RunProcess({kTool, "check-folder", folder_.string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The 9 files are the six failures plus a.kvk, b.KVK and c.egk. That makes two records, with
    // the byte-identical copy counted as a duplicate rather than a record.
    EXPECT_EQ(result.out, "empty.egk: decoding: the card data in the file do not decode\n"
                          "header.kvk: header: the first line is neither \"KVK\" nor \"EGK\"\n"
                          "large.egk: size: 30000 bytes (a record file has 101 to 29999 bytes)\n"
                          "pipe.kvk: unreadable: not a regular file\n"
                          "small.kvk: size: 100 bytes (a record file has 101 to 29999 bytes)\n"
                          "stamp.egk: read stamp: the \"Eingelesen\" value is no read stamp "
                          "(dd.mm.yyyy - hh.nn.ss)\n"
                          "9 files, 2 records, 6 failed, 1 duplicates\n");
}

TEST_F(ToolStoreTest, CheckFolderOfAHealthyFolderSucceeds) {
    auto result = RunProcess({kTool, "check-folder", Folder()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0 files, 0 records, 0 failed, 0 duplicates\n");

    Put("a.kvk", *MakeKVK(clock_, "Muster"));
    result = RunProcess({kTool, "check-folder", Folder()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "1 files, 1 records, 0 failed, 0 duplicates\n");
}

TEST_F(ToolStoreTest, CheckFolderNeedsAnExistingFolderAndCreatesNone) {
    const fs::path missing = root_ / "missing";
    const auto result = RunProcess({kTool, "check-folder", missing.string()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("no such folder"), std::string::npos) << result.err;
    // The tool must not create the folder it was asked to check.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(RunProcess({kTool, "check-folder"}).exitCode, 2);
    const auto help = RunProcess({kTool, "--help"});
    EXPECT_NE(help.out.find("check-folder DIR"), std::string::npos);
}

} // namespace
} // namespace orvena
