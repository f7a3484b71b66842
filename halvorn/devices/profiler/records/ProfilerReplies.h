#pragma once
// The profiler head's replies as the back end publishes them (each starts
// with the 8-byte reply head: byte 5 the reply type, byte 7 the sender's
// node). Every decoder checks the bytes present before it reads and gives
// nothing for a reply that does not fit; a decoded reply owns copies of what
// it carries, so it may cross threads by value.
//
// On the wire a data reply is its 43-byte head (bytes 39..42 an unused
// reference slot) followed by the sample bytes and, when flag bit 7 is set,
// 91-byte appended records; the total length at +8 counts from byte 12.

#include "devices/profiler/records/ProfilerUserBlock.h"

#include "devices/mechanical/records/Replies.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sbp {

constexpr std::size_t kDataReplyHeadSize = 43;
// Two channels of 801 two-byte samples is the most a head is asked for; more than this is not believed.
constexpr std::size_t kMaxSampleBytes = 8192;
constexpr std::size_t kAppendedRecordSize = 91;
constexpr std::size_t kAppendedValues = 20;
constexpr std::uint8_t kAppendedValueRecord = 5;
constexpr std::uint16_t kTwoByteSamples = 1u << 6;
constexpr std::uint16_t kChannel2 = 1u << 7;
constexpr std::uint8_t kRecordsFollow = 1u << 7;

using AppendedBlock = std::array<std::uint32_t, kAppendedValues>;

// One data reply (SonarDataReplyMsg) with its data block.
struct SonarDataReplyMsg {
    std::array<std::uint8_t, kDataReplyHeadSize> head{};
    // The bytes after the head: the samples, then any appended records.
    std::vector<std::uint8_t> data;

    std::uint16_t totalLength() const { return mechsonar::getAt<std::uint16_t>(head.data(), 8); }
    std::uint8_t flags() const { return head[11]; }
    std::uint16_t headStatus() const { return mechsonar::getAt<std::uint16_t>(head.data(), 13); }
    std::uint16_t rangeDm() const { return mechsonar::getAt<std::uint16_t>(head.data(), 15); }
    std::uint8_t gain() const { return head[21]; }
    std::uint16_t sampleBytes() const { return mechsonar::getAt<std::uint16_t>(head.data(), 37); }
    bool twoByteSamples() const { return (headStatus() & kTwoByteSamples) != 0; }
    bool channel2() const { return (headStatus() & kChannel2) != 0; }
};

// Nothing when the head is short, the sample byte count exceeds
// kMaxSampleBytes or the samples are not all present.
std::optional<SonarDataReplyMsg> decodeDataReply(const std::uint8_t* reply, std::size_t length);

// The values of the appended records: the first record of type 5 fills
// `first`, every later one `last`. Walks only inside the extent the reply
// gives (total length - sample bytes - 31) and the bytes it holds; both are
// zeroed first.
void readAppendedBlocks(const SonarDataReplyMsg& reply, AppendedBlock& first, AppendedBlock& last);

class ProfilerReplySink {
public:
    virtual ~ProfilerReplySink() = default;
    virtual void version(const mechsonar::VersionMsg& reply) = 0;
    virtual void data(SonarDataReplyMsg reply) = 0;
    virtual void analogUserBlock(const mechsonar::SonarBBUserMsg& reply) = 0;
    virtual void digitalUserBlock(const DigSonarPsbpBBUserMsg& reply) = 0;
    virtual void auxText(const std::string& text) = 0;
    virtual void fpgaVersion(const mechsonar::FpgaVersionMsg& reply) = 0;
    virtual void fpgaCalibration(const mechsonar::FpgaCalibrationMsg& reply) = 0;
};

bool isProfilerNode(unsigned node);

// One head reply, live or replayed, decoded by its type and handed to the
// sink; the user blocks only from a profiler node (15..19), told apart by
// the word at +12 (186: analog). False when the reply was dropped.
bool dispatchProfilerReply(const std::uint8_t* record, std::size_t length, ProfilerReplySink& sink);

} // namespace sbp
