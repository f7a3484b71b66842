#pragma once
// The head's replies as the back end publishes them: each starts with the
// 8-byte reply head (byte 5 the reply type, byte 7 the sender's node
// number). Every decoder checks the bytes present before it reads and
// returns nothing for a reply that does not fit; what a reply carries is
// copied, so a decoded reply may cross threads by value.
//
// On the wire a scan reply is its 43-byte head (bytes 39..42 an unused
// reference slot, 0) followed by the samples, and, when it carries
// acoustic-zoom data, the 38-byte zoom header and the zoom samples.

#include "devices/mechanical/records/UserBlocks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mechsonar {

enum EReplyType : std::uint8_t {
    ReplyVersion = 1,
    ReplyScanData = 2,
    ReplyUserBlock = 6,
    ReplyAuxText = 8,
    ReplyRemoteControl = 11,
    ReplyFpgaVersion = 57,
    ReplyFpgaCalibration = 63,
};

constexpr std::size_t kReplyHeadSize = 8;
constexpr std::size_t kReplyTypeOffset = 5;
constexpr std::size_t kReplyNodeOffset = 7;
constexpr std::size_t kScanReplyHeadSize = 43;
constexpr std::size_t kZoomHeaderSize = 38;
constexpr std::uint8_t kZoomMarker = 8;
constexpr std::uint16_t kMaxZoomBins = 2000;
// No head is asked for more than 801 samples a ping; more than this is not believed.
constexpr std::uint16_t kMaxScanBins = 4000;

std::optional<std::uint8_t> replyTypeOf(const std::uint8_t* reply, std::size_t length);

struct ZoomHeader {
    std::array<std::uint8_t, kZoomHeaderSize> bytes{};
    std::uint8_t marker() const { return bytes[0]; }
    std::uint16_t binCount() const { return getAt<std::uint16_t>(bytes.data(), 8); }
    double x() const { return getAt<double>(bytes.data(), 10); }
    double y() const { return getAt<double>(bytes.data(), 18); }
    std::uint16_t widthCm() const { return getAt<std::uint16_t>(bytes.data(), 26); }
    std::uint16_t heightCm() const { return getAt<std::uint16_t>(bytes.data(), 28); }
    std::uint16_t leftLimit() const { return getAt<std::uint16_t>(bytes.data(), 30); }
    std::uint16_t rightLimit() const { return getAt<std::uint16_t>(bytes.data(), 32); }
    std::uint16_t startBin() const { return getAt<std::uint16_t>(bytes.data(), 34); }
    std::uint16_t endBin() const { return getAt<std::uint16_t>(bytes.data(), 36); }
};

// One ping (SonarDataReplyMsg) with its samples.
struct SonarDataReplyMsg {
    std::array<std::uint8_t, kScanReplyHeadSize> head{};
    std::vector<std::uint8_t> samples;
    bool zoomPresent = false;   // the zoom header followed the samples
    ZoomHeader zoomHeader;
    // Empty when the header's count is out of range or the bytes are missing.
    std::vector<std::uint8_t> zoomSamples;

    std::uint16_t zoomWord() const { return getAt<std::uint16_t>(head.data(), 8); }
    bool carriesZoom() const { return (head[11] & 0x80) != 0 && zoomWord() != 0; }
    std::uint16_t headControls() const { return getAt<std::uint16_t>(head.data(), 13); }
    std::uint16_t rangeDm() const { return getAt<std::uint16_t>(head.data(), 15); }
    std::uint8_t gain() const { return head[21]; }
    std::uint16_t leftLimit() const { return getAt<std::uint16_t>(head.data(), 30); }
    std::uint16_t rightLimit() const { return getAt<std::uint16_t>(head.data(), 32); }
    std::uint8_t stepSize() const { return head[34]; }
    std::uint16_t bearing() const { return getAt<std::uint16_t>(head.data(), 35); }
    std::uint16_t binCount() const { return getAt<std::uint16_t>(head.data(), 37); }
};

// Nothing when the head is short, the bin count exceeds kMaxScanBins or the
// samples are not all present.
std::optional<SonarDataReplyMsg> decodeScanReply(const std::uint8_t* reply, std::size_t length);

template <std::size_t N>
struct FixedReply {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};
    std::uint8_t node() const { return bytes[kReplyNodeOffset]; }
};

struct VersionMsg : FixedReply<19> {
    std::uint8_t frequencyCodes() const { return bytes[8]; }
    std::uint8_t major() const { return bytes[8]; }
    std::uint32_t softwareWord() const { return getAt<std::uint32_t>(bytes.data(), 12); }
    std::uint16_t build() const { return getAt<std::uint16_t>(bytes.data(), 16); }
    std::uint8_t headNode() const { return bytes[18]; }
};
struct FpgaVersionMsg : FixedReply<22> {};
struct FpgaCalibrationMsg : FixedReply<74> {};
struct RatDataMsg : FixedReply<32> {
    std::uint16_t buttons() const { return getAt<std::uint16_t>(bytes.data(), 12); }
    std::int16_t knob(int index) const { return getAt<std::int16_t>(bytes.data(), 16 + 2 * index); }
};
struct SonarBBUserMsg {
    static constexpr std::size_t kSize = kReplyHeadSize + SonUserCfg::kSize;
    std::array<std::uint8_t, kReplyHeadSize> head{};
    SonUserCfg config;
};
struct DigSonarBBUserMsg {
    static constexpr std::size_t kSize = kReplyHeadSize + DigSonUserCfg::kSize;
    std::array<std::uint8_t, kReplyHeadSize> head{};
    DigSonUserCfg config;
};
static_assert(SonarBBUserMsg::kSize == 194 && DigSonarBBUserMsg::kSize == 246, "user-block reply sizes");

template <typename Reply>
std::optional<Reply> decodeFixed(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < Reply::kSize)
        return std::nullopt;
    Reply out;
    std::copy_n(reply, Reply::kSize, out.bytes.begin());
    return out;
}

// The user-block word at byte 12 tells the two blocks apart.
bool isOlderDesignUserBlock(const std::uint8_t* reply, std::size_t length);
std::optional<SonarBBUserMsg> decodeSonUserReply(const std::uint8_t* reply, std::size_t length);
std::optional<DigSonarBBUserMsg> decodeDigSonUserReply(const std::uint8_t* reply, std::size_t length);
// The aux-port text: its 16-bit length at byte 8, the text from byte 10;
// nothing when the length runs past the reply.
std::optional<std::string> decodeAuxText(const std::uint8_t* reply, std::size_t length);

} // namespace mechsonar
