#pragma once
// Record framing shared by every reader: one header, then the body that the
// header's type byte selects, decoded into one buffer per record kind.

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <vector>

namespace VQF {

class LoadLimit;

// Brings V4 payloads of versions 1 and 2, kinds 1 and 2, to the current
// 336- and 112-byte layouts. False when the size is not one it knows.
bool upgradeV4Payload(V4GenericDataRecord& record);

// (later − earlier) × 1000 truncated, held within 32 bits.
uint32_t millisecondsBetween(double earlier, double later);

class RecordDecoder {
public:
    enum class Upgrade { none, lenient, strict };
    // keep leaves zlib pixel blocks in their stored form (GImage::storedPixels);
    // frame reads no pixel block, noting where each zlib one lies (GImage::framedAt).
    enum class Pixels { inflate, keep, frame };

    // Reads the body for header.type into this decoder's buffer of that kind.
    // Returns the record, or null when the body is not decoded (unknown type,
    // image record of version 2) or, with Upgrade::strict, when the payload
    // upgrade fails. Throws on damaged or truncated data.
    void* decodeBody(const GCiHeader& header, boost::archive::binary_iarchive& ar, LoadLimit& limit, Upgrade upgrade,
                     Pixels pixels = Pixels::inflate);

    GLogTargetImage image;
    GLogV4ReplyMessage v4;
    GLogCompressRecord video;
    LumoraSonarStatusMessage status;
};

} // namespace VQF
