/*
 * Runs orvena-tool on reference card data from ORVENA_TEST_DATA and compares its output byte for
 * byte with stored record files. The egk, kvk and kvk-memory commands build a record from card
 * answers, and --read-date fixes the stamp so the output is reproducible. show reads a record and
 * writes it back, so together these tests check both directions of the record format. A failure
 * table pins exit codes and error text for bad records, bad card data and bad arguments.
 */
#include "support/run_process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

namespace orvena {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;

const std::string kTool = ORVENA_TOOL_PATH;
const std::string kData = ORVENA_TEST_DATA;

std::string ReadData(const std::string& relative) {
    // Opening at the end lets tellg give the file size, so the whole file is read in one call.
    std::ifstream in(kData + "/" + relative, std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in) << relative;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Same gzip helper as in the decode test: windowBits 31 selects the gzip wrapper.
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

// Lower-case hex with a space after every byte; for example, bytes 0xA2 0x13 give "a2 13 ".
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
        text += ' ';
    }
    return text;
}

class ToolRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvena-tool-record-test-" +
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

TEST_F(ToolRecordTest, EGKFromContainersOrTextGivesTheRecordFile) {
    // The three compressed containers are separate files. The fixed read date makes the record's
    // stamp match the stored file.
    const auto containers = RunProcess({kTool, "egk", "--read-date", "02.01.2026 - 08.15.00",
                                        Write("pd.gz", Gzip(ReadData("egk/v50_pd.xml"))),
                                        Write("vd.gz", Gzip(ReadData("egk/v50_vd.xml"))),
                                        Write("gvd.gz", Gzip(ReadData("egk/v50_gvd.xml")))});
    EXPECT_EQ(containers.exitCode, 0) << containers.err;
    EXPECT_EQ(containers.out, ReadData("records/egk_v50.egk"));

    // Text laid out over several lines is flattened as a card read does it.
    std::string spread = ReadData("egk/v52_pkv_pd.xml");
    // Each "><" becomes ">\n   <", and the search resumes at the inserted ">". Since a newline now
    // follows it, the loop moves on instead of matching its own insertion.
    for (std::size_t at = spread.find("><"); at != std::string::npos; at = spread.find("><", at))
        spread.replace(at, 2, ">\n   <");
    // The leading CRLF and trailing newlines must be tolerated too. The third argument is
    // gvd_absent.bin, and the expected record is the no_gvd one.
    const auto text = RunProcess({kTool, "egk", "--read-date", "01.04.2026 - 09.00.00",
                                  Write("pd.xml", "\r\n" + spread + "\n\n"),
                                  kData + "/egk/v52_pkv_vd.xml", kData + "/egk/gvd_absent.bin"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, ReadData("records/egk_v52_pkv_no_gvd.egk"));

    // Two files suffice; the third argument is optional.
    const auto withoutProtected =
        RunProcess({kTool, "egk", "--read-date", "15.11.2025 - 11.11.11",
                    kData + "/egk/v50_pkv_pd.xml", kData + "/egk/v50_pkv_vd.xml"});
    EXPECT_EQ(withoutProtected.exitCode, 0) << withoutProtected.err;
    EXPECT_EQ(withoutProtected.out, ReadData("records/egk_v50_pkv_terminal.egk"));
}

TEST_F(ToolRecordTest, KVKFromFileOrHexText) {
    const std::string answer = ReadData("records/kvk_commands.bin");
    const std::string expected = ReadData("records/kvk_commands.kvk");
    // The same answer is given as a file path, as hex text and as "-" for standard input.
    for (const std::string& argument :
         {kData + "/records/kvk_commands.bin", Hex(answer), std::string("-")}) {
        const auto result =
            RunProcess({kTool, "kvk", "--read-date", "05.12.2026 - 14.07.09", argument}, answer);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, expected) << argument;
    }

    // The fixed text form carries its own read date; a stamp overrides it.
    const auto own = RunProcess({kTool, "kvk", kData + "/records/kvk_fixed_text.bin"});
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out, ReadData("records/kvk_fixed_text.kvk"));
    const auto stamped = RunProcess({kTool, "kvk", "--read-date", "24.12.2026 - 18.00.00",
                                     kData + "/records/kvk_fixed_text.bin"});
    // 39 characters cover "KVK\r\n" (5), "Eingelesen=" (11), the 21-character stamp and "\r\n"
    // (2).
    EXPECT_EQ(stamped.out.substr(0, 39), "KVK\r\nEingelesen=24.12.2026 - 18.00.00\r\n");
}

TEST_F(ToolRecordTest, KVKMemoryImageUsesTheTemplateInside) {
    const std::string answer = ReadData("records/kvk_commands.bin");
    // The test takes the byte at index 2 plus 3 as the template length; if that byte were 5, the
    // first 8 bytes of the answer would form the template.
    const std::size_t templateLength = 3 + static_cast<unsigned char>(answer[2]);
    const std::string cardTemplate = answer.substr(0, templateLength);
    // The image is four leading bytes, the template and one 0xC0 byte, filled with 0xFF up to 256
    // bytes.
    std::string image = std::string("\xA2\x13\x10\x91", 4) + cardTemplate + "\xC0";
    image.append(256 - image.size(), '\xFF');

    std::string expected = ReadData("records/kvk_commands.kvk");
    // Only the first templateLength * 2 characters of the Template value remain in the expected
    // record, for example 16 for an 8-byte template.
    const std::size_t line = expected.find("Template=") + 9;
    expected.replace(line, expected.find('\r', line) - line,
                     expected.substr(line, templateLength * 2));
    const auto result = RunProcess(
        {kTool, "kvk-memory", "--read-date", "05.12.2026 - 14.07.09", Write("image.bin", image)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);
}

TEST_F(ToolRecordTest, ShowRewritesEveryFixtureUnchanged) {
    // Every stored record must come through show unchanged, so reading and writing must be inverse
    // for all six.
    for (const char* name : {"kvk_commands.kvk", "kvk_fixed_text.kvk", "egk_v50.egk", "egk_v52.egk",
                             "egk_v52_pkv_no_gvd.egk", "egk_v50_pkv_terminal.egk"}) {
        const std::string path = kData + "/records/" + name;
        const auto result = RunProcess({kTool, "show", path});
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_EQ(result.out, ReadData(std::string("records/") + name)) << name;
    }
}

struct FailureCase {
    std::vector<std::string> args;
    int exitCode;
    std::string errorPart;
};

TEST_F(ToolRecordTest, FailuresExplainThemselvesWithTheirExitCode) {
    const std::string notRecord = Write("x.kvk", "kvk\r\nEingelesen=05.12.2026 - 14.07.09\r\n");
    const std::string emptyPd = Write("pd.xml", "");
    const std::string vd = kData + "/egk/v50_vd.xml";
    // Well-formed hex text that still does not decode as a card answer.
    const std::string template60 = "60 03 80 01 41";
    // A lower-case header fails with exit 1. A nonexistent path given to kvk is taken as hex text
    // and fails with exit 2. 31.02 is no valid stamp, and egk accepts only two or three files.
    const std::vector<FailureCase> cases = {
        {{"show", notRecord}, 1, "neither \"KVK\" nor \"EGK\""},
        {{"show", (dir_ / "absent.kvk").string()}, 2, "absent.kvk"},
        {{"show"}, 2, "usage: orvena-tool show"},
        {{"kvk", template60}, 1, "do not decode"},
        {{"kvk-memory", "00 13 10 92 60"}, 1, "no KVK template"},
        {{"kvk", (dir_ / "absent.bin").string()}, 2, "not hexadecimal text"},
        {{"kvk", "--read-date", "31.02.2026 - 10.00.00", template60}, 2, "no read stamp"},
        {{"kvk", "--read-date"}, 2, "--read-date needs a stamp"},
        {{"kvk"}, 2, "usage: orvena-tool kvk"},
        {{"egk", emptyPd, vd}, 1, "do not decode"},
        {{"egk", vd}, 2, "usage: orvena-tool egk"},
        {{"egk", emptyPd, vd, vd, vd}, 2, "usage: orvena-tool egk"},
        {{"egk", (dir_ / "absent.xml").string(), vd}, 2, "absent.xml"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {kTool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto result = RunProcess(argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << c.errorPart;
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << c.args[0];
    }
}

} // namespace
} // namespace orvena
