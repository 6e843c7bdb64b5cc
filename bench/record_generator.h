#pragma once

// Folders of realistic record files for the store benchmarks: eGK reads of
// the four fixture cards and KVK reads, with names, birth dates, insurant
// numbers and read dates varied, and a few byte-identical copies, written
// with the program's own record file writer.

#include "decode/byte_string.h"
#include "records/patient.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvena::bench {

struct TRecordFolder {
    std::string path;        // ends with "/"
    std::size_t files = 0;   // record files in it
    std::size_t copies = 0;  // of them byte-identical to another file
    std::uint64_t bytes = 0; // their total size
};

// A folder of `count` record files, generated once and kept under
// $ORVENA_BENCH_DIR (else /tmp) for later runs. Empty path on failure.
TRecordFolder CachedRecordFolder(std::size_t count);

// Generates the record files into an existing, empty folder.
TRecordFolder GenerateRecordFolder(const std::string& folder, std::size_t count);

// Makes realistic reads one at a time; the same seed gives the same
// sequence of reads.
class TRecordGenerator {
public:
    explicit TRecordGenerator(std::uint32_t seed);
    ~TRecordGenerator();
    TRecordGenerator(const TRecordGenerator&) = delete;
    TRecordGenerator& operator=(const TRecordGenerator&) = delete;

    // The next read: an eGK of one of the four fixture cards (three in four
    // reads) or a KVK, named ":card:" like a fresh card read.
    std::unique_ptr<TPatient> Next();

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// BuildFileName of either kind plus the extension, fitted for Linux.
std::string RecordFileName(const TPatient& record, int counter);

} // namespace orvena::bench
