/*
 * Builds the two eGK file images from document texts. CompressEGKDocuments gzips each document
 * with the same options. LayOutEGKFiles puts EF.PD's container behind its big-endian length, and
 * writes EF.VD's four big-endian offsets ahead of the VD and GVD containers. Both files are then
 * padded to their configured sizes. Any length or offset that would not fit two bytes fails the
 * whole layout.
 */
#include "tools/cardsim/core/egk_files.h"

namespace orvena::cardsim {
namespace {

// Largest value that a two-byte length or offset can hold.
constexpr std::size_t kMaxOffset = 0xFFFF;

void AppendBigEndian16(ByteString& out, std::size_t value) {
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

void PadTo(ByteString& file, std::size_t size, char padding) {
    // Contents already at or above size are left as they are, never cut.
    if (file.size() < size)
        file.append(size - file.size(), padding);
}

} // namespace

EGKContainers CompressEGKDocuments(const EGKDocuments& documents, const GzipOptions& gzip) {
    EGKContainers containers;
    containers.personalData = GzipCompress(documents.personalData, gzip);
    containers.insuranceData = GzipCompress(documents.insuranceData, gzip);
    if (documents.protectedData)
        containers.protectedData = GzipCompress(*documents.protectedData, gzip);
    return containers;
}

std::optional<EGKFiles> LayOutEGKFiles(const EGKContainers& containers,
                                       const EGKLayoutOptions& options) {
    if (containers.personalData.size() > kMaxOffset)
        return std::nullopt;
    EGKFiles files;
    AppendBigEndian16(files.personalDataFile, containers.personalData.size());
    files.personalDataFile += containers.personalData;
    PadTo(files.personalDataFile, options.personalDataFileSize, options.padding);

    // An empty container has no last byte; its end offset is start - 1.
    const std::size_t vdStart = kInsuranceDataHeaderSize;
    // E.g. a 400-byte VD container gives offsets 8 and 407, so a GVD would start at 408; an empty
    // one gives 7, without wrapping.
    const std::size_t vdEnd = vdStart + containers.insuranceData.size() - 1;
    const std::size_t gvdStart = vdEnd + 1;
    const std::size_t gvdSize =
        containers.protectedData ? containers.protectedData->size() : std::size_t{0};
    const std::size_t gvdEnd = gvdStart + gvdSize - 1;
    if (vdEnd > kMaxOffset ||
        (containers.protectedData && (gvdStart >= kMaxOffset || gvdEnd > kMaxOffset)))
        return std::nullopt;

    ByteString& vd = files.insuranceDataFile;
    AppendBigEndian16(vd, vdStart);
    AppendBigEndian16(vd, vdEnd);
    if (containers.protectedData) {
        AppendBigEndian16(vd, gvdStart);
        AppendBigEndian16(vd, gvdEnd);
    } else {
        // Without a GVD, both of its offsets read FF FF.
        vd.append(4, '\xFF');
    }
    vd += containers.insuranceData;
    if (containers.protectedData)
        vd += *containers.protectedData;
    PadTo(vd, options.insuranceDataFileSize, options.padding);
    return files;
}

} // namespace orvena::cardsim
