#pragma once
// What one firmware file offers: the (device type, firmware type) places it
// fills and the identity it carries there. The device type comes from the
// file's own name, never from the folders above it.

#include "framework/firmware/FirmwareVersion.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gui {

using RqzHeaderMask = std::array<uint8_t, 9>;

// The sonar library unscrambles a whole ".rqz" file, its header included,
// with the 80-character firmware key from the file's first byte on, so the
// header is read with the key's first nine bytes: those of
// $HALVORN_FIRMWARE_KEY when it is 80 printable characters (the library's own
// rule), else those of the library's default key.
constexpr const char* kFirmwareKeyVariable = "HALVORN_FIRMWARE_KEY";
constexpr std::size_t kFirmwareKeyLength = 80;
RqzHeaderMask rqzHeaderMaskOfKey(const char* keyText);
// The mask of the environment's key, taken once.
const RqzHeaderMask& defaultRqzHeaderMask();

struct FirmwarePlacement {
    int deviceType = 0;
    int firmwareType = 0;
    FirmwareFileEntry entry;
};

struct FirmwareFileReading {
    std::vector<FirmwarePlacement> placements;   // empty when the file is refused
    std::string refusal;                         // why nothing is offered; empty when read
};

// The device type an imaging-sonar header's sonar type code stands for; 0 when unknown.
int deviceTypeFromSonarCode(int code);

// The number after `marker` in `text`: the character right after the marker is
// a separator, then at most two digits with leading zeros ignored.
bool numberAfterMarker(const std::string& text, const std::string& marker, uint8_t& out);

// Reads the file by its kind (its extension, case ignored). A file that cannot
// be read, fails its image checks or names no known device type is refused.
FirmwareFileReading readFirmwareFile(const std::string& path, const RqzHeaderMask& mask);

} // namespace gui
