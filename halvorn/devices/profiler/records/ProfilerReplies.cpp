/*
 * Turns raw reply bytes from a head into typed records and hands them to a sink.
 * dispatchProfilerReply picks a decoder by reply type and calls one sink method on success; on an
 * unknown type or a failed decode it returns false and leaves the sink alone. readAppendedBlocks
 * is a separate step, run on a data reply that is already decoded.
 */
#include "devices/profiler/records/ProfilerReplies.h"

#include <algorithm>

namespace sbp {

namespace {

// The data reply's total length counts the head's bytes from 12 on.
constexpr long kTotalLengthBase = static_cast<long>(kDataReplyHeadSize) - 12;

std::optional<DigSonarPsbpBBUserMsg> decodeDigitalUserReply(const std::uint8_t* reply, std::size_t length)
{
    if (length < DigSonarPsbpBBUserMsg::kSize)
        return std::nullopt;
    DigSonarPsbpBBUserMsg msg;
    std::copy_n(reply, mechsonar::kReplyHeadSize, msg.head.begin());
    std::copy_n(reply + mechsonar::kReplyHeadSize, DigSonPsbpUserCfg::kSize, msg.config.bytes.begin());
    return msg;
}

} // namespace

bool isProfilerNode(unsigned node) { return node >= 15 && node <= 19; }

std::optional<SonarDataReplyMsg> decodeDataReply(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < kDataReplyHeadSize)
        return std::nullopt;
    SonarDataReplyMsg msg;
    std::copy_n(reply, kDataReplyHeadSize, msg.head.begin());
    const std::size_t samples = msg.sampleBytes();
    // Cannot wrap, since shorter replies were turned away above.
    const std::size_t rest = length - kDataReplyHeadSize;
    if (samples > kMaxSampleBytes || samples > rest)
        return std::nullopt;
    // Keeps everything after the head, not just the samples, because readAppendedBlocks looks for
    // its records behind them.
    msg.data.assign(reply + kDataReplyHeadSize, reply + length);
    return msg;
}

void readAppendedBlocks(const SonarDataReplyMsg& reply, AppendedBlock& first, AppendedBlock& last)
{
    // Cleared first, so an early return leaves zeros rather than the caller's old values.
    first.fill(0);
    last.fill(0);
    if (!(reply.flags() & kRecordsFollow) || reply.totalLength() == 0)
        return;
    const long samples = reply.sampleBytes();
    // What the stated total leaves after the samples and the counted part of the head is the
    // length of the appended records. Signed arithmetic lets a total that is too small come out
    // negative and be caught below.
    const long extent = static_cast<long>(reply.totalLength()) - samples - kTotalLengthBase;
    if (extent <= 0)
        return;
    // The stated length may exceed what arrived, so the walk stops at the received data.
    const std::size_t end = std::min(reply.data.size(), static_cast<std::size_t>(samples + extent));
    bool firstSeen = false;
    for (std::size_t at = static_cast<std::size_t>(samples); at + kAppendedRecordSize <= end;
         at += kAppendedRecordSize) {
        const std::uint8_t* record = reply.data.data() + at;
        if (record[0] != kAppendedValueRecord)
            continue;
        // The first value record fills `first` and each later one overwrites `last`. With a single
        // record, `last` stays zero.
        AppendedBlock& block = firstSeen ? last : first;
        firstSeen = true;
        const std::size_t count = std::min<std::size_t>(mechsonar::getAt<std::uint16_t>(record, 9), kAppendedValues);
        // Wipes values of an earlier record that a shorter one would not overwrite.
        block.fill(0);
        for (std::size_t i = 0; i < count; ++i)
            block[i] = mechsonar::getAt<std::uint32_t>(record, 11 + 4 * i);
    }
}

bool dispatchProfilerReply(const std::uint8_t* record, std::size_t length, ProfilerReplySink& sink)
{
    const auto type = mechsonar::replyTypeOf(record, length);
    if (!type)
        return false;
    switch (*type) {
    case mechsonar::ReplyVersion:
        if (const auto reply = mechsonar::decodeFixed<mechsonar::VersionMsg>(record, length)) {
            sink.version(*reply);
            return true;
        }
        return false;
    case mechsonar::ReplyScanData:
        if (auto reply = decodeDataReply(record, length)) {
            sink.data(std::move(*reply));
            return true;
        }
        return false;
    case mechsonar::ReplyUserBlock:
        // Other nodes' user blocks are refused here, before a layout is chosen.
        if (!isProfilerNode(record[mechsonar::kReplyNodeOffset]))
            return false;
        // Has to be tested first, because the digital decoder checks only the length and could
        // accept an analog block.
        if (mechsonar::isOlderDesignUserBlock(record, length)) {
            if (const auto reply = mechsonar::decodeSonUserReply(record, length)) {
                sink.analogUserBlock(*reply);
                return true;
            }
            return false;
        }
        if (const auto reply = decodeDigitalUserReply(record, length)) {
            sink.digitalUserBlock(*reply);
            return true;
        }
        return false;
    case mechsonar::ReplyAuxText:
        if (const auto text = mechsonar::decodeAuxText(record, length)) {
            sink.auxText(*text);
            return true;
        }
        return false;
    case mechsonar::ReplyFpgaVersion:
        if (const auto reply = mechsonar::decodeFixed<mechsonar::FpgaVersionMsg>(record, length)) {
            sink.fpgaVersion(*reply);
            return true;
        }
        return false;
    case mechsonar::ReplyFpgaCalibration:
        if (const auto reply = mechsonar::decodeFixed<mechsonar::FpgaCalibrationMsg>(record, length)) {
            sink.fpgaCalibration(*reply);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace sbp
