/*
 * Turns the bytes after a record header into one of four member records, chosen by header.type.
 * The returned pointer refers to that member, so the next record of the same kind overwrites it,
 * and it dies with the decoder. Older V4 payloads can be rebuilt in the larger layout on the way.
 * After nullptr the stream may stand inside an unread body, so callers cannot take it to be at the
 * next header.
 */
#include "RecordDecoder.h"

#include "LoadLimit.h"

#include <boost/archive/binary_iarchive.hpp>

#include <cstring>

namespace VQF {

uint32_t millisecondsBetween(double earlier, double later)
{
    double ms = (later - earlier) * 1000.0;
    // The negated test also turns NaN into 0. From 10.0 to 10.25 the result is 250.
    if (!(ms > 0))
        return 0;
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

bool upgradeV4Payload(V4GenericDataRecord& record)
{
    auto& old = record.payload;
    std::vector<uint8_t> fresh;
    auto copy = [&](size_t to, size_t from, size_t n) { std::memcpy(fresh.data() + to, old.data() + from, n); };
    if (record.payloadKind == 1) {
        size_t size = record.payloadLength;
        if (size == 336)
            return true;
        if (size != 320 && size != 328)
            return false;
        // A 328-byte payload has 8 extra bytes at offset 24, which are dropped: its byte 32 lands
        // at 24. Gaps between the copied ranges, such as 268 to 271, stay zero.
        size_t shift = size == 328 ? 8 : 0;
        fresh.assign(336, 0);
        copy(0, 0, 24);
        copy(24, 24 + shift, 52);
        copy(76, 76 + shift, 192);
        copy(272, 272 + shift, 28);
        copy(304, 304 + shift, 9);
        fresh[329] = 0x45;
    } else {
        size_t size = record.payloadLength;
        if (size == 112)
            return true;
        if (size != 88 && size != 96)
            return false;
        fresh.assign(112, 0);
        copy(0, 0, 81);
        // The signed byte at 81 becomes a 32-bit integer at 84, so 0xFF is stored as -1, not 255.
        int32_t widened = static_cast<int8_t>(old[81]);
        std::memcpy(fresh.data() + 84, &widened, 4);
        if (size == 96)
            copy(104, 88, 8);
    }
    old.swap(fresh);
    record.payloadLength = static_cast<uint16_t>(old.size());
    return true;
}

void* RecordDecoder::decodeBody(const GCiHeader& header, boost::archive::binary_iarchive& ar, LoadLimit& limit,
                                Upgrade upgrade, Pixels pixels)
{
    switch (header.type) {
    case kTypeTargetImage: {
        GRecordHeader rh;
        rh.load(ar);
        if (rh.version != 1)
            return nullptr;
        copyHeader(image.header, header);
        const bool inflate = pixels == Pixels::inflate;
        const bool frameOnly = pixels == Pixels::frame;
        image.mainImage.load(ar, limit, inflate, frameOnly);
        image.zoomImage.load(ar, limit, inflate, frameOnly);
        uint16_t endTag = 0;
        ar.load_binary(&endTag, sizeof endTag);
        return &image;
    }
    case kTypeV4Reply:
    case kTypeV4ReplyAlt98:
    case kTypeV4ReplyAlt99: {
        copyHeader(v4.header, header);
        v4.data.load(ar, limit);
        bool upgradable = header.type != kTypeV4ReplyAlt98 && upgrade != Upgrade::none &&
                          (v4.data.payloadVersion == 1 || v4.data.payloadVersion == 2) &&
                          (v4.data.payloadKind == 1 || v4.data.payloadKind == 2);
        // With lenient, a payload of unknown size stays as it was read and the record is still
        // returned.
        if (upgradable && !upgradeV4Payload(v4.data) && upgrade == Upgrade::strict)
            return nullptr;
        return &v4;
    }
    case kTypeCompressedVideo:
        copyHeader(video.header, header);
        video.frame.load(ar, limit);
        return &video;
    case kTypeSonarStatus:
        copyHeader(status.header, header);
        status.header.type = kTypeSonarStatus;
        status.loadBody(ar);
        return &status;
    default:
        return nullptr;
    }
}

} // namespace VQF
