#pragma once
// The sensor bytes inside an aux-port record of the sonar library. Every
// entry is taken only when it lies wholly inside the record.

#include <cstdint>
#include <cstddef>
#include <vector>

namespace console {

constexpr size_t kAuxPayloadLimit = 4095;

struct AuxPayload {
    std::vector<uint8_t> bytes;
    bool secondPort = false;
};

// Format 1 (byte 1 = 1): 8-byte entries from offset 12, the fourth byte of each.
// Format 2: from offset 10, by byte 8: bit 0 8-byte entries (their eighth
// byte), bit 2 plain bytes, else 2-byte entries (their first byte); the
// second port unless byte 0 is 'H'. Other formats give nothing.
AuxPayload unpackAuxRecord(const uint8_t* data, uint32_t length);

} // namespace console
