#pragma once
// Control records carried in "#" packets: u16 length, the node id they
// concern, the control type, then either the fixed fields (23 bytes in all)
// or a text without terminator.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace navnet {

enum class ControlType : uint8_t {
    ConnectRequest = 1,
    AppClassQuery = 2,
    Accepted = 3,
    MasterState = 4,
    ChangePriority = 5,
    CloseRequest = 7,
    PropertyNamesRequest = 8,
    PropertyInfoRequest = 9,
    SetProperty = 10,
    PropertyNames = 11,
    PropertyInfo = 12,
};

constexpr size_t FixedControlSize = 23;
constexpr size_t ControlHeaderSize = 4;
constexpr uint8_t MaxAppClass = 40;
constexpr uint8_t MaxConnectType = 7;

using Identity = std::array<uint8_t, 16>;

struct FixedControl {
    uint8_t nodeId = 0;
    ControlType type = ControlType::ConnectRequest;
    uint8_t value = 0;         // priority, application class or master flag
    uint8_t appClass = 0;
    uint8_t connectType = 0;
    Identity identity{};
};

struct TextControl {
    uint8_t nodeId = 0;
    ControlType type = ControlType::PropertyInfoRequest;
    std::string text;
};

bool isFixedType(uint8_t type);
bool isTextType(uint8_t type);

std::vector<uint8_t> encodeFixed(const FixedControl& control);
// Empty for an empty text: such a record is never sent.
std::vector<uint8_t> encodeText(const TextControl& control);

// Records too short for their kind, or of an unknown type, are refused
// before any field is read.
std::optional<FixedControl> decodeFixed(const std::vector<uint8_t>& record);
std::optional<TextControl> decodeText(const std::vector<uint8_t>& record);
// The type byte of a record long enough to carry one.
std::optional<uint8_t> controlTypeOf(const std::vector<uint8_t>& record);

} // namespace navnet
