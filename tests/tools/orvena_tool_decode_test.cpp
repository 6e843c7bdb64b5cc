/*
 * Runs the built orvena-tool as a child process and checks its inflate and xml-value commands, its
 * failure reporting, and its help and version output. Each test gets its own temporary folder from
 * SetUp, and Write puts input files there. RunProcess returns the exit code, standard output and
 * standard error, and can feed standard input. Failures must leave standard output empty and name
 * the problem on standard error.
 */
#include "support/run_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;

const std::string kTool = ORVENA_TOOL_PATH;

// windowBits 31 is 15 plus 16, which makes zlib write a gzip header and trailer. The buffer is
// sized by deflateBound plus slack so one Z_FINISH call completes, then cut to total_out.
std::string Gzip(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

class ToolDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name combines the run's random seed and the test name, so tests in one run
        // use distinct folders.
        dir_ = fs::temp_directory_path() /
               ("orvena-tool-test-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path dir_;
};

// The document declares ISO-8859-15 and holds non-ASCII bytes plus an &amp; entity. A tool that
// re-encoded the text or left entities alone would fail the comparisons below.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n"
    "<vsd:UC_PersoenlicheVersichertendatenXML xmlns:vsd=\"http://example.invalid\">"
    "<vsd:Versicherter><vsd:Person><vsd:Nachname>M\xFCller &amp; S\xF6hne</vsd:Nachname>"
    "</vsd:Person></vsd:Versicherter></vsd:UC_PersoenlicheVersichertendatenXML>";

TEST_F(ToolDecodeTest, InflateWritesTheDocumentFromFileAndStandardInput) {
    const std::string member = Gzip(kDocument);
    const auto fromFile = RunProcess({kTool, "inflate", Write("pd.gz", member)});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, kDocument);

    // With no file argument, the compressed bytes are read from standard input.
    const auto fromStdin = RunProcess({kTool, "inflate"}, member);
    EXPECT_EQ(fromStdin.exitCode, 0);
    EXPECT_EQ(fromStdin.out, kDocument);
}

TEST_F(ToolDecodeTest, XmlValuePrintsTheValueBytesAsTheyStand) {
    const std::string file = Write("pd.xml", kDocument);
    const auto result =
        RunProcess({kTool, "xml-value",
                    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/Nachname", file});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The entity is resolved, the other bytes pass through unchanged, and a newline ends the
    // value.
    EXPECT_EQ(result.out, "M\xFCller & S\xF6hne\n");

    const auto missing =
        RunProcess({kTool, "xml-value", "UC_PersoenlicheVersichertendatenXML/Nope"}, kDocument);
    // A path that matches nothing is not an error: the tool exits 0 and prints an empty line.
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_EQ(missing.out, "\n");
}

struct FailureCase {
    std::vector<std::string> args;
    std::string input;
    int exitCode;
    std::string errorPart;
};

TEST_F(ToolDecodeTest, FailuresExplainThemselvesWithTheirExitCode) {
    // Exit 1 marks input the command rejects; exit 2 marks usage errors, unknown commands and
    // unreadable files.
    const std::vector<FailureCase> cases = {
        {{"xml-value", "a/b"}, "<root>no declaration</root>", 1, "not an XML document"},
        {{"frobnicate"}, "", 2, "unknown command 'frobnicate'"},
        {{"inflate", (dir_ / "absent.gz").string()}, "", 2, "absent.gz"},
        {{"xml-value"}, "", 2, "usage: orvena-tool xml-value"},
        {{"inflate", "a", "b"}, "", 2, "usage: orvena-tool inflate"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {kTool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto result = RunProcess(argv, c.input);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << c.args[0];
    }
}

TEST_F(ToolDecodeTest, HelpAndVersionGoToStandardOutput) {
    const auto help = RunProcess({kTool, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("inflate"), std::string::npos);
    EXPECT_NE(help.out.find("xml-value"), std::string::npos);

    const auto version = RunProcess({kTool, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind at position 0 tests that the output starts with "orvena-tool ".
    EXPECT_EQ(version.out.rfind("orvena-tool ", 0), 0u);

    const auto commandHelp = RunProcess({kTool, "inflate", "--help"});
    EXPECT_EQ(commandHelp.exitCode, 0);
    EXPECT_NE(commandHelp.out.find("usage: orvena-tool inflate"), std::string::npos);
}

} // namespace
} // namespace orvena
