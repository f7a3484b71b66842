/*
 * Decodes raw head replies into owned records after checking that the bytes are there. A null
 * pointer or a short reply gives an empty optional, and bytes beyond what a decoder needs are
 * ignored. For user blocks, isOlderDesignUserBlock picks the layout before one of the two decoders
 * is called.
 */
#include "devices/mechanical/records/Replies.h"

#include <algorithm>

namespace mechsonar {

std::optional<std::uint8_t> replyTypeOf(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < kReplyHeadSize)
        return std::nullopt;
    return reply[kReplyTypeOffset];
}

std::optional<SonarDataReplyMsg> decodeScanReply(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < kScanReplyHeadSize)
        return std::nullopt;
    SonarDataReplyMsg msg;
    std::copy_n(reply, kScanReplyHeadSize, msg.head.begin());
    const std::size_t bins = msg.binCount();
    // The subtraction cannot wrap because the head's length was checked above. With 400 bins the
    // reply needs at least 443 bytes.
    if (bins > kMaxScanBins || length - kScanReplyHeadSize < bins)
        return std::nullopt;
    const std::uint8_t* samples = reply + kScanReplyHeadSize;
    msg.samples.assign(samples, samples + bins);
    std::size_t rest = length - kScanReplyHeadSize - bins;
    // Missing or damaged zoom data does not cost the ping. With 400 bins and 113 bytes left, 38
    // are the zoom header and 75 remain: a zoom count of 75 is copied, while 76 leaves zoomSamples
    // empty with zoomPresent still true.
    if (msg.carriesZoom() && rest >= kZoomHeaderSize) {
        const std::uint8_t* zoom = samples + bins;
        std::copy_n(zoom, kZoomHeaderSize, msg.zoomHeader.bytes.begin());
        msg.zoomPresent = true;
        rest -= kZoomHeaderSize;
        const std::size_t zoomBins = msg.zoomHeader.binCount();
        if (zoomBins <= kMaxZoomBins && zoomBins <= rest)
            msg.zoomSamples.assign(zoom + kZoomHeaderSize, zoom + kZoomHeaderSize + zoomBins);
    }
    return msg;
}

bool isOlderDesignUserBlock(const std::uint8_t* reply, std::size_t length)
{
    // Byte 12 of the reply is byte 4 of the block, after the 8-byte head, where SonUserCfg keeps
    // its length.
    return reply && length >= 14 && getAt<std::uint16_t>(reply, 12) == SonUserCfg::kSize;
}

std::optional<SonarBBUserMsg> decodeSonUserReply(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < SonarBBUserMsg::kSize)
        return std::nullopt;
    SonarBBUserMsg msg;
    std::copy_n(reply, kReplyHeadSize, msg.head.begin());
    std::copy_n(reply + kReplyHeadSize, SonUserCfg::kSize, msg.config.bytes.begin());
    return msg;
}

std::optional<DigSonarBBUserMsg> decodeDigSonUserReply(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < DigSonarBBUserMsg::kSize)
        return std::nullopt;
    DigSonarBBUserMsg msg;
    std::copy_n(reply, kReplyHeadSize, msg.head.begin());
    std::copy_n(reply + kReplyHeadSize, DigSonUserCfg::kSize, msg.config.bytes.begin());
    return msg;
}

std::optional<std::string> decodeAuxText(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < 10)
        return std::nullopt;
    const std::size_t count = getAt<std::uint16_t>(reply, 8);
    // An empty text counts as no reply. In a 15-byte reply a count of 5 fits and 6 is refused.
    if (count == 0 || count > length - 10)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(reply + 10), count);
}

} // namespace mechsonar
