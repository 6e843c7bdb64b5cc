/*
 * Tests three shell helpers: naming and writing the numbered event file, describing the operating
 * system from os-release text and a kernel release, and the tray click state machine that turns
 * releases, double clicks and timer ticks into actions. Each event-file test works in its own
 * mkdtemp folder, which SetUp creates and TearDown removes. TMPDIR is changed only while a
 * TmpdirOverride lives. Each tray case drives one fresh TTrayClicks through a list of timed inputs
 * and checks every returned action in turn, so the order of the steps is part of each case.
 */
#include "app/shell/event_file.h"
#include "app/shell/os_description.h"
#include "app/shell/tray_clicks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orvena {
namespace {

namespace fs = std::filesystem;

// --- Event file -------------------------------------------------------------

TEST(EventFileName, PlainNameThenHexCounterOfAtLeastTwoDigits) {
    // Counter -1 gives the bare name. From 0 the counter is upper-case hex padded to two digits,
    // so 10 gives "0A" and 256 needs three digits, "100".
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "QNT_Orvena_Log.txt"},      {0, "QNT_Orvena_Log00.txt"},
        {9, "QNT_Orvena_Log09.txt"},     {10, "QNT_Orvena_Log0A.txt"},
        {255, "QNT_Orvena_LogFF.txt"},   {256, "QNT_Orvena_Log100.txt"},
        {0xFFF, "QNT_Orvena_LogFFF.txt"}};
    // The streamed counter shows which case failed.
    for (const auto& [counter, name] : cases)
        EXPECT_EQ(EventFileName(counter), name) << counter;
}

// Sets or clears TMPDIR for one test and puts the old value back.
class TmpdirOverride {
public:
    // The old value is copied before setenv or unsetenv runs, because changing the variable can
    // invalidate the pointer getenv returned.
    explicit TmpdirOverride(const char* value) {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        // A nullptr unsets TMPDIR instead of setting it to empty, so the table can test the empty
        // case and the unset case apart.
        if (value)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }
    // Restores the saved value, or unsets TMPDIR again if it was unset at construction.
    ~TmpdirOverride() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Copying is deleted so that two objects can never both restore the variable.
    TmpdirOverride(const TmpdirOverride&) = delete;
    TmpdirOverride& operator=(const TmpdirOverride&) = delete;

private:
    // Empty when TMPDIR was unset at construction.
    std::optional<std::string> old_;
};

// A set value ends up with exactly one trailing slash. An empty or unset TMPDIR both fall back to
// "/tmp/".
TEST(TemporaryFolder, TmpdirElseTmpWithTrailingSlash) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"/var/tmp/anna", "/var/tmp/anna/"},
        {"/var/tmp/anna/", "/var/tmp/anna/"},
        {"", "/tmp/"},
        {nullptr, "/tmp/"}};
    for (const auto& [value, expected] : cases) {
        // Declared inside the loop so that each case's override is undone before the next case
        // applies its own.
        const TmpdirOverride tmpdir(value);
        EXPECT_EQ(TemporaryFolder(), expected) << (value ? value : "(unset)");
    }
}

class EventFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the six X's in place, which is why the pattern is a mutable string and
        // data() is passed.
        std::string pattern = (fs::temp_directory_path() / "orvena_shell_XXXXXX").string();
        // An ASSERT in SetUp stops the test when no folder could be made, so no test writes
        // outside its own folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions come back first because a test may leave the folder read-only, which
        // would make remove_all fail. The error_code overloads keep TearDown from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }

    // Writes with a fixed version and system text and, by default, the single line "x". This
    // serves tests that only care about which name is chosen.
    std::optional<std::string> Write(const std::vector<std::string>& lines = {"x"}) {
        return WriteEventFile(dir_.string(), "V1.0.0.001", "Linux", lines);
    }
    // Puts "old" into a file, so later reads can show that the writer left it untouched.
    void Touch(const std::string& name) { std::ofstream(dir_ / name) << "old"; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode returns the bytes unchanged, including the UTF-8 sequences.
    static std::string Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Counts every entry, including links and directories, so that failing writes can be shown to
    // create nothing.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    // Set in SetUp to the folder mkdtemp created.
    fs::path dir_;
};

TEST_F(EventFileTest, WritesVersionSystemAndEveryLineOwnerOnly) {
    // A umask that would take the owner's write bit: the file still ends up
    // exactly 0600.
    const mode_t oldMask = umask(0277);
    // The literal is split after \x9F because a \x escape takes every following hex digit, and "e"
    // would otherwise join it. The folder is given with a trailing slash, yet the expected path
    // has a single separator.
    const std::optional<std::string> path =
        WriteEventFile(dir_.string() + "/", "V1.1.1.028", "Debian GNU/Linux 12, kernel 6.1.0",
                       {"10:00:01 - Karte gelesen", "10:00:02 - Gr\xC3\xBC\xC3\x9F"
                                                    "e"});
    // The old umask comes back right after the call, so later file creation in this process is not
    // affected.
    umask(oldMask);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path("QNT_Orvena_Log.txt"));
    // Expected layout: a fixed prefix plus the version, then the system text, then each line,
    // every one ending in "\n".
    EXPECT_EQ(Read(*path), "QNT Orvena V1.1.1.028\n"
                           "Debian GNU/Linux 12, kernel 6.1.0\n"
                           "10:00:01 - Karte gelesen\n"
                           "10:00:02 - Gr\xC3\xBC\xC3\x9F"
                           "e\n");
    struct stat info {};
    // lstat instead of stat, so a symlink at that path would show up as not a regular file.
    ASSERT_EQ(lstat(path->c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// With the bare name and counter 00 taken, 01 is the first free name. Both existing files must
// keep their "old" content.
TEST_F(EventFileTest, TakenNamesArePassedOverAndLeftAlone) {
    Touch("QNT_Orvena_Log.txt");
    Touch("QNT_Orvena_Log00.txt");
    const std::optional<std::string> path = Write({"neu"});
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path("QNT_Orvena_Log01.txt"));
    EXPECT_EQ(Read(Path("QNT_Orvena_Log.txt")), "old");
    EXPECT_EQ(Read(Path("QNT_Orvena_Log00.txt")), "old");
}

TEST_F(EventFileTest, DanglingLinkAndDirectoryCountAsTaken) {
    // Someone else's link into a place of their choosing, not there yet.
    const fs::path target = dir_ / "planted";
    // The link dangles. A writer that followed it would create the target, so the check below
    // expects no target and the link still in place.
    fs::create_symlink(target, dir_ / "QNT_Orvena_Log.txt");
    fs::create_directory(dir_ / "QNT_Orvena_Log00.txt");
    const std::optional<std::string> path = Write();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path("QNT_Orvena_Log01.txt"));
    // symlink_status looks at the target path itself and follows no links.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "QNT_Orvena_Log.txt")));
}

// The bare name plus 00 through FF fill every two-digit name, so the next write must reach 100.
// Filling 101 up to kEventFileLastCounter then leaves no free name at all.
TEST_F(EventFileTest, CounterGoesOnToThreeDigitsAndThenGivesUp) {
    Touch("QNT_Orvena_Log.txt");
    for (int counter = 0; counter <= 0xFF; ++counter)
        Touch(EventFileName(counter));
    std::optional<std::string> path = Write();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path("QNT_Orvena_Log100.txt"));
    for (int counter = 0x101; counter <= kEventFileLastCounter; ++counter)
        Touch(EventFileName(counter));
    const std::size_t before = FileCount();
    // With every name taken, the write returns nothing and adds no entry.
    EXPECT_FALSE(Write());
    EXPECT_EQ(FileCount(), before);
}

TEST_F(EventFileTest, UnwritableOrMissingFolderGivesNothing) {
    // A missing folder is not created.
    EXPECT_FALSE(WriteEventFile((dir_ / "missing").string(), "V", "OS", {}));
    if (geteuid() != 0) { // root writes anywhere
        // Read and execute without write: names can still be checked, but no file can be created.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(Write());
        fs::permissions(dir_, fs::perms::owner_all);
    }
    // Neither failure leaves an entry behind.
    EXPECT_EQ(FileCount(), 0u);
}

TEST_F(EventFileTest, FailedWriteLeavesNoPartialFile) {
    // A file size limit makes the write fail half-way; the child process
    // keeps the limit away from the other tests.
    const pid_t child = fork();
    // fork returns -1 on failure.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is 100 bytes, soft and hard. Fifty lines of eleven bytes, 550 in all, plus the
        // header lines go well past it.
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::optional<std::string> path = Write(std::vector<std::string>(50, "0123456789"));
        // _exit skips exit handlers and test teardown in the child, so only the parent reports.
        // Exit code 0 means the write reported failure.
        _exit(path ? 1 : 0);
    }
    int status = 0;
    // Waiting first makes sure the child has finished before the folder is counted.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's failed write must also take away the part it had written.
    EXPECT_EQ(FileCount(), 0u);
}

// --- Operating system ---------------------------------------------------------

struct OsCase {
    // Becomes the test-name suffix through the lambda below, so it holds only letters and digits.
    const char* name;
    // Raw os-release text, handed to the parser instead of a file.
    std::string osRelease;
    std::string kernel;
    std::string expected;
};

class DescribeOsTable : public testing::TestWithParam<OsCase> {};

TEST_P(DescribeOsTable, PrettyNameAndKernel) {
    EXPECT_EQ(DescribeOperatingSystem(GetParam().osRelease, GetParam().kernel),
              GetParam().expected);
}

// The cases set the parsing rules. Double quotes honour backslash before a quote, a backslash or $
// and keep "\n" as written. Single quotes keep backslashes. An unquoted value drops a backslash.
// The last PRETTY_NAME line wins; comment lines, leading spaces and carriage returns are ignored,
// and the key must match exactly. An empty or missing value gives "Linux". An unterminated quote
// runs to the end of its line. An empty kernel drops the ", kernel" part.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeOsTable,
    testing::Values(
        OsCase{"DoubleQuoted",
               "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
               "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"},
        OsCase{"SingleQuotedKeepsBackslashes", "PRETTY_NAME='Fedora \\ 39'\n", "6.5",
               "Fedora \\ 39, kernel 6.5"},
        OsCase{"Unquoted", "NAME=Alpine\nPRETTY_NAME=Alpine\\ Linux\n", "6.6",
               "Alpine Linux, kernel 6.6"},
        OsCase{"EscapesInDoubleQuotes", "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME \\n\"", "6.1",
               "Say \"hi\" \\ $HOME \\n, kernel 6.1"},
        OsCase{
            "LastWinsCommentsAndCarriageReturnsIgnored",
            "# PRETTY_NAME=\"Commented\"\r\nPRETTY_NAME=\"First\"\r\n  PRETTY_NAME=\"Second\"\r\n"
            "PRETTY_NAMES=\"Other key\"\r\n",
            "6.1", "Second, kernel 6.1"},
        OsCase{"MissingFileOrKeyIsLinux", "", "6.1", "Linux, kernel 6.1"},
        OsCase{"EmptyValueIsLinux", "PRETTY_NAME=\"\"\n", "6.1", "Linux, kernel 6.1"},
        OsCase{"UnterminatedQuoteTakesTheRest", "PRETTY_NAME=\"Open end\nX=1", "6.1",
               "Open end, kernel 6.1"},
        OsCase{"NoKernelRelease", "PRETTY_NAME=\"Debian\"", "", "Debian"}),
    [](const testing::TestParamInfo<OsCase>& param) { return param.param.name; });

// Reads the real machine, so only the shape of the text can be checked.
TEST(DescribeOperatingSystem, ThisMachineNamesItsKernel) {
    const std::string description = DescribeOperatingSystem();
    EXPECT_NE(description.find(", kernel "), std::string::npos) << description;
    // The last ", kernel " must not be at position 0, so some name comes before it.
    EXPECT_NE(description.rfind(", kernel "), 0u);
}

// --- Tray clicks --------------------------------------------------------------

enum class Input { DoubleClick, LeftUp, RightUp, Tick };

// One timed input and the action it must return.
struct TrayStep {
    Input input;
    // Time in milliseconds, handed to the methods that take one.
    std::int64_t at;
    TrayAction expected; // for Tick: OpenMenu when the menu is due, else None
};

struct TrayCase {
    const char* name;
    std::vector<TrayStep> steps;
};

class TrayClicksTable : public testing::TestWithParam<TrayCase> {};

TEST_P(TrayClicksTable, Sequence) {
    // A fresh object per case, so no state carries over between cases.
    TTrayClicks clicks;
    int index = 0;
    for (const TrayStep& step : GetParam().steps) {
        TrayAction got = TrayAction::None;
        switch (step.input) {
        case Input::DoubleClick:
            got = clicks.DoubleClick(step.at);
            break;
        case Input::LeftUp:
            got = clicks.LeftButtonUp(step.at);
            break;
        case Input::RightUp:
            // RightButtonUp takes no time, so step.at only labels failures here.
            got = clicks.RightButtonUp();
            break;
        case Input::Tick:
            // Tick returns a bool. Mapping it to OpenMenu lets one expected column serve every
            // input.
            got = clicks.Tick(step.at) ? TrayAction::OpenMenu : TrayAction::None;
            break;
        }
        EXPECT_EQ(got, step.expected) << "step " << index << " at " << step.at;
        ++index;
    }
}

// Short aliases keep the case tables aligned.
constexpr TrayAction kNone = TrayAction::None;
constexpr TrayAction kMenu = TrayAction::OpenMenu;
constexpr TrayAction kShow = TrayAction::ShowWindow;

// Timing rules the cases pin down: after a left release, the menu comes only at a tick more than
// 250 ms later, and only once. A double click shows the window, cancels the waiting menu and
// swallows releases for less than 500 ms. A right release opens the menu at once and drops a
// waiting left click.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayClicksTable,
    testing::Values(
        // The menu comes only after more than 250 ms, and once.
        TrayCase{"SingleClickOpensMenuLater",
                 {{Input::LeftUp, 1000, kNone},
                  {Input::Tick, 1100, kNone},
                  {Input::Tick, 1250, kNone},
                  {Input::Tick, 1251, kMenu},
                  {Input::Tick, 1400, kNone}}},
        // First release, double click, second release: window, no menu.
        TrayCase{"DoubleClickShowsWindowWithoutMenu",
                 {{Input::LeftUp, 1000, kNone},
                  {Input::DoubleClick, 1150, kShow},
                  {Input::LeftUp, 1200, kNone},
                  {Input::Tick, 1300, kNone},
                  {Input::Tick, 2000, kNone}}},
        // Every release within 500 ms is swallowed; at 500 ms a new click counts.
        TrayCase{"ReleasesAfterDoubleClickIgnoredFor500Ms",
                 {{Input::DoubleClick, 1000, kShow},
                  {Input::LeftUp, 1100, kNone},
                  {Input::LeftUp, 1499, kNone},
                  {Input::Tick, 1499, kNone},
                  {Input::LeftUp, 1500, kNone},
                  {Input::Tick, 1750, kNone},
                  {Input::Tick, 1751, kMenu}}},
        // After the quiet span the double-click time is forgotten.
        TrayCase{"DoubleClickTimeClearedByTheNextClick",
                 {{Input::DoubleClick, 1000, kShow},
                  {Input::LeftUp, 1600, kNone},
                  {Input::LeftUp, 1700, kNone},
                  {Input::Tick, 1951, kMenu}}},
        TrayCase{"RightClickOpensAtOnceAndCoversAWaitingClick",
                 {{Input::RightUp, 0, kMenu},
                  {Input::LeftUp, 1000, kNone},
                  {Input::RightUp, 1100, kMenu},
                  {Input::Tick, 1400, kNone}}}),
    [](const testing::TestParamInfo<TrayCase>& param) { return param.param.name; });

// Under a BusyScope, right releases, double clicks and ticks all return nothing. The left click
// from before the scope stays pending throughout.
TEST(TrayClicks, BusyHandlerIgnoresClicksAndHoldsTheMenu) {
    TTrayClicks clicks;
    EXPECT_EQ(clicks.LeftButtonUp(1000), kNone);
    {
        const TTrayClicks::BusyScope busy(clicks);
        EXPECT_TRUE(clicks.Busy());
        EXPECT_EQ(clicks.RightButtonUp(), kNone);
        EXPECT_EQ(clicks.DoubleClick(1100), kNone);
        EXPECT_FALSE(clicks.Tick(1300));
        { const TTrayClicks::BusyScope nested(clicks); }
        EXPECT_TRUE(clicks.Busy());
    }
    EXPECT_FALSE(clicks.Busy());
    // Nothing above touched the waiting click.
    EXPECT_TRUE(clicks.ClickPending());
    // The same time, 1300, now gives the menu: the tick made while busy did not use up the due
    // menu.
    EXPECT_TRUE(clicks.Tick(1300));
}

} // namespace
} // namespace orvena
