#pragma once
// The maker's attitude sensor's user configuration block and the reply that
// carries it. The model keeps the last block whole; its fields belong to the
// panel that edits them.

#include <QMetaType>

#include <array>
#include <cstddef>
#include <cstdint>

namespace gui {

struct PipitSenUserCfg {
    static constexpr std::size_t kSize = 178;
    std::array<std::uint8_t, kSize> bytes {};

    static PipitSenUserCfg defaults();
    bool operator==(const PipitSenUserCfg& other) const { return bytes == other.bytes; }
};

// Reply id 6: an 8-byte reply prefix, then the block's first 176 bytes,
// then its last 2.
struct NavPipitSenBBUserMsg {
    static constexpr std::uint8_t kId = 6;
    static constexpr std::size_t kSize = 186;
    static constexpr std::size_t kPrefixSize = 8;
    std::array<std::uint8_t, kSize> bytes {};

    PipitSenUserCfg config() const;
};

// The sensor answers its version request as this node number.
constexpr std::uint8_t kAttitudeSensorNode = 77;

} // namespace gui

Q_DECLARE_METATYPE(gui::PipitSenUserCfg)
Q_DECLARE_METATYPE(gui::NavPipitSenBBUserMsg)
