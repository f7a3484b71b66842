#pragma once
// The two constants that firmware files and devices share with the library:
// the 80-byte key that scrambles ".rqz" files and the 32-bit value that
// marks a serial-link head's image as valid. The real values are the
// maker's; here they are settings with project test values:
//   HALVORN_FIRMWARE_KEY          80 printable ASCII characters
//   HALVORN_IMAGE_VALID_MARKER    up to 8 hexadecimal digits
// A missing or malformed setting leaves the default.

#include <array>
#include <cstdint>

namespace lmr {

using FirmwareScrambleKey = std::array<uint8_t, 80>;

constexpr const char* FirmwareKeyVariable = "HALVORN_FIRMWARE_KEY";
constexpr const char* ImageValidMarkerVariable = "HALVORN_IMAGE_VALID_MARKER";
constexpr uint32_t DefaultImageValidMarker = 0x5AA5C33C;

struct FirmwareSettings {
    FirmwareScrambleKey key = defaultKey();
    uint32_t imageValidMarker = DefaultImageValidMarker;

    static FirmwareScrambleKey defaultKey();
    static FirmwareSettings fromEnvironment();
};

// False (key unchanged) unless the text is exactly 80 printable characters.
bool parseFirmwareKey(const char* text, FirmwareScrambleKey& key);
// False (value unchanged) unless the text is 1..8 hexadecimal digits.
bool parseImageValidMarker(const char* text, uint32_t& marker);

} // namespace lmr
