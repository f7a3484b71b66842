#pragma once
// The log record classes and their three byte forms: the data-file form
// (save/load through a header-less binary archive), the flat form
// (CopyTo/CopyFrom) and the in-memory fields.

#include "HalvornSerializer/VqfExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored as the host lays them out");

namespace boost { namespace archive {
class binary_oarchive;
class binary_iarchive;
} }

namespace VQF {

class LoadLimit;

// Record type byte (header offset 14).
enum : uint8_t {
    kTypeTargetImage = 0,
    kTypeV4Reply = 1,
    kTypeCompressedVideo = 2,
    kTypeSonarStatus = 3,
    kTypeV4ReplyAlt98 = 98,
    kTypeV4ReplyAlt99 = 99,
};

constexpr uint8_t kHeaderMagic = 0x2A;
constexpr uint16_t kEndTag = 0xDEDE;

#pragma pack(push, 1)
// The same 21 bytes as the back end's console::CommonInterfaceHeader.
struct VQF_API GCiHeader {
    uint8_t magic = kHeaderMagic;
    uint8_t version = 2;
    uint32_t length = 0;
    double time = 0.0;
    uint8_t type = 0;          // deviceClass on the message bus
    uint16_t deviceId = 0;
    uint16_t nodeId = 0;
    uint16_t extra = 0;

    void save(boost::archive::binary_oarchive& ar) const;
    void load(boost::archive::binary_iarchive& ar);
};
#pragma pack(pop)
static_assert(sizeof(GCiHeader) == 21, "header layout");
static_assert(offsetof(GCiHeader, length) == 2 && offsetof(GCiHeader, time) == 6 &&
                  offsetof(GCiHeader, type) == 14 && offsetof(GCiHeader, deviceId) == 15 &&
                  offsetof(GCiHeader, nodeId) == 17 && offsetof(GCiHeader, extra) == 19,
              "header layout");

// Field by field: the header is packed and its time is not 8-aligned.
VQF_API void copyHeader(GCiHeader& to, const GCiHeader& from);

struct VQF_API GRecordHeader {
    uint16_t version = 1;
    uint16_t tag = 0xEFEF;

    explicit GRecordHeader(uint16_t v = 1);
    void save(boost::archive::binary_oarchive& ar) const;
    void load(boost::archive::binary_iarchive& ar);
};

class VQF_API GImage {
public:
    uint16_t imageVersion = 3;
    uint16_t rangeCompression = 0;
    uint16_t compression = 0;      // 0 zlib, 1 raw
    uint32_t firstBeam = 0;
    uint32_t lastBeam = 0;         // one past the last
    uint32_t firstRangeLine = 0;
    uint32_t lastRangeLine = 0;    // one past the last
    std::vector<uint8_t> pixels;

    // Beams × range lines, 64-bit so that a damaged geometry cannot wrap.
    uint64_t pixelCount() const;

    // Flat form: 26 bytes of geometry, then the stored data. Returns bytes written.
    uint32_t CopyTo(uint8_t* dst) const;
    // Reads the flat form from at most `available` bytes. Returns the bytes
    // used, or 0 when the block does not fit or does not decode.
    uint32_t CopyFrom(const uint8_t* src, size_t available);

    // Stored form of the pixels (zlib for compression 0 when both spans are
    // non-zero, raw for 1, nothing otherwise) written to dst; returns its length.
    uint32_t CompressData(uint8_t* dst) const;
    static void CompressData(uint16_t compression, std::vector<uint8_t>& in, std::vector<uint8_t>& out);
    static void UncompressData(uint16_t compression, std::vector<uint8_t>& in, std::vector<uint8_t>& out);
    void FlipData();

    // Data-file form. save replaces the pixels by their stored form. load with
    // inflate false leaves a zlib block in its stored form in pixels, for a
    // caller that checks it elsewhere (storedPixels() tells which it holds).
    // frameOnly steps over the block once its bytes are known to be present,
    // leaving pixels empty; a zlib block's place in the file is kept
    // (framedAt, framedBytes) for a caller that inflates it elsewhere.
    void save(boost::archive::binary_oarchive& ar);
    void load(boost::archive::binary_iarchive& ar, LoadLimit& limit, bool inflate = true, bool frameOnly = false);
    bool storedPixels() const { return m_stored; }
    uint64_t framedAt() const { return m_framedAt; }
    uint32_t framedBytes() const { return m_framedBytes; }   // 0: no zlib block stepped over
    // Replaces zlib-bound pixels (compression 0) by their stored form now, so
    // that save writes them as they are; pixels already stored stay.
    void packPixels();

protected:
    bool m_stored = false;
    uint64_t m_framedAt = 0;
    uint32_t m_framedBytes = 0;

public:

    // Bytes CopyTo writes at most for this block.
    size_t flatSizeBound() const;
};

class VQF_API GMainImage : public GImage {
public:
    std::vector<double> bearings;
    uint32_t pingWord1 = 0;
    uint32_t pingWord2 = 0;
    uint32_t pingWord3 = 0;
    double pingValue = 0.0;
    uint16_t pingFlags = 0;
    float pingScale = 0.0f;
    uint16_t pingWord4 = 0;
    bool pingSwitch = false;
    uint8_t sonarFamily = 0;
    uint8_t sonarModel = 0;

    uint32_t CopyTo(uint8_t* dst) const;
    uint32_t CopyFrom(const uint8_t* src, size_t available);
    uint32_t size() const;
    void save(boost::archive::binary_oarchive& ar);
    void load(boost::archive::binary_iarchive& ar, LoadLimit& limit, bool inflate = true, bool frameOnly = false);
};

class VQF_API GZoomImage : public GImage {
public:
    bool zoomEnabled = false;
    uint16_t zoomWord = 0;
    double zoomValue = 1.5;

    uint32_t CopyTo(uint8_t* dst) const;
    uint32_t CopyFrom(const uint8_t* src, size_t available);
    uint32_t size() const;
    void save(boost::archive::binary_oarchive& ar);
    void load(boost::archive::binary_iarchive& ar, LoadLimit& limit, bool inflate = true, bool frameOnly = false);
};

class VQF_API GLogTargetImage {
public:
    GCiHeader header;
    GMainImage mainImage;
    GZoomImage zoomImage;

    GLogTargetImage() = default;
    GLogTargetImage(const GLogTargetImage& other);
    GLogTargetImage& operator=(const GLogTargetImage& other);

    uint32_t CopyTo(uint8_t* dst) const;
    uint32_t CopyFrom(const uint8_t* src, size_t available);
    void FlipData();
    uint32_t size() const;
    // Data-file form: header, record header version 1, images, end tag.
    void save(boost::archive::binary_oarchive& ar);
};

class VQF_API V4GenericDataRecord {
public:
    uint16_t payloadVersion = 3;
    uint16_t payloadLength = 0;
    uint8_t payloadKind = 0;
    std::vector<uint8_t> payload;

    void save(boost::archive::binary_oarchive& ar) const;
    void load(boost::archive::binary_iarchive& ar, LoadLimit& limit);
};

class VQF_API GLogV4ReplyMessage {
public:
    GCiHeader header;
    V4GenericDataRecord data;
    uint32_t replayWord = 0;   // set on replay, never stored

    GLogV4ReplyMessage() = default;
    GLogV4ReplyMessage(const GLogV4ReplyMessage& other);
    GLogV4ReplyMessage& operator=(const GLogV4ReplyMessage& other);
    void save(boost::archive::binary_oarchive& ar) const;
};

class VQF_API CompressDataRecord {
public:
    uint16_t formatWord = 1;
    uint32_t frameWord = 255;
    std::vector<uint8_t> bytes;

    void save(boost::archive::binary_oarchive& ar) const;
    void load(boost::archive::binary_iarchive& ar, LoadLimit& limit);
};

class VQF_API GLogCompressRecord {
public:
    GCiHeader header;
    CompressDataRecord frame;

    GLogCompressRecord() = default;
    GLogCompressRecord(const GLogCompressRecord& other);
    GLogCompressRecord& operator=(const GLogCompressRecord& other);
    void save(boost::archive::binary_oarchive& ar) const;
};

#pragma pack(push, 1)
struct VQF_API LumoraStatusRecord {
    uint16_t firmwareVersion0;
    uint16_t firmwareVersion1;
    uint16_t typeWord;
    uint16_t sonarId;
    uint8_t statusBits;
    double readings[15];
    uint16_t statusFlags;
    double linkSpeed1;
    double linkSpeed2;
    uint16_t lostLinePercent;
    uint32_t packetWords[10];
    uint16_t statusWords[3];
    uint32_t bootState;
    uint32_t bootState2;
    uint64_t sonarClock;
    uint16_t statusWord;
    uint16_t alarmFlags;
    bool flag;
    uint8_t memoryOnly[16];

    static constexpr size_t kStoredBytes = 216;

    LumoraStatusRecord() { reset(); }
    void reset();
};

struct VQF_API LumoraSonarStatusMessage {
    GCiHeader header;
    uint16_t recordVersion;
    LumoraStatusRecord status;
    uint32_t replayWord;

    LumoraSonarStatusMessage();
    LumoraSonarStatusMessage(const LumoraSonarStatusMessage& other);
    LumoraSonarStatusMessage& operator=(const LumoraSonarStatusMessage& other);
    uint32_t size() const { return 259; }
    void save(boost::archive::binary_oarchive& ar) const;
    // Body only: the header has been read already.
    void loadBody(boost::archive::binary_iarchive& ar);
};
#pragma pack(pop)
static_assert(sizeof(LumoraStatusRecord) == 232, "status record layout");
static_assert(offsetof(LumoraStatusRecord, statusFlags) == 129 && offsetof(LumoraStatusRecord, packetWords) == 149 &&
                  offsetof(LumoraStatusRecord, statusWords) == 189 && offsetof(LumoraStatusRecord, sonarClock) == 203 &&
                  offsetof(LumoraStatusRecord, flag) == 215 && offsetof(LumoraStatusRecord, memoryOnly) == 216,
              "status record layout");
static_assert(sizeof(LumoraSonarStatusMessage) == 259, "status message layout");
static_assert(offsetof(LumoraSonarStatusMessage, status) == 23 && offsetof(LumoraSonarStatusMessage, replayWord) == 255,
              "status message layout");

struct VQF_API HalvornPlaybackTargetImage {
    uint32_t first = 0;
    uint32_t second = 0;
};

// What a read hands back: the decoded record belongs to the reader and stays
// valid until its next read. The header's type byte tells the record's class.
struct VQF_API VqfRecord {
    void* record = nullptr;
    uint32_t recordNumber = 0;
    uint32_t intervalMs = 0;

    const GCiHeader* header() const { return static_cast<const GCiHeader*>(record); }
};

} // namespace VQF
