#pragma once
// The four stored records that together hold one sonar frame in an .ecd
// file. load() starts from the defaults, checks every count against the
// bytes left and throws TruncatedRecord (or the record's own error) when the
// payload cannot hold what it announces.

#include "ECDLogDataTypes/ByteArchive.h"
#include "ECDLogDataTypes/TgtImg.h"

#include <cstdint>
#include <vector>

// Largest pixel block a stored frame may describe (bytes).
constexpr uint64_t kMaxStoredPixelBytes = uint64_t(1) << 28;

class CPingRecordECDType3 {
public:
    void save(ecd::ByteWriter& out) const;
    void load(ecd::ByteReader& in);

    uint16_t m_version = 1;
    uint8_t m_param1 = 1;
    uint32_t m_param2 = 0;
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
    uint16_t m_bearingCount = 0;
    uint16_t m_deviceId = 0;
    uint16_t m_param12 = 0;
    uint16_t m_param13 = 0;
    uint16_t m_modeLow = 0;
    uint8_t m_param14[4] = {0, 0, 0, 0};
    uint16_t m_param15 = 0;
    uint16_t m_modeHigh = 0;
    double m_pingTime = 0.0;
    double m_param16 = 0.0;
    double m_param17 = 0.0;
    double m_param18 = 1500.0;
    uint32_t m_imageType = 12;
    uint8_t m_bytesPerPixel = 1;
    uint32_t m_rangeCount = 0;
    int32_t m_firstBeam = 0;
    int32_t m_lastBeam = 0;
    int32_t m_firstRange = 0;
    int32_t m_lastRange = 0;
    uint32_t m_imageFlag = 0;
    uint32_t m_beamCount = 0;
    std::vector<double> m_bearings;  // m_beamCount entries
    std::vector<uint8_t> m_pixels;   // bytes per pixel x range count x beam count, decoded
};

class CPingExtRecordECDType4 {
public:
    void save(ecd::ByteWriter& out) const;
    void load(ecd::ByteReader& in);

    uint32_t m_version = 52;
    uint16_t m_ext1 = 0;
    uint16_t m_rangeCompression = 1;
    uint16_t m_sonarFamily = 0;
    uint16_t m_ext2 = 0;
    uint16_t m_gain = 10;
    uint8_t m_ext4 = 0;
    uint8_t m_ext5 = 0;
    uint32_t m_ext6 = 0;
    uint8_t m_ext7 = 0;
    uint16_t m_sonarTypeCode = 0;
    uint8_t m_ext8 = 0;
    uint8_t m_ext9 = 0;
    std::vector<SRangeExtra> m_extras;
};

class CZoomRecordECDType5 {
public:
    void save(ecd::ByteWriter& out) const;
    void load(ecd::ByteReader& in);

    uint16_t m_version = 2;
    uint32_t m_chirp = 0;
    uint16_t m_zoomCode = 0;
    uint8_t m_zoomEnabled = 0;
    double m_zoomValueA = 0.0;
    double m_zoomValueB = 0.0;
    uint16_t m_zoomCompression = 1;
    uint16_t m_zoomWord = 0;
    double m_zoomScale = 1.5;
    uint32_t m_zoomRangeCount = 0;
    int32_t m_zoomFirstBeam = 0;
    int32_t m_zoomLastBeam = 0;
    int32_t m_zoomFirstRange = 0;
    int32_t m_zoomLastRange = 0;
    uint32_t m_zoomBeamCount = 0;
    std::vector<uint8_t> m_zoomPixels; // one byte per pixel
};

class CListRecordECDType2 {
public:
    void save(ecd::ByteWriter& out) const;
    void load(ecd::ByteReader& in);

    std::vector<SListEntry> m_entries;
};
