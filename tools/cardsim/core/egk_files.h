#pragma once

#include "decode/byte_string.h"
#include "tools/cardsim/core/gzip_writer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvena::cardsim {

// The three insured-person documents of an eGK as XML text. A card without
// protected data has no GVD.
struct EGKDocuments {
    ByteString personalData;
    ByteString insuranceData;
    std::optional<ByteString> protectedData;

    friend bool operator==(const EGKDocuments&, const EGKDocuments&) = default;
};

// The same documents as the gzip members a card stores.
struct EGKContainers {
    ByteString personalData;
    ByteString insuranceData;
    std::optional<ByteString> protectedData;

    friend bool operator==(const EGKContainers&, const EGKContainers&) = default;
};

// The contents of the two elementary files of the health-care application:
// EF.PD (short file identifier 1) and EF.VD (short file identifier 2).
struct EGKFiles {
    ByteString personalDataFile;
    ByteString insuranceDataFile;

    friend bool operator==(const EGKFiles&, const EGKFiles&) = default;
};

// A card's files have a fixed size larger than their contents; the rest is
// padding.
inline constexpr std::size_t kPersonalDataFileSize = 850;
inline constexpr std::size_t kInsuranceDataFileSize = 1250;
// The first byte after EF.VD's offset header.
inline constexpr std::size_t kInsuranceDataHeaderSize = 8;

struct EGKLayoutOptions {
    // Files are padded to these sizes when their contents are shorter.
    std::size_t personalDataFileSize = kPersonalDataFileSize;
    std::size_t insuranceDataFileSize = kInsuranceDataFileSize;
    char padding = '\0';
};

EGKContainers CompressEGKDocuments(const EGKDocuments& documents, const GzipOptions& gzip = {});

// EF.PD: the container's length in two bytes, then the container. EF.VD: the
// offsets of the first and last byte of the VD container and of the GVD
// container (FF FF FF FF when there is none), then the VD container and the
// GVD container right behind it. Empty when a length or an offset does not
// fit its two bytes.
std::optional<EGKFiles> LayOutEGKFiles(const EGKContainers& containers,
                                       const EGKLayoutOptions& options = {});

} // namespace orvena::cardsim
