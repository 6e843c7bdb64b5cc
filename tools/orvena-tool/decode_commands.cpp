/*
 * Defines the decode group of orvena-tool subcommands, inflate and xml-value. Each reads a file or
 * standard input through ReadInput and writes raw bytes to standard output. kCommands is their
 * table, which DecodeCommands hands to main's dispatcher. The run functions are declared ahead of
 * the table so it can name them, and each uses its own table entry for usage errors.
 */
#include "decode/inflate.h"
#include "decode/xml.h"
#include "tools/common/read_input.h"
#include "tools/orvena-tool/command.h"

#include <cstdio>
#include <string>

namespace orvena::tool {
namespace {

void WriteBytes(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int RunInflate(Arguments args);
int RunXmlValue(Arguments args);

constexpr Command kCommands[] = {
    {"inflate", "[FILE]", "expand a gzip member (a card container dump) to standard output",
     RunInflate},
    {"xml-value", "PATH [FILE]", "print the value at an element path of an XML document",
     RunXmlValue},
};

int RunInflate(Arguments args) {
    // At most one argument; with none, standard input is read.
    if (args.size() > 1)
        return UsageError(kCommands[0]);
    std::string error;
    const auto input = ReadInput(args.empty() ? "" : std::string(args[0]), error);
    if (!input)
        return Fail(kExitUsage, error);
    // The gzip header is skipped before the rest is inflated.
    WriteBytes(Inflate(SkipGzipHeader(*input)));
    return kExitOk;
}

int RunXmlValue(Arguments args) {
    // args[0] is the element path; a second argument names the file, otherwise standard input is
    // read.
    if (args.empty() || args.size() > 2)
        return UsageError(kCommands[1]);
    std::string error;
    const auto input = ReadInput(args.size() == 2 ? std::string(args[1]) : "", error);
    // An unreadable input exits with the usage code, and input that does not load as XML exits as
    // a decode failure.
    if (!input)
        return Fail(kExitUsage, error);
    TXMLDocument document;
    if (!document.LoadXml(*input))
        return Fail(kExitFailed, "the input is not an XML document this program can read");
    WriteBytes(document.GetValue(args[0]));
    WriteBytes("\n");
    return kExitOk;
}

} // namespace

std::span<const Command> DecodeCommands() {
    return kCommands;
}

} // namespace orvena::tool
