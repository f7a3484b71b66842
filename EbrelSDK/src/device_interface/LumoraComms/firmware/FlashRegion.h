#pragma once
// Where a named firmware block goes in a device's configuration flash, and
// how its image file is read.

#include <cstdint>
#include <string>

namespace lmr {

struct FlashRegion {
    uint32_t start = 0;
    uint32_t size = 0;               // 0: no region
    bool skipBitstreamHeader = true;
    bool patchBitstream = false;     // point the warm boot at bootAddress
    uint32_t bootAddress = 0;
    bool imageValidMarker = false;   // serial-link heads mark a complete image

    bool exists() const { return size != 0; }
};

// Block names "MAIN", "BOOT", "BOOTHEADER", or "start,size" in hexadecimal.
FlashRegion selectFlashRegion(const std::string& blockName, int32_t modelCode, uint32_t destination);

} // namespace lmr
