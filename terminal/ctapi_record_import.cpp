#include "terminal/ctapi_record_import.h"

#include "decode/egk_card.h"
#include "decode/inflate.h"
#include "decode/kvk_card.h"
#include "decode/text.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/record_text.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace orvena {
namespace {

using Terminal = TCTAPIReaderObject;

constexpr std::size_t kInsuranceDataHeader = 8;
// Below the temporary folder, for dumps the export folder does not take.
constexpr char kFallbackDumpFolder[] = "orvena-navira500";

int Word(ByteView bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]) << 8 |
           static_cast<std::uint8_t>(bytes[offset + 1]);
}

// The eGK reads go on while the status, without its low four bits, is success.
bool EGKReadSucceeded(std::uint16_t status) {
    return (status & 0xFFF0) == Terminal::kSuccess;
}

bool PinOutstanding(std::uint16_t status) {
    return status == Terminal::kPinOutstanding || status == Terminal::kPinOutstandingAlt;
}

const ByteString* AnswerOf(const TRawTerminalRecord& record, std::string_view command) {
    for (const auto& answer : record.answers)
        if (answer.command == command)
            return &answer.data;
    return nullptr;
}

} // namespace

bool FindEGKRecordContainers(ByteView personalDataAnswer, ByteView insuranceDataAnswer,
                             TEGKRecordContainers& containers) {
    containers = {};
    if (personalDataAnswer.size() < 2 || insuranceDataAnswer.size() < kInsuranceDataHeader)
        return false;
    containers.personalData = personalDataAnswer.substr(2);

    const ByteView vd = insuranceDataAnswer;
    const int vdLength = Word(vd, 2) - Word(vd, 0) + 1;
    if (vdLength <= 0 || static_cast<std::size_t>(vdLength) > vd.size() - kInsuranceDataHeader)
        return false;
    containers.insuranceData = vd.substr(kInsuranceDataHeader, static_cast<std::size_t>(vdLength));

    const int gvdStart = Word(vd, 4);
    const int gvdLength = Word(vd, 6) - gvdStart + 1;
    if (gvdLength > kLeastProtectedData && gvdLength < kProtectedDataLimit &&
        gvdStart < kProtectedDataLimit) {
        if (static_cast<std::size_t>(gvdStart) + static_cast<std::size_t>(gvdLength) > vd.size())
            return false;
        containers.protectedData =
            vd.substr(static_cast<std::size_t>(gvdStart), static_cast<std::size_t>(gvdLength));
    }
    return true;
}

bool ExpandEGKContainer(ByteView container, ByteString& text) {
    text.clear();
    const ByteString laidOut = LayOutDocumentLines(TrimView(Inflate(SkipGzipHeader(container))));
    if (laidOut.size() > TeGKCard::kTextCapacity)
        return false;
    text = JoinTrimmedLines(laidOut);
    return true;
}

TCTAPIRecordImport::TCTAPIRecordImport(TCTAPIReaderObject& terminal, TTerminalHost& host,
                                       const Clock& clock, Proceed proceed)
    : terminal_(terminal), host_(host), clock_(clock), proceed_(std::move(proceed)) {}

bool TCTAPIRecordImport::Send(Command command, std::uint16_t& status) {
    status = (terminal_.*command)();
    goOn_ = proceed_();
    return goOn_;
}

void TCTAPIRecordImport::Keep(TRawTerminalRecord& record, std::string_view command,
                              std::uint16_t status) {
    record.answers.push_back({std::string(command), status, ByteString(terminal_.Response())});
}

std::uint16_t TCTAPIRecordImport::ImportKVKRecord() {
    goOn_ = true;
    TRawTerminalRecord record{"KVK", {}};
    std::uint16_t status = 0;
    bool erased = false;
    Send(&Terminal::SelectKVK, status);
    if (goOn_ && status == Terminal::kSuccess) {
        Send(&Terminal::ReadKVKRecord, status);
        if (status == Terminal::kSuccess)
            Keep(record, "ReadKVKRecord", status);
        if (goOn_ && status == Terminal::kSuccess) {
            Send(&Terminal::EraseRecord, status);
            erased = status == Terminal::kSuccess;
            if (erased && goOn_)
                Send(&Terminal::EjectICC, status);
        }
    }
    // Erased means this is the only copy: it is delivered even when the
    // eject failed or the run is stopping.
    if (erased)
        DeliverKVK(record);
    return Finish(status, erased);
}

std::uint16_t TCTAPIRecordImport::ImportEGKRecord() {
    goOn_ = true;
    TRawTerminalRecord record{"eGK", {}};
    std::uint16_t status = 0;
    Send(&Terminal::SelectHCA, status); // answers no data; its status tells nothing
    bool succeeded = true;
    const auto step = [&](Command command, std::string_view keepAs) {
        if (!succeeded || !goOn_) {
            succeeded = false;
            return;
        }
        Send(command, status);
        succeeded = EGKReadSucceeded(status);
        if (succeeded && !keepAs.empty())
            Keep(record, keepAs, status);
    };
    step(&Terminal::ReadStatusVD, "ReadStatusVD");
    step(&Terminal::ReadPD, "ReadPD");
    step(&Terminal::ReadVD, "ReadVD");
    step(&Terminal::EraseRecord, {});
    const bool erased = succeeded;
    if (erased)
        DeliverEGK(record);
    return Finish(status, erased);
}

std::uint16_t TCTAPIRecordImport::Finish(std::uint16_t status, bool erased) {
    if (!goOn_)
        return erased ? status : Terminal::kNoStatus;
    // While the terminal waits for its PIN the card stays in the slot.
    if (!PinOutstanding(status)) {
        std::uint16_t ejected = 0;
        Send(&Terminal::EjectICC, ejected);
    }
    return status;
}

void TCTAPIRecordImport::DeliverKVK(const TRawTerminalRecord& record) {
    const ByteString* data = AnswerOf(record, "ReadKVKRecord");
    auto patient = std::make_unique<TKVKPatient>(kNavira500FileName, clock_);
    if (data == nullptr || !patient->LoadFromCardData(*data)) {
        KeepUnreadable(record, "kvk-decode");
        return;
    }
    host_.AcceptImportedRecord(std::move(patient), true);
}

void TCTAPIRecordImport::DeliverEGK(const TRawTerminalRecord& record) {
    const ByteString* statusText = AnswerOf(record, "ReadStatusVD");
    const ByteString* pdAnswer = AnswerOf(record, "ReadPD");
    const ByteString* vdAnswer = AnswerOf(record, "ReadVD");
    TEGKRecordContainers containers;
    if (!statusText || !pdAnswer || !vdAnswer ||
        !FindEGKRecordContainers(*pdAnswer, *vdAnswer, containers)) {
        KeepUnreadable(record, "egk-layout");
        return;
    }
    ByteString pdText;
    ByteString vdText;
    ByteString gvdText;
    if (!ExpandEGKContainer(containers.personalData, pdText) ||
        !ExpandEGKContainer(containers.insuranceData, vdText) ||
        (!containers.protectedData.empty() &&
         !ExpandEGKContainer(containers.protectedData, gvdText)) ||
        pdText.empty() || vdText.empty()) {
        KeepUnreadable(record, "egk-document");
        return;
    }
    TDateTime readDate = TerminalReadDate(*statusText);
    if (readDate == 0)
        readDate = clock_.Now();
    auto patient = std::make_unique<TEGKPatient>(kNavira500FileName, clock_);
    if (!patient->SetXmlData(pdText, vdText, gvdText, readDate)) {
        KeepUnreadable(record, "egk-decode");
        return;
    }
    // An eGK row from the terminal is not selected.
    host_.AcceptImportedRecord(std::move(patient), false);
}

void TCTAPIRecordImport::KeepUnreadable(const TRawTerminalRecord& record, std::string_view reason) {
    const TDateTime now = clock_.Now();
    const std::string text = RecordDumpText(record, terminal_.Name(), now, reason);
    std::string path = WriteRecordDump(host_.DumpFolder(), terminal_.Name(), now, text);
    if (path.empty()) {
        // Export is off, or the export folder is an unreachable share; the
        // bytes must still land somewhere the line can point to.
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (!error)
            path = WriteRecordDump((temporary / kFallbackDumpFolder).string() + "/",
                                   terminal_.Name(), now, text);
    }
    if (!path.empty())
        host_.Report(TerminalEvent::MobileRecordUnreadable, 0, path);
}

} // namespace orvena
