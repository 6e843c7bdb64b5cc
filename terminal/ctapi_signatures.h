#pragma once

// The CT-API entry points of the mobile terminal's library as its maker
// exports them (plain C). The binding resolves them by name; the tests'
// simulator library defines them with exactly these types.

namespace orvena {

inline constexpr char kCTAPILibraryName[] = "libctqnt500.so";

inline constexpr char kCTInitName[] = "CT_init";
inline constexpr char kCTDataName[] = "CT_data";
inline constexpr char kCTCloseName[] = "CT_close";

// Each answers a signed byte, 0 for success.
using CTInitFunction = char(unsigned short ctn, unsigned short pn);
// `dad` and `sad` are exchanged by the library on return; `lenr` holds the
// response buffer's capacity on entry and the bytes received on return.
using CTDataFunction = char(unsigned short ctn, unsigned char* dad, unsigned char* sad,
                            unsigned short lenc, unsigned char* command, unsigned short* lenr,
                            unsigned char* response);
using CTCloseFunction = char(unsigned short ctn);

// CT-API addresses.
inline constexpr unsigned char kCTAddressCard = 0;     // the card in slot 1
inline constexpr unsigned char kCTAddressTerminal = 1; // the terminal itself
inline constexpr unsigned char kCTAddressHost = 2;

} // namespace orvena
