/*
 * Reads all of a file or of standard input into memory in 64 KiB chunks. It fails, with a message
 * in error, when the file cannot be opened, on a read error, or past kMaxInput bytes. A file
 * opened here is closed by FileCloser when the function returns; standard input is never closed.
 */
#include "tools/common/read_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace orvena::tool {
namespace {

// Card dumps and record files are a few kilobytes; refuse what cannot be one.
constexpr std::size_t kMaxInput = 64u << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<ByteString> ReadInput(const std::string& path, std::string& error) {
    const bool fromStdin = path.empty() || path == "-";
    std::unique_ptr<std::FILE, FileCloser> owned;
    std::FILE* file = stdin;
    if (!fromStdin) {
        owned.reset(std::fopen(path.c_str(), "rb"));
        if (!owned) {
            // errno from fopen is turned into text before any other call can change it.
            error = path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        file = owned.get();
    }
    ByteString data;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        data.append(buffer, got);
        // The check follows each append, so exactly 64 MiB passes and one byte more fails.
        if (data.size() > kMaxInput) {
            error = (fromStdin ? std::string("standard input") : path) + ": larger than 64 MiB";
            return std::nullopt;
        }
        // A short read means end of file or an error, and ferror tells the two apart.
        if (got < sizeof buffer) {
            if (std::ferror(file)) {
                error = (fromStdin ? std::string("standard input") : path) + ": read error";
                return std::nullopt;
            }
            break;
        }
    }
    return data;
}

} // namespace orvena::tool
