#pragma once
// One sonar frame: ping header, image geometry, pixels, bearing table,
// per-range-line extras, extension values and the optional zoom-window image.
// A plain value: copies are deep, buffers are reused while their size holds.

#include <cstdint>
#include <vector>

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct SRangeExtra {
    uint16_t first = 0;
    uint16_t second = 0;
    bool operator==(const SRangeExtra& o) const { return first == o.first && second == o.second; }
};

struct SListEntry {
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    double value3 = 0.0;
    uint16_t value4 = 0;
    uint8_t value5 = 0;
    uint8_t value6 = 0;
    Vec3 position; // not stored in files
};

class CPingHeader {
public:
    uint8_t m_param1 = 1;
    bool m_param2 = false;
    uint8_t m_param3 = 4;
    uint8_t m_param4 = 0;
    float m_speedOfSound = 1500.0f;
    uint16_t m_param5[6] = {0, 2024, 0, 0, 5, 50};
    uint32_t m_param6 = 2;
    uint16_t m_param7 = 0;
    float m_aperture = 120.0f;
    uint16_t m_param8 = 0;
    uint16_t m_param9 = 64;
    uint32_t m_param10 = 0;
    uint32_t m_param11 = 0;
    uint32_t m_sampleRate = 40000;
    uint16_t m_deviceId = 0;
    uint16_t m_param12 = 0;
    uint16_t m_param13 = 0;
    uint16_t m_modeLow = 0;
    uint8_t m_param14[4] = {0, 0, 0, 0};
    bool m_chirp = false;
    uint16_t m_zoomCode = 0;
    uint8_t m_zoomEnabled = 0;
    double m_zoomValueA = 0.0;
    double m_zoomValueB = 0.0;
    uint16_t m_zoomCompression = 1;
    uint16_t m_zoomWord = 0;
    double m_zoomScale = 1.5;
    int16_t m_bearingCount = 0;
    std::vector<double> m_bearings; // m_bearingCount entries (none when <= 0)
    uint16_t m_param15 = 1;
    uint16_t m_modeHigh = 1;
    double m_pingTime = 0.0;
    double m_param16 = 0.0;
    double m_param17 = 0.0;
    double m_param18 = 1500.0;
    std::vector<SListEntry> m_listEntries;

    // Resizes the bearing table; values are kept only while the count holds.
    void setBearingCount(int16_t n);
    // Range in metres of range line `line`.
    double rangeOfLine(uint32_t line) const;
};

class CPingRecordECDType3;
class CPingExtRecordECDType4;
class CZoomRecordECDType5;
class CListRecordECDType2;

class CTgtImg {
public:
    CTgtImg() = default;
    CTgtImg(const CTgtImg&) = default;
    CTgtImg& operator=(const CTgtImg&) = default;
    virtual ~CTgtImg() = default;

    void setImageSize(uint32_t rangeCount, uint32_t beamCount);
    void setZoomImageSize(uint32_t rangeCount, uint32_t beamCount);
    void copyHeaderFrom(const CTgtImg& other);

    // Persistence: take other's header and geometry, then combine pixels.
    void blend(const CTgtImg& other, double alpha);
    void decayMax(const CTgtImg& other, double factor);
    void subtractScaled(const CTgtImg& other, double factor);
    // Mirrors every row left to right.
    void flipRows();

    bool pixelToRangeBearing(int rangeIndex, int beamIndex, double& rangeMetres, double& bearingDegrees) const;
    bool rangeBearingToPixel(double rangeMetres, double bearingDegrees, int& rangeIndex, int& beamIndex) const;
    // Upper estimate of this frame's bytes in an .ecd file.
    uint32_t estimatedRecordSize() const;

    // Beams and range lines present and a bearing table of at least one
    // entry per beam.
    bool hasBearingTable() const;
    // First and (beam count - 1)th bearing in degrees; 0 without a table.
    double getStartBearingDegrees() const;
    double getEndBearingDegrees() const;
    // Speed of sound x 0.5 x last range line / sample rate (metres); 0
    // without a sample rate.
    double getRange() const;
    // The ping flags (bits 8-10 of the flag word, kept in place in the high
    // mode word); bit 0 of them marks a high-frequency ping.
    uint16_t frequencyFlags() const { return static_cast<uint16_t>((m_header.m_modeHigh >> 8) & 0x07); }
    // 1, or 2 for a high-frequency ping.
    int getFrequencyIndex() const { return 1 + (frequencyFlags() & 1); }

    // Applies a stored frame record; type 4 throws when its extras do not
    // match the range count already taken from type 3.
    void LoadFromECDRecord(const CPingRecordECDType3& record);
    void LoadFromECDRecord(const CPingExtRecordECDType4& record);
    void LoadFromECDRecord(const CZoomRecordECDType5& record);
    void LoadFromECDRecord(const CListRecordECDType2& record);
    void SaveToECDRecord(CPingRecordECDType3& record) const;
    void SaveToECDRecord(CPingExtRecordECDType4& record) const;
    void SaveToECDRecord(CZoomRecordECDType5& record) const;
    void SaveToECDRecord(CListRecordECDType2& record) const;

    CPingHeader m_header;
    uint32_t m_imageType = 12;
    uint32_t m_rangeCount = 0;
    int32_t m_firstBeam = 0;
    int32_t m_lastBeam = 0;
    int32_t m_firstRange = 0;
    int32_t m_lastRange = 0;
    bool m_imageFlag = false;
    uint32_t m_beamCount = 0;
    std::vector<uint8_t> m_pixels; // bytes per pixel x range count x beam count
    uint16_t m_ext1 = 0;
    uint16_t m_rangeCompression = 1;
    uint32_t m_sonarFamily = 0;
    uint16_t m_ext2 = 0;
    uint16_t m_gain = 10;
    uint8_t m_ext4 = 0;
    uint8_t m_ext5 = 0;
    uint32_t m_ext6 = 0;
    uint8_t m_ext7 = 0;
    uint32_t m_sonarTypeCode = 0;
    uint8_t m_ext8 = 0;
    uint8_t m_ext9 = 0;
    std::vector<SRangeExtra> m_rangeExtras;
    uint32_t m_zoomRangeCount = 0;
    int32_t m_zoomFirstBeam = 0;
    int32_t m_zoomLastBeam = 0;
    int32_t m_zoomFirstRange = 0;
    int32_t m_zoomLastRange = 0;
    uint32_t m_zoomBeamCount = 0;
    std::vector<uint8_t> m_zoomPixels;
    uint32_t m_legacyExtension = 0;
    uint8_t m_bytesPerPixel = 1;
    uint32_t m_rangeExtraCount = 0;

private:
    template <typename Combine>
    void combine(const CTgtImg& other, Combine op);
};
