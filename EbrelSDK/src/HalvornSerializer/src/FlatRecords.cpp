// In-memory operations and the flat form (CopyTo/CopyFrom) of the records.
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include "LoadLimit.h"
#include "PixelCompression.h"

#include <algorithm>
#include <cstring>

namespace VQF {
namespace {

// Fixed part of an image in the flat form: the seven geometry and coding fields plus the 4-byte
// length of the pixel block, which starts right after it.
constexpr uint32_t kImageGeometryBytes = 26;
constexpr uint32_t kPingFieldBytes = 31;
constexpr uint32_t kZoomFieldBytes = 11;

// The type of the argument decides how many bytes go out, so changing a field's type changes the
// flat layout. memcpy is used because p need not be aligned for T; nothing checks the room left,
// so the caller must size the destination beforehand.
template <typename T>
void put(uint8_t*& p, T value)
{
    std::memcpy(p, &value, sizeof value);
    p += sizeof value;
}

// An image without pixels has no buffer to copy from.
uint32_t putBytes(uint8_t* dst, const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty())
        std::memcpy(dst, bytes.data(), bytes.size());
    return static_cast<uint32_t>(bytes.size());
}

// Reads from a bounded source; every take checks what is left first.
class FlatSource {
public:
    FlatSource(const uint8_t* p, size_t n) : m_p(p), m_left(n) {}
    template <typename T>
    bool take(T& value)
    {
        if (m_left < sizeof value)
            return false;
        std::memcpy(&value, m_p, sizeof value);
        m_p += sizeof value;
        m_left -= sizeof value;
        return true;
    }
    const uint8_t* here() const { return m_p; }
    size_t left() const { return m_left; }

private:
    const uint8_t* m_p;
    size_t m_left;
};

} // namespace

// The copy constructors and assignments of the records below go through this list, so a field
// added to GCiHeader must be added here or copies will lack it.
void copyHeader(GCiHeader& to, const GCiHeader& from)
{
    to.magic = from.magic;
    to.version = from.version;
    to.length = from.length;
    to.time = from.time;
    to.type = from.type;
    to.deviceId = from.deviceId;
    to.nodeId = from.nodeId;
    to.extra = from.extra;
}

GRecordHeader::GRecordHeader(uint16_t v) : version(v), tag(v == 1 ? 0xEFEF : v == 2 ? 0xDFDF : 0) {}

uint64_t GImage::pixelCount() const
{
    uint64_t beams = lastBeam > firstBeam ? lastBeam - firstBeam : 0;
    uint64_t lines = lastRangeLine > firstRangeLine ? lastRangeLine - firstRangeLine : 0;
    return beams * lines;
}

uint32_t GImage::CompressData(uint8_t* dst) const
{
    bool spans = lastBeam != firstBeam && lastRangeLine != firstRangeLine;
    // With m_stored set, pixels already hold the block as it is to be written, so deflating it
    // here would pack it twice.
    if (compression == 0 && spans && m_stored)
        return putBytes(dst, pixels);
    if (compression == 0 && spans) {
        std::vector<uint8_t> stored;
        deflatePixels(pixels.data(), pixels.size(), stored);
        return putBytes(dst, stored);
    }
    if (compression == 1)
        return putBytes(dst, pixels);
    // Zlib images without a span and all other codings write no bytes, so CopyTo records a length
    // of 0 for them.
    return 0;
}

// For 1,000,000 pixel bytes this gives 26 + 1,000,000 + 1,000 + 64 = 1,001,090. Bearings and ping
// fields of a main image are not part of it.
size_t GImage::flatSizeBound() const
{
    // deflate never grows level-1 output beyond this bound (zlib's deflateBound).
    return kImageGeometryBytes + pixels.size() + pixels.size() / 1000 + 64;
}

void GImage::CompressData(uint16_t comp, std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    if (comp == 0) {
        std::vector<uint8_t> stored;
        deflatePixels(in.data(), in.size(), stored);
        out.swap(stored);
    } else if (&in != &out) {
        out = std::move(in);
    }
}

void GImage::UncompressData(uint16_t comp, std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    // The size of out on entry is the expected plain size, so the caller must set it before the
    // call. If inflating throws, out keeps its old contents.
    if (comp == 0) {
        std::vector<uint8_t> plain(out.size());
        inflatePixels(in.data(), in.size(), plain.data(), plain.size());
        out.swap(plain);
    } else if (&in != &out) {
        out = std::move(in);
    }
}

// Reverses the order of the rows and of the bytes inside each row in one go: rows 1 2 3 and 4 5 6
// become 6 5 4 and 3 2 1.
void GImage::FlipData() { std::reverse(pixels.begin(), pixels.end()); }

uint32_t GImage::CopyTo(uint8_t* dst) const
{
    uint8_t* p = dst;
    put(p, imageVersion);
    put(p, rangeCompression);
    put(p, compression);
    put(p, firstBeam);
    put(p, lastBeam);
    put(p, firstRangeLine);
    put(p, lastRangeLine);
    // The length is known only after packing, so the pixels go 4 bytes ahead of p and the next put
    // fills the gap with n.
    uint32_t n = CompressData(p + 4);
    put(p, n);
    return kImageGeometryBytes + n;
}

// Reads into a local image and assigns the members last, so a refused source leaves this image as
// it was. 0 can only mean failure, since success returns at least 26.
uint32_t GImage::CopyFrom(const uint8_t* src, size_t available)
{
    FlatSource in(src, available);
    uint32_t n = 0;
    GImage g;
    if (!in.take(g.imageVersion) || !in.take(g.rangeCompression) || !in.take(g.compression) ||
        !in.take(g.firstBeam) || !in.take(g.lastBeam) || !in.take(g.firstRangeLine) ||
        !in.take(g.lastRangeLine) || !in.take(n) || n > in.left())
        return 0;
    bool spans = g.lastBeam != g.firstBeam && g.lastRangeLine != g.firstRangeLine;
    uint64_t count = g.pixelCount();
    bool decode = spans && (g.compression == 0 || g.compression == 1);
    // Only a plane decoded here is sized from its geometry; other codings
    // (H.264) keep their pixels outside the record and may compress far more.
    if (spans && (count > kMaxPixelCount || (decode && !pixelsFitStoredBytes(count, n, g.compression == 0))))
        return 0;
    std::vector<uint8_t> decoded;
    if (decode) {
        if (g.compression == 0) {
            decoded.resize(count);
            try {
                inflatePixels(in.here(), n, decoded.data(), decoded.size());
            } catch (const std::exception&) {
                return 0;
            }
        } else {
            if (n > count)
                return 0;
            decoded.assign(in.here(), in.here() + n);
            decoded.resize(count);
        }
    }
    imageVersion = g.imageVersion;
    rangeCompression = g.rangeCompression;
    compression = g.compression;
    firstBeam = g.firstBeam;
    lastBeam = g.lastBeam;
    firstRangeLine = g.firstRangeLine;
    lastRangeLine = g.lastRangeLine;
    if (decode)
        pixels.swap(decoded);
    // The n stored bytes count as used even when they were not decoded, so the caller finds the
    // next field behind them.
    return kImageGeometryBytes + n;
}

uint32_t GMainImage::CopyTo(uint8_t* dst) const
{
    uint32_t used = GImage::CopyTo(dst);
    uint8_t* p = dst + used;
    uint64_t beams = lastBeam > firstBeam ? lastBeam - firstBeam : 0;
    // The beam range, not the size of bearings, sets how many doubles are written, because
    // CopyFrom derives the count the same way and none is stored. 256 beams with 200 bearings give
    // 200 values and 56 zeros.
    for (uint64_t i = 0; i < beams; ++i)
        put(p, i < bearings.size() ? bearings[i] : 0.0);
    put(p, pingWord1);
    put(p, pingWord2);
    put(p, pingWord3);
    put(p, pingValue);
    put(p, pingFlags);
    put(p, pingScale);
    put(p, pingWord4);
    put(p, static_cast<uint8_t>(pingSwitch ? 1 : 0));
    put(p, sonarFamily);
    put(p, sonarModel);
    return static_cast<uint32_t>(p - dst);
}

uint32_t GMainImage::CopyFrom(const uint8_t* src, size_t available)
{
    GMainImage m;
    uint32_t used = m.GImage::CopyFrom(src, available);
    if (used == 0)
        return 0;
    uint64_t beams = m.lastBeam > m.firstBeam ? m.lastBeam - m.firstBeam : 0;
    FlatSource in(src + used, available - used);
    // Checked before the resize so a damaged beam range cannot request a huge allocation; 800
    // bytes left allow at most 100 beams. It also means the takes in the loop cannot run short.
    if (beams > (in.left() / 8))
        return 0;
    m.bearings.resize(beams);
    for (auto& b : m.bearings)
        in.take(b);
    uint8_t sw = 0;
    if (!in.take(m.pingWord1) || !in.take(m.pingWord2) || !in.take(m.pingWord3) || !in.take(m.pingValue) ||
        !in.take(m.pingFlags) || !in.take(m.pingScale) || !in.take(m.pingWord4) || !in.take(sw) ||
        !in.take(m.sonarFamily) || !in.take(m.sonarModel))
        return 0;
    m.pingSwitch = sw != 0;
    // An image without a span decoded nothing, and the move below would replace this image's
    // pixels with an empty buffer, so they are copied over first.
    bool keepPixels = m.pixels.empty() && !(m.lastBeam != m.firstBeam && m.lastRangeLine != m.firstRangeLine);
    if (keepPixels)
        m.pixels = pixels;
    *this = std::move(m);
    return static_cast<uint32_t>(used + beams * 8 + kPingFieldBytes);
}

uint32_t GMainImage::size() const
{
    // Not the length CopyTo returns: pixels count at the size they are held in, and the fixed
    // share is 72 where the flat form has 26 + 31 = 57.
    return static_cast<uint32_t>(pixels.size() + 8 * bearings.size() + 72);
}

uint32_t GZoomImage::CopyTo(uint8_t* dst) const
{
    uint8_t* p = dst;
    put(p, static_cast<uint8_t>(zoomEnabled ? 1 : 0));
    put(p, zoomWord);
    put(p, zoomValue);
    if (!zoomEnabled)
        return kZoomFieldBytes;
    return kZoomFieldBytes + GImage::CopyTo(p);
}

uint32_t GZoomImage::CopyFrom(const uint8_t* src, size_t available)
{
    FlatSource in(src, available);
    uint8_t enabled = 0;
    uint16_t word = 0;
    double value = 0;
    if (!in.take(enabled) || !in.take(word) || !in.take(value))
        return 0;
    uint32_t used = 0;
    if (enabled) {
        // Writes into this image directly, before the zoom fields are set; a failing
        // GImage::CopyFrom changes nothing, so the zoom image stays whole.
        used = GImage::CopyFrom(in.here(), in.left());
        if (used == 0)
            return 0;
    }
    zoomEnabled = enabled != 0;
    zoomWord = word;
    zoomValue = value;
    return kZoomFieldBytes + used;
}

uint32_t GZoomImage::size() const { return static_cast<uint32_t>(pixels.size() + 48); }

GLogTargetImage::GLogTargetImage(const GLogTargetImage& other) : mainImage(other.mainImage), zoomImage(other.zoomImage)
{
    copyHeader(header, other.header);
}

GLogTargetImage& GLogTargetImage::operator=(const GLogTargetImage& other)
{
    copyHeader(header, other.header);
    mainImage = other.mainImage;
    zoomImage = other.zoomImage;
    return *this;
}

uint32_t GLogTargetImage::CopyTo(uint8_t* dst) const
{
    std::memcpy(dst, &header, sizeof header);
    uint32_t used = sizeof header;
    used += mainImage.CopyTo(dst + used);
    used += zoomImage.CopyTo(dst + used);
    return used;
}

uint32_t GLogTargetImage::CopyFrom(const uint8_t* src, size_t available)
{
    if (available < sizeof(GCiHeader))
        return 0;
    GLogTargetImage t;
    std::memcpy(&t.header, src, sizeof t.header);
    // Pixels left untouched by a zero span keep this record's.
    t.mainImage.pixels = mainImage.pixels;
    // Only the pixels are handed over, so when the source has zoom disabled the zoom geometry
    // becomes that of a fresh record.
    t.zoomImage.pixels = zoomImage.pixels;
    uint32_t used = sizeof(GCiHeader);
    uint32_t m = t.mainImage.CopyFrom(src + used, available - used);
    if (m == 0)
        return 0;
    used += m;
    uint32_t z = t.zoomImage.CopyFrom(src + used, available - used);
    if (z == 0)
        return 0;
    *this = std::move(t);
    return used + z;
}

void GLogTargetImage::FlipData()
{
    mainImage.FlipData();
    zoomImage.FlipData();
}

uint32_t GLogTargetImage::size() const { return mainImage.size() + zoomImage.size() + 21; }

GLogV4ReplyMessage::GLogV4ReplyMessage(const GLogV4ReplyMessage& other) : data(other.data), replayWord(other.replayWord)
{
    copyHeader(header, other.header);
}

GLogV4ReplyMessage& GLogV4ReplyMessage::operator=(const GLogV4ReplyMessage& other)
{
    copyHeader(header, other.header);
    data = other.data;
    replayWord = other.replayWord;
    return *this;
}

GLogCompressRecord::GLogCompressRecord(const GLogCompressRecord& other) : frame(other.frame)
{
    copyHeader(header, other.header);
}

GLogCompressRecord& GLogCompressRecord::operator=(const GLogCompressRecord& other)
{
    copyHeader(header, other.header);
    frame = other.frame;
    return *this;
}

void LumoraStatusRecord::reset()
{
    // Clears the whole record, padding included, so the two nonzero defaults have to be set
    // afterwards.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    statusBits = 0xFF;
    packetWords[9] = 0x00FFFFFF;   // subnet mask at offset 185
}

LumoraSonarStatusMessage::LumoraSonarStatusMessage() : recordVersion(1), replayWord(0)
{
    header = GCiHeader{};
    header.type = kTypeSonarStatus;
}

// Starts from the default record because the assignment leaves out replayWord: the copy gets 0
// there, while an assigned-to message keeps its own value.
LumoraSonarStatusMessage::LumoraSonarStatusMessage(const LumoraSonarStatusMessage& other) : LumoraSonarStatusMessage()
{
    *this = other;
}

LumoraSonarStatusMessage& LumoraSonarStatusMessage::operator=(const LumoraSonarStatusMessage& other)
{
    copyHeader(header, other.header);
    recordVersion = other.recordVersion;
    std::memcpy(static_cast<void*>(&status), &other.status, sizeof status);
    return *this;
}

} // namespace VQF
