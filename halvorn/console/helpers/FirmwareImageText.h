#pragma once
// Firmware images in their hexadecimal record text (":" lines of byte count,
// address, record type, data and checksum) turned into the flat image the
// device is programmed with.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Largest flat image accepted; the text's addresses decide the size, so an
// outside file must not be able to ask for more.
constexpr size_t MaxFirmwareImageBytes = 16u << 20;

struct FirmwareImage {
    std::vector<uint8_t> bytes;   // up to the highest address used, rounded up to the page size, gaps 0xFF
    std::string error;            // why the text was refused; empty when it was read

    bool ok() const { return error.empty(); }
};

// Lines not starting with ':' are skipped; reading stops at the end record.
// Data records (00) are placed at their address plus the upper address of the
// last 04 record; an FF record sets the page size (512 without one). Every
// record is checked for hexadecimal digits, its byte count and its checksum.
FirmwareImage parseFirmwareImageText(std::string_view text, size_t maxBytes = MaxFirmwareImageBytes);

// Low 16 bits of the sum of every byte of the flat image, the 0xFF fill up to
// the page size included: the instrument is programmed with whole pages and
// reports the sum of what it holds.
uint16_t firmwareImageSum(const FirmwareImage& image);

// firmwareImageSum of the parsed text; 0 when `skip` is set; nothing when the
// text is refused.
std::optional<uint16_t> firmwareImageByteSum(std::string_view text, bool skip);

} // namespace console
