// The files the start touches: the autostart entry and the export folder.

#include "app/startup/autostart.h"
#include "app/startup/export_folder_check.h"
#include "app/startup_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena {
namespace {

using startup_test::ScopedEnvironment;
using startup_test::ScratchFolder;
using startup_test::WriteText;
using startup_test::fs::exists;
using startup_test::fs::is_directory;

// XDG_CONFIG_HOME wins when set. Once it is unset, the entry sits under HOME's .config. The later
// object for the same variable is destroyed first, then the earlier one restores the original
// value.
TEST(AutostartTest, EntryLivesInTheConfigFolder) {
    ScopedEnvironment config("XDG_CONFIG_HOME", "/x/conf");
    EXPECT_EQ(AutostartEntryPath(), "/x/conf/autostart/QNTOrvena.desktop");
    ScopedEnvironment unset("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/anna");
    EXPECT_EQ(AutostartEntryPath(), "/home/anna/.config/autostart/QNTOrvena.desktop");
}

TEST(AutostartTest, RemoveDeletesTheEntryAndNothingElse) {
    ScratchFolder scratch;
    // Pointing the config folder at the scratch folder keeps the test away from the user's real
    // entries.
    ScopedEnvironment config("XDG_CONFIG_HOME", scratch.Path().c_str());

    // No autostart folder at all: nothing happens, nothing is reported.
    EXPECT_FALSE(AutostartExists());
    RemoveAutostart();

    startup_test::fs::create_directories(scratch.Path() / "autostart");
    // A sibling folder with a settings file stands for data that removal must not touch.
    startup_test::fs::create_directories(scratch.Path() / "Quentra");
    const std::string entry = scratch / "autostart/QNTOrvena.desktop";
    const std::string other = scratch / "autostart/other.desktop";
    const std::string settings = scratch / "Quentra/Orvena.reg";
    WriteText(entry, "[Desktop Entry]\n");
    WriteText(other, "[Desktop Entry]\n");
    WriteText(settings, "[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n");
    // With the file in place, it counts as an entry.
    EXPECT_TRUE(AutostartExists());

    RemoveAutostart();
    EXPECT_FALSE(AutostartExists());
    EXPECT_FALSE(exists(entry));
    EXPECT_TRUE(exists(other));
    EXPECT_TRUE(exists(settings));
    RemoveAutostart(); // already gone

    // A folder of that name is no entry and is left alone.
    startup_test::fs::create_directories(entry);
    EXPECT_FALSE(AutostartExists());
    RemoveAutostart();
    // RemoveAutostart leaves a directory at that path in place.
    EXPECT_TRUE(is_directory(entry));
}

TEST(ExportFolderTest, DataFolderSitsInTheDocumentsFolder) {
    // Exactly one slash joins the parts, with or without a trailing slash; the root gives
    // "/Orvena_Data/".
    EXPECT_EQ(DataFolderIn("/home/anna/Documents"), "/home/anna/Documents/Orvena_Data/");
    EXPECT_EQ(DataFolderIn("/home/anna/Documents/"), "/home/anna/Documents/Orvena_Data/");
    EXPECT_EQ(DataFolderIn("/"), "/Orvena_Data/");
}

TEST(ExportFolderTest, ConfiguredFolderOrDataFolder) {
    ScratchFolder scratch;
    const std::string documents = scratch / "Documents";
    const std::string dataFolder = documents + "/Orvena_Data/";
    // A regular file, used to check that non-folders are refused.
    WriteText(scratch / "file", "x");

    struct Case {
        std::string configured;
        std::string expected;
        bool usesDataFolder;
    };
    // An absolute configured folder is kept, gains a trailing slash and is created when missing.
    // Empty, relative or "~"-prefixed text, a file, a path below a file, and text with an embedded
    // NUL all fall back to the data folder under documents.
    const std::vector<Case> cases = {
        {scratch / "a/b/c/", scratch / "a/b/c/", false},
        {scratch / "d/e", scratch / "d/e/", false},     // gains its "/"
        {scratch / "a/b/c", scratch / "a/b/c/", false}, // exists already
        {"", dataFolder, true},
        {"relative/folder/", dataFolder, true},
        {"~/records/", dataFolder, true},
        {scratch / "file", dataFolder, true},      // a file, not a folder
        {scratch / "file/sub/", dataFolder, true}, // cannot be created under a file
        {std::string(scratch / "nul") + std::string(1, '\0') + "x/", dataFolder, true},
    };
    for (const Case& c : cases) {
        const TExportFolderChoice choice = ValidateExportFolder(c.configured, documents);
        EXPECT_EQ(choice.folder, c.expected) << c.configured;
        EXPECT_EQ(choice.usesDataFolder, c.usesDataFolder) << c.configured;
        // exists is true in every case, so a chosen data folder is created too.
        EXPECT_TRUE(choice.exists) << c.configured;
        EXPECT_TRUE(is_directory(choice.folder)) << c.configured;
    }
    EXPECT_FALSE(exists(scratch / "nul")); // nothing made of the text before the NUL
}

// Documents lies below a regular file and cannot be created. The choice still names the data
// folder but reports exists as false.
TEST(ExportFolderTest, UncreatableDataFolderStillGivesAFolder) {
    ScratchFolder scratch;
    WriteText(scratch / "file", "x");
    const std::string documents = scratch / "file/Documents";

    const TExportFolderChoice choice = ValidateExportFolder("relative", documents);
    EXPECT_EQ(choice.folder, documents + "/Orvena_Data/");
    EXPECT_TRUE(choice.usesDataFolder);
    EXPECT_FALSE(choice.exists);
}

} // namespace
} // namespace orvena
