// The start's rules: which start does what, the socket's lines, the names of
// the lock and the socket, the version text and numbers.

#include "app/startup/instance_lock.h"
#include "app/startup/instance_message.h"
#include "app/startup/start_decision.h"
#include "app/startup/version_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace orvena {
namespace {

struct StartCase {
    std::vector<std::string> arguments;
    bool anotherInstanceRuns;
    TStartDecision expected;
};

// The three helpers build the expected outcomes: run normally with nothing sent, remove the
// autostart entry and stop, or send a message to the running instance.
TStartDecision RunProgram() {
    return {true, std::nullopt, false};
}
TStartDecision UninstallAlone() {
    return {false, std::nullopt, true};
}
TStartDecision Send(const TInstanceMessage& message, bool removeAutostart = false) {
    return {false, message, removeAutostart};
}

// The first argument is searched, ignoring case, for "uninstall" anywhere in it. If another
// instance runs, that sends quit and removes the autostart entry; with none running, it removes
// the entry alone. Any other first argument, even "", sends show with false. No arguments sends
// show with true. A first start without the word runs the program.
TEST(StartDecisionTest, FirstArgumentAndRunningInstanceDecide) {
    const std::vector<StartCase> cases = {
        // A second start brings the running instance to the front...
        {{}, true, Send(ShowInstanceMessage(true))},
        {{"--minimized"}, true, Send(ShowInstanceMessage(false))},
        {{""}, true, Send(ShowInstanceMessage(false))},
        // ...or makes it quit and removes the autostart entry.
        {{"/Uninstall"}, true, Send(QuitInstanceMessage(), true)},
        {{"-UNINSTALL"}, true, Send(QuitInstanceMessage(), true)},
        {{"xxUnInStAlLyy", "more"}, true, Send(QuitInstanceMessage(), true)},
        // Only the first argument counts.
        {{"/minimized", "/uninstall"}, true, Send(ShowInstanceMessage(false))},
        {{"/minimized", "/uninstall"}, false, RunProgram()},
        // A first start with the word removes the entry and ends without a window.
        {{"-UNINSTALL"}, false, UninstallAlone()},
        {{"uninstall"}, false, UninstallAlone()},
        {{}, false, RunProgram()},
        {{"uninstal"}, false, RunProgram()},
        {{"un install"}, true, Send(ShowInstanceMessage(false))},
    };
    for (const StartCase& c : cases) {
        // The label names the first argument and whether the start is the first or a second one.
        const std::string label =
            (c.arguments.empty() ? std::string("(none)") : c.arguments.front()) +
            (c.anotherInstanceRuns ? " second" : " first");
        EXPECT_EQ(DecideStart(c.arguments, c.anotherInstanceRuns), c.expected) << label;
    }
}

// argv[0] is skipped, and argc 0 with a null argv gives an empty list.
TEST(StartDecisionTest, CommandLineArgumentsSkipTheProgramName) {
    const char* argv[] = {"/usr/bin/orvena", "/Uninstall", "x", nullptr};
    EXPECT_EQ(CommandLineArguments(3, argv), (std::vector<std::string>{"/Uninstall", "x"}));
    EXPECT_TRUE(CommandLineArguments(1, argv).empty());
    EXPECT_TRUE(CommandLineArguments(0, nullptr).empty());
}

// Each message formats to its line with a newline. Parsing that line without its newline gives the
// same message back.
TEST(InstanceMessageTest, TheThreeLinesGoBothWays) {
    const std::vector<std::pair<TInstanceMessage, std::string>> lines = {
        {ShowInstanceMessage(true), "show 0 1\n"},
        {ShowInstanceMessage(false), "show 0 0\n"},
        {QuitInstanceMessage(), "quit\n"},
    };
    for (const auto& [message, line] : lines) {
        EXPECT_EQ(FormatInstanceLine(message), line);
        // The parser is given lines without the newline, as if read line by line.
        const std::string withoutNewline = line.substr(0, line.size() - 1);
        EXPECT_EQ(ParseInstanceLine(withoutNewline), message) << withoutNewline;
    }
    // The message codes are pinned to these exact values.
    EXPECT_EQ(ShowInstanceMessage(true).message, 0x0407u);
    EXPECT_EQ(QuitInstanceMessage().message, 0x0408u);
}

// Only the three exact lines parse. Extra or leading spaces, other case, a carriage return, a kept
// newline, an embedded NUL (the length argument keeps it), leading zeros, other numbers and an
// overlong line are all refused.
TEST(InstanceMessageTest, AnythingElseIsRejected) {
    const std::vector<std::string> garbage = {
        "",
        "show",
        "show 0 2",
        "show 1 1",
        "show 0 1 ",
        " quit",
        "QUIT",
        "quit\r",
        "quit now",
        "show 00 1",
        "show 0 1\n",
        std::string("quit\0", 5),
        std::string(200, 'q'),
    };
    for (const std::string& line : garbage)
        EXPECT_EQ(ParseInstanceLine(line), std::nullopt) << line;
}

TEST(StartNamesTest, LockAndSocketCarryTheUserWhereTheFolderIsShared) {
    // An absolute runtime folder loses its trailing slash.
    const TRuntimeFolder own = RuntimeFolderFrom("/run/user/1000/");
    EXPECT_EQ(own.path, "/run/user/1000");
    // In a private folder the lock name carries no user id.
    EXPECT_EQ(InstanceLockPathIn(own, 1000),
              "/run/user/1000/LYGWFSC_OhesCyne_29552gfu3cs81706ys0.lock");
    EXPECT_EQ(InstanceServerNameIn(own, 1000), "/run/user/1000/TORVENA_MainForm_43783_1000");

    // The cast gives the list one element type, const char*. Null, empty and relative paths all
    // count as unusable.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "run/user/1000"}) {
        const TRuntimeFolder shared = RuntimeFolderFrom(unusable);
        EXPECT_FALSE(shared.privateToUser);
        // In the shared /tmp fallback, the lock name gains "-" and the user id.
        EXPECT_EQ(InstanceLockPathIn(shared, 1001),
                  "/tmp/LYGWFSC_OhesCyne_29552gfu3cs81706ys0-1001.lock");
        EXPECT_EQ(InstanceServerNameIn(shared, 1001), "/tmp/TORVENA_MainForm_43783_1001");
    }

    // An absolute value is used as is. A relative or missing value falls back to home plus
    // "/.config", and an empty home gives an empty result.
    EXPECT_EQ(ConfigHomeFrom("/x/conf", "/home/a"), "/x/conf");
    EXPECT_EQ(ConfigHomeFrom("relative", "/home/a"), "/home/a/.config");
    EXPECT_EQ(ConfigHomeFrom(nullptr, "/home/a"), "/home/a/.config");
    EXPECT_EQ(ConfigHomeFrom(nullptr, ""), "");
}

TEST(VersionTest, VersionText) {
    const std::vector<std::pair<std::optional<std::string_view>, std::string>> cases = {
        {"1.1.1.28", "V1.1.1.028"},
        {"1,1,1,28", "V1.1.1.028"},
        {"2.0.0.1234", "V2.0.0.1234"},
        {"1.0.0.1", "V1.0.0.001"},
        {"1.2", "V1.0.0.002"},
        {"7", "V0.0.0.007"},
        {"", "V0.0.0.000"},
        {" \t1.2.3.4 \r\n", "V1.2.3.004"},
        {"1. 2 .3.4", "V1.0.3.004"}, // the rest is trimmed, not the part before a dot
        {"1.\t2.3. 4", "V1.2.3.004"},
        {"1,2.3,40", "V1.2.3.040"},
        {"1.2.3.4.5", "V1.2.3.004"},
        {"a.b.c.d", "V0.0.0.000"},
        {"1.-2.+3.4x", "V1.0.0.000"},
        {"1.2.3.99999999999", "V1.2.3.000"},
        {"1..3.4", "V1.0.3.004"},
        {std::nullopt, "V1.0.0"},
    };
    for (const auto& [fileVersion, text] : cases)
        EXPECT_EQ(BuildVersionText(fileVersion, kVersionFallback), text)
            << (fileVersion ? *fileVersion : "(none)");
    // With no file version, the fallback is used as written after "V", without padding.
    EXPECT_EQ(BuildVersionText(std::nullopt, "9.9"), "V9.9");
}

// The same part rules apply, but commas are not replaced. So "1,1,1,28" is one bad part and gives
// all zeros, and " 2" counts as 0 here.
TEST(VersionTest, VersionNumbers) {
    const std::vector<std::pair<std::optional<std::string_view>, TVersionNumbers>> cases = {
        {"1.1.1.28", {1, 1, 1, 28}},
        {"2.0.0.1234", {2, 0, 0, 1234}},
        {"1.2", {1, 0, 0, 2}},
        {"  3.4.5.6  ", {3, 4, 5, 6}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        // No comma replacement and no trimming of the parts here.
        {"1,1,1,28", {0, 0, 0, 0}},
        {"1. 2.3.4", {1, 0, 3, 4}},
        {"x.2.y.4", {0, 2, 0, 4}},
        {std::nullopt, {0, 0, 0, 0}},
    };
    for (const auto& [fileVersion, numbers] : cases)
        EXPECT_EQ(ReadVersionNumbers(fileVersion), numbers)
            << (fileVersion ? *fileVersion : "(none)");
}

TEST(VersionTest, ProgramVersionComesFromTheBuild) {
    // The build's version has four numbers, so text and numbers agree.
    ASSERT_TRUE(ProgramFileVersion().has_value());
    const TVersionNumbers& numbers = ProgramVersionNumbers();
    // The text rebuilt from the numbers must match the program's text, and the check below shows
    // the fallback was not used.
    EXPECT_EQ(ProgramVersionText(), BuildVersionText(std::to_string(numbers.majorVersion) + "." +
                                                         std::to_string(numbers.minorVersion) +
                                                         "." + std::to_string(numbers.release) +
                                                         "." + std::to_string(numbers.build),
                                                     kVersionFallback));
    EXPECT_NE(ProgramVersionText(), "V1.0.0");
}

} // namespace
} // namespace orvena
