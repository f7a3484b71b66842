// Data-file form of the records: every field through the binary archive's
// raw save/load of its own width; no class information, no versions.
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include "LoadLimit.h"
#include "PixelCompression.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>

#include <cstring>
#include <stdexcept>

namespace VQF {
namespace {

// Writes the value's bytes as they lie in memory, so the declared type of a field fixes its width
// in the file. Changing a member's type changes the format.
template <typename T>
void put(boost::archive::binary_oarchive& ar, const T& value)
{
    ar.save_binary(&value, sizeof value);
}

template <typename T>
void get(boost::archive::binary_iarchive& ar, T& value)
{
    ar.load_binary(&value, sizeof value);
}

void checkMagic(uint8_t magic)
{
    if (magic != kHeaderMagic)
        throw std::runtime_error("Common interface header not found or version don't match");
}

// Version and tag are valid only as a pair: version 1 with 0xDFDF is refused although each value
// is known.
void checkRecordHeader(const GRecordHeader& h)
{
    bool ok = (h.version == 1 && h.tag == 0xEFEF) || (h.version == 2 && h.tag == 0xDFDF);
    if (!ok)
        throw std::runtime_error("Record header type and version don't match");
}

} // namespace

void GCiHeader::save(boost::archive::binary_oarchive& ar) const
{
    // Checked before the first put, so a header with a wrong magic leaves nothing in the archive.
    checkMagic(magic);
    // Copies first: the members are packed.
    uint8_t m = magic, v = version, t = type;
    uint32_t len = length;
    double tm = time;
    uint16_t dev = deviceId, node = nodeId, ex = extra;
    put(ar, m);
    put(ar, v);
    put(ar, len);
    put(ar, tm);
    put(ar, t);
    put(ar, dev);
    put(ar, node);
    put(ar, ex);
}

void GCiHeader::load(boost::archive::binary_iarchive& ar)
{
    // One read of 21 bytes serves all fields, since the packed layout has the same order and
    // widths as save writes.
    uint8_t raw[21];
    ar.load_binary(raw, sizeof raw);
    std::memcpy(static_cast<void*>(this), raw, sizeof raw);
    checkMagic(magic);
}

void GRecordHeader::save(boost::archive::binary_oarchive& ar) const
{
    checkRecordHeader(*this);
    put(ar, version);
    put(ar, tag);
}

void GRecordHeader::load(boost::archive::binary_iarchive& ar)
{
    get(ar, version);
    get(ar, tag);
    checkRecordHeader(*this);
}

void GImage::save(boost::archive::binary_oarchive& ar)
{
    put(ar, imageVersion);
    put(ar, firstRangeLine);
    put(ar, lastRangeLine);
    put(ar, rangeCompression);
    put(ar, firstBeam);
    put(ar, lastBeam);
    if (imageVersion > 2)
        put(ar, compression);
    // Has to come before the length is taken, because n counts the stored bytes, not the pixels.
    packPixels();
    uint32_t n = static_cast<uint32_t>(pixels.size());
    put(ar, n);
    if (n > 0)
        ar.save_binary(pixels.data(), n);
}

void GImage::packPixels()
{
    // m_stored keeps a zlib block from being compressed twice when packPixels was called ahead of
    // save.
    if (compression != 0 || m_stored)
        return;
    CompressData(0, pixels, pixels);
    m_stored = true;
}

void GImage::load(boost::archive::binary_iarchive& ar, LoadLimit& limit, bool inflate, bool frameOnly)
{
    // Records are reused between reads, so what the last block left here must not describe this
    // one.
    m_stored = false;
    m_framedAt = 0;
    m_framedBytes = 0;
    get(ar, imageVersion);
    get(ar, firstRangeLine);
    get(ar, lastRangeLine);
    get(ar, rangeCompression);
    get(ar, firstBeam);
    get(ar, lastBeam);
    if (imageVersion > 2)
        get(ar, compression);
    uint32_t n = 0;
    get(ar, n);
    // The length comes from the file, so it is put to the limit before a buffer is sized by it.
    limit.require(n);
    uint64_t count = pixelCount();
    if (n == 0) {
        pixels.clear();   // no stale pixels from the previous record
        return;
    }
    // Guards the resize below: the geometry alone sets count, so 8 beams of 6 range lines ask for
    // 48 bytes whatever n says.
    if (!pixelsFitStoredBytes(count, n, compression == 0))
        throw std::runtime_error("Image block larger than its stored data can hold");
    if (frameOnly) {
        pixels.clear();
        if (compression == 0) {
            // Taken before the skip, while the position is still that of the block's first byte.
            m_framedAt = limit.position();
            m_framedBytes = n;
        }
        limit.skip(n);
        return;
    }
    std::vector<uint8_t> stored(n);
    ar.load_binary(stored.data(), n);
    if (compression == 0 && inflate) {
        pixels.resize(count);
        inflatePixels(stored.data(), stored.size(), pixels.data(), pixels.size());
    } else {
        // Only a zlib block left packed counts as stored; raw data already is the pixels.
        m_stored = compression == 0;
        pixels.swap(stored);
    }
}

void GMainImage::save(boost::archive::binary_oarchive& ar)
{
    GImage::save(ar);
    // The stored beam count is 16 bits wide.
    uint16_t k = static_cast<uint16_t>(lastBeam - firstBeam);
    // Pads with zeros or trims the caller's bearings, because no count of their own is written:
    // load works it out from the beam span. Beams 10 to 266 give 256 bearings, or 2048 bytes.
    bearings.resize(k);
    if (k > 0)
        ar.save_binary(bearings.data(), size_t(k) * 8);
    put(ar, pingWord1);
    put(ar, pingWord2);
    put(ar, pingWord3);
    put(ar, pingValue);
    put(ar, pingFlags);
    put(ar, pingScale);
    put(ar, pingWord4);
    uint8_t sw = pingSwitch ? 1 : 0;
    put(ar, sw);
    put(ar, sonarFamily);
    put(ar, sonarModel);
}

void GMainImage::load(boost::archive::binary_iarchive& ar, LoadLimit& limit, bool inflate, bool frameOnly)
{
    // The image must be loaded first, as its beam span tells how many bearings follow.
    GImage::load(ar, limit, inflate, frameOnly);
    uint16_t k = static_cast<uint16_t>(lastBeam - firstBeam);
    limit.require(uint64_t(k) * 8);
    bearings.resize(k);
    if (k > 0)
        ar.load_binary(bearings.data(), size_t(k) * 8);
    get(ar, pingWord1);
    get(ar, pingWord2);
    get(ar, pingWord3);
    get(ar, pingValue);
    get(ar, pingFlags);
    get(ar, pingScale);
    get(ar, pingWord4);
    // Read as a byte and then compared, since a damaged file may hold a value that a bool cannot.
    uint8_t sw = 0;
    get(ar, sw);
    pingSwitch = sw != 0;
    get(ar, sonarFamily);
    get(ar, sonarModel);
}

void GZoomImage::save(boost::archive::binary_oarchive& ar)
{
    uint8_t enabled = zoomEnabled ? 1 : 0;
    put(ar, enabled);
    // A switched-off zoom image takes a single byte in the file.
    if (!zoomEnabled)
        return;
    put(ar, zoomWord);
    put(ar, zoomValue);
    GImage::save(ar);
}

void GZoomImage::load(boost::archive::binary_iarchive& ar, LoadLimit& limit, bool inflate, bool frameOnly)
{
    // Repeated from GImage::load, which is not reached when the zoom is off.
    m_stored = false;
    m_framedAt = 0;
    m_framedBytes = 0;
    uint8_t enabled = 0;
    get(ar, enabled);
    zoomEnabled = enabled != 0;
    if (!zoomEnabled)
        return;
    get(ar, zoomWord);
    get(ar, zoomValue);
    GImage::load(ar, limit, inflate, frameOnly);
}

void GLogTargetImage::save(boost::archive::binary_oarchive& ar)
{
    header.save(ar);
    GRecordHeader(1).save(ar);
    mainImage.save(ar);
    zoomImage.save(ar);
    put(ar, kEndTag);
}

void V4GenericDataRecord::save(boost::archive::binary_oarchive& ar) const
{
    // A longer payload is allowed, and only its first payloadLength bytes are written. A shorter
    // one would make save_binary read past the vector's end.
    if (payload.size() < payloadLength)
        throw std::runtime_error("V4 payload shorter than its length");
    put(ar, payloadVersion);
    put(ar, payloadLength);
    put(ar, payloadKind);
    if (payloadLength > 0)
        ar.save_binary(payload.data(), payloadLength);
}

void V4GenericDataRecord::load(boost::archive::binary_iarchive& ar, LoadLimit& limit)
{
    get(ar, payloadVersion);
    get(ar, payloadLength);
    get(ar, payloadKind);
    limit.require(payloadLength);
    payload.resize(payloadLength);
    if (payloadLength > 0)
        ar.load_binary(payload.data(), payloadLength);
}

void GLogV4ReplyMessage::save(boost::archive::binary_oarchive& ar) const
{
    header.save(ar);
    data.save(ar);
}

void CompressDataRecord::save(boost::archive::binary_oarchive& ar) const
{
    put(ar, formatWord);
    put(ar, frameWord);
    uint32_t n = static_cast<uint32_t>(bytes.size());
    put(ar, n);
    if (n > 0)
        ar.save_binary(bytes.data(), n);
}

void CompressDataRecord::load(boost::archive::binary_iarchive& ar, LoadLimit& limit)
{
    get(ar, formatWord);
    get(ar, frameWord);
    uint32_t n = 0;
    get(ar, n);
    // A 32-bit length can ask for nearly 4 GiB, so it is checked before the resize.
    limit.require(n);
    bytes.resize(n);
    if (n > 0)
        ar.load_binary(bytes.data(), n);
}

void GLogCompressRecord::save(boost::archive::binary_oarchive& ar) const
{
    header.save(ar);
    frame.save(ar);
}

void LumoraSonarStatusMessage::save(boost::archive::binary_oarchive& ar) const
{
    header.save(ar);
    // A copy, because recordVersion sits at the odd offset 21 and put takes a reference.
    uint16_t v = recordVersion;
    put(ar, v);
    // Stops after flag, at offset 215, so memoryOnly stays out of the file. The whole message
    // takes 21 + 2 + 216 = 239 bytes there.
    ar.save_binary(&status, LumoraStatusRecord::kStoredBytes);
}

void LumoraSonarStatusMessage::loadBody(boost::archive::binary_iarchive& ar)
{
    uint16_t v = 0;
    get(ar, v);
    recordVersion = v;
    status.reset();
    // The read below does not reach these 16 bytes, so they are cleared here rather than keep the
    // previous record's values.
    std::memset(status.memoryOnly, 0, sizeof status.memoryOnly);
    ar.load_binary(&status, LumoraStatusRecord::kStoredBytes);
}

} // namespace VQF
