#pragma once

// The simulated Navira500 as the tests steer it: the control functions of the
// same library the program binds, and the records to store in it, built with
// the card simulator core.

#include "decode/byte_string.h"
#include "sims/ctapi_sim_control.h"
#include "tools/cardsim/core/egk_files.h"
#include "tools/cardsim/core/kvk_template.h"
#include "tools/cardsim/core/sample_cards.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace orvena::test {

// The three answers of an eGK record: the status file, EF.PD and EF.VD.
struct EGKRecordFiles {
    ByteString statusText;
    ByteString personalDataFile;
    ByteString insuranceDataFile;
};

struct CtSim {
    void (*Reset)();
    void (*AddKVKRecord)(unsigned short, const unsigned char*, size_t);
    void (*AddEGKRecord)(unsigned short, const unsigned char*, size_t, const unsigned char*, size_t,
                         const unsigned char*, size_t);
    size_t (*RecordCount)(unsigned short);
    void (*SetDetached)(unsigned short, int);
    void (*SetPin)(unsigned short, int, unsigned short, int, unsigned short);
    void (*Inject)(unsigned short, const char*, int, unsigned short, signed char);
    void (*InjectAnswer)(unsigned short, const char*, int, const unsigned char*, size_t,
                         unsigned int);
    const char* (*CallLogText)();
    void (*ClearCallLog)();

    static const unsigned char* Bytes(const ByteString& bytes) {
        return reinterpret_cast<const unsigned char*>(bytes.data());
    }
    void AddKVK(unsigned short port, const ByteString& data) const {
        AddKVKRecord(port, Bytes(data), data.size());
    }
    void AddEGK(unsigned short port, const EGKRecordFiles& files) const {
        AddEGKRecord(port, Bytes(files.statusText), files.statusText.size(),
                     Bytes(files.personalDataFile), files.personalDataFile.size(),
                     Bytes(files.insuranceDataFile), files.insuranceDataFile.size());
    }
    std::vector<std::string> CallLog() const {
        std::vector<std::string> lines;
        std::istringstream text(CallLogText());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Points the program at the simulator and resets it. The library stays
    // open for the whole test program, so its state outlives every binding.
    static CtSim& Bind() {
        static CtSim sim = [] {
            setenv("ORVENA_LIBRARY_DIR", CTAPI_SIM_DIR, 1);
            void* handle = dlopen(CTAPI_SIM_PATH, RTLD_NOW | RTLD_LOCAL);
            EXPECT_NE(handle, nullptr) << dlerror();
            CtSim s{};
            auto get = [handle](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
                EXPECT_NE(fn, nullptr) << name;
            };
            get(s.Reset, "CtSim_Reset");
            get(s.AddKVKRecord, "CtSim_AddKVKRecord");
            get(s.AddEGKRecord, "CtSim_AddEGKRecord");
            get(s.RecordCount, "CtSim_RecordCount");
            get(s.SetDetached, "CtSim_SetDetached");
            get(s.SetPin, "CtSim_SetPin");
            get(s.Inject, "CtSim_Inject");
            get(s.InjectAnswer, "CtSim_InjectAnswer");
            get(s.CallLogText, "CtSim_CallLog");
            get(s.ClearCallLog, "CtSim_ClearCallLog");
            return s;
        }();
        setenv("ORVENA_LIBRARY_DIR", CTAPI_SIM_DIR, 1);
        sim.Reset();
        return sim;
    }
};

// A KVK template of the sample person under the family name `name` (DIN
// 66003 characters) with an insured number of its own, as the terminal
// stores it: optionally followed by its
// read-date element (DDMMYYYY) and the rest of the terminal's trailer, 27
// bytes behind the template in all.
inline ByteString TerminalKVKTemplate(const std::string& name = "Mustermann",
                                      const std::string& readDate = {}) {
    // Each name its own insured number, so that records of different names
    // are different people to the once-per-quarter rule.
    unsigned number = 0;
    for (const char c : name)
        number = number * 31 + static_cast<unsigned char>(c);
    std::vector<cardsim::KVKElement> elements = cardsim::SampleKVKElements();
    for (auto& element : elements) {
        if (element.tag == 0x87)
            element.value = name;
        if (element.tag == 0x82)
            element.value = "123456" + std::to_string(100000 + number % 900000);
    }
    ByteString data = cardsim::BuildKVKTemplate(elements);
    if (!readDate.empty()) {
        data += ByteString("\x91\x08", 2) + readDate;
        data += ByteString("\x92\x0F", 2) + "NAVIRA500-00042";
    }
    return data;
}

// The fixed text form: fields at fixed positions, the checksum character at
// 219 making the XOR of the first 219 bytes zero, the read date at 220.
inline ByteString TerminalKVKFixedText(const std::string& name, const std::string& readDate) {
    ByteString text(227, ' ');
    const auto put = [&](std::size_t first, const std::string& value) {
        text.replace(first - 1, value.size(), value);
    };
    put(1, "TESTKASSE NORD");
    put(29, "1234567");
    put(36, "123456789012");
    put(48, "12345");
    put(53, "1000");
    put(57, "1");
    put(75, "Erika");
    put(118, name);
    put(146, "12041965");
    put(154, "Hauptstra~e 1");
    put(185, "12345");
    put(192, "Musterstadt");
    put(215, "1229");
    put(220, readDate);
    char checksum = 0;
    for (std::size_t i = 0; i < 218; ++i)
        checksum = static_cast<char>(checksum ^ text[i]);
    text[218] = checksum;
    return text;
}

// The terminal's status file: an 0xA0 element, the read-date element 0x91
// (DDMMYYYY) when given, padded to the 30 bytes a dated status has.
inline ByteString TerminalStatusText(const std::string& readDate) {
    ByteString text("\xA0\x12", 2);
    text += "NAVIRA500 FW 2.10 ";
    if (!readDate.empty())
        text += ByteString("\x91\x08", 2) + readDate;
    return text;
}

// The sample person's eGK as the terminal stores it, the files laid out as
// on the card.
inline EGKRecordFiles TerminalEGKRecord(const std::string& readDate = "01022011") {
    const auto files =
        cardsim::LayOutEGKFiles(cardsim::CompressEGKDocuments(cardsim::SampleEGKDocuments()));
    EXPECT_TRUE(files.has_value());
    return {TerminalStatusText(readDate), files ? files->personalDataFile : ByteString{},
            files ? files->insuranceDataFile : ByteString{}};
}

} // namespace orvena::test
