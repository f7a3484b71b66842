#pragma once
// Reads a firmware image file into the buffer that is programmed: ".rqz"
// descrambling, the bitstream file header, the warm-boot patch and the bit
// order the flash expects.

#include "firmware/FirmwareSettings.h"
#include "firmware/FlashRegion.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lmr {

struct FirmwareLoadResult {
    static constexpr int Loaded = 0;
    static constexpr int CannotOpen = 29;
    static constexpr int NoRegionHoldsImage = 30;
    static constexpr int NoSyncSequence = 33;

    int code = Loaded;
    uint32_t chunks = 0;   // 1024-byte chunks read
};

struct FirmwareReadOptions {
    FlashRegion region;
    bool reverseBits = true;   // every model but the serial-link heads
};

// True when a path names a scrambled firmware file (".rqz" in its file name).
bool isScrambledFirmwarePath(const std::string& path);

// Loads the file into image (resized to the bytes read, never beyond the
// region). A file larger than its region leaves image empty and gives
// NoRegionHoldsImage.
FirmwareLoadResult loadFirmwareImage(const std::string& path, const FirmwareReadOptions& options,
                                     const FirmwareScrambleKey& key, std::vector<uint8_t>& image);

// XORs bytes with the key from file offset `position` on.
void unscramble(uint8_t* bytes, size_t length, uint64_t position, const FirmwareScrambleKey& key);
void reverseBitOrder(uint8_t* bytes, size_t length);

} // namespace lmr
