#include "console/recorders/TargetImageRecord.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <algorithm>
#include <cstring>

namespace console {

namespace {

uint32_t span(int32_t value) { return static_cast<uint32_t>(std::max(value, 0)); }

// Geometry ends are one past the last beam or range line held.
uint32_t count(uint32_t first, uint32_t last) { return last > first ? last - first : 0; }

// The rows of an 8-bit pixel block `columns` wide; false when the block is
// not made of whole rows.
// No sonar's zoom window comes near this; a geometry beyond it is damaged.
constexpr uint64_t kMaxZoomBytes = uint64_t(1) << 24;

bool rowsOf(size_t bytes, uint32_t columns, uint32_t& rows)
{
    if (columns == 0) {
        rows = 0;
        return bytes == 0;
    }
    if (bytes % columns != 0 || bytes / columns > UINT32_MAX)
        return false;
    rows = static_cast<uint32_t>(bytes / columns);
    return true;
}

} // namespace

uint16_t pingRecordFromTargetImage(const CTgtImg& frame, VQF::GLogTargetImage& record)
{
    const CPingHeader& h = frame.m_header;
    VQF::GMainImage& main = record.mainImage;
    main.firstBeam = span(frame.m_firstBeam);
    main.lastBeam = span(frame.m_lastBeam);
    main.firstRangeLine = span(frame.m_firstRange);
    main.lastRangeLine = span(frame.m_lastRange);
    main.rangeCompression = frame.m_rangeCompression;
    main.pingWord4 = frame.m_gain;
    main.pingSwitch = h.m_chirp;
    main.pixels = frame.m_pixels;
    main.pingWord1 = frame.m_imageType;
    main.pingWord2 = h.m_sampleRate;
    std::memcpy(&main.pingWord3, &h.m_aperture, sizeof main.pingWord3);
    main.pingValue = h.m_pingTime;
    main.pingFlags = static_cast<uint16_t>((h.m_modeLow & 0x00FF) | (h.m_modeHigh & 0xFF00));
    main.pingScale = h.m_speedOfSound;
    main.sonarFamily = static_cast<uint8_t>(frame.m_sonarFamily);
    main.sonarModel = static_cast<uint8_t>(frame.m_sonarTypeCode);
    const size_t bearings = std::min<size_t>(frame.m_beamCount, h.m_bearings.size());
    main.bearings.assign(h.m_bearings.begin(), h.m_bearings.begin() + static_cast<std::ptrdiff_t>(bearings));

    VQF::GZoomImage& zoom = record.zoomImage;
    zoom.firstBeam = span(frame.m_zoomFirstBeam);
    zoom.lastBeam = span(frame.m_zoomLastBeam);
    zoom.firstRangeLine = span(frame.m_zoomFirstRange);
    zoom.lastRangeLine = span(frame.m_zoomLastRange);
    zoom.rangeCompression = h.m_zoomCompression;
    zoom.zoomEnabled = h.m_zoomEnabled != 0;
    zoom.zoomWord = h.m_zoomCode;
    zoom.zoomValue = h.m_zoomScale;
    if (zoom.zoomEnabled)
        zoom.pixels = frame.m_zoomPixels;
    else
        zoom.pixels.clear();
    return h.m_deviceId;
}

bool targetImageFromRecord(const VQF::GLogTargetImage& record, CTgtImg& frame)
{
    const VQF::GMainImage& main = record.mainImage;
    const VQF::GZoomImage& zoom = record.zoomImage;
    const uint32_t beams = count(main.firstBeam, main.lastBeam);
    uint32_t ranges = 0;
    if (!rowsOf(main.pixels.size(), beams, ranges))
        return false;

    CPingHeader& h = frame.m_header;
    h.m_deviceId = record.header.deviceId;
    frame.m_firstBeam = static_cast<int32_t>(main.firstBeam);
    frame.m_lastBeam = static_cast<int32_t>(main.lastBeam);
    frame.m_firstRange = static_cast<int32_t>(main.firstRangeLine);
    frame.m_lastRange = static_cast<int32_t>(main.lastRangeLine);
    frame.m_rangeCompression = main.rangeCompression;
    frame.m_gain = main.pingWord4;
    h.m_chirp = main.pingSwitch;
    // A message without an image says only which sonar and window it is of:
    // what the frame holds of an earlier image stays. Beams without a single
    // row of pixels are no image either: a frame of beams and no range lines
    // is one that no .ecd reader takes back.
    if (uint64_t(beams) * count(main.firstRangeLine, main.lastRangeLine) == 0 || ranges == 0)
        return true;

    frame.m_bytesPerPixel = 1;
    frame.m_beamCount = beams;
    frame.m_rangeCount = ranges;
    frame.m_pixels = main.pixels;
    frame.m_imageType = main.pingWord1;
    h.m_sampleRate = main.pingWord2;
    std::memcpy(&h.m_aperture, &main.pingWord3, sizeof main.pingWord3);
    h.m_pingTime = main.pingValue;
    h.m_modeLow = main.pingFlags & 0x00FF;
    h.m_modeHigh = main.pingFlags & 0xFF00;
    h.m_speedOfSound = main.pingScale;
    frame.m_sonarFamily = main.sonarFamily;
    frame.m_sonarTypeCode = main.sonarModel;
    frame.m_legacyExtension = 0;
    h.m_bearings = main.bearings;
    h.m_bearingCount = static_cast<int16_t>(std::min<size_t>(main.bearings.size(), INT16_MAX));

    frame.m_zoomFirstBeam = static_cast<int32_t>(zoom.firstBeam);
    frame.m_zoomLastBeam = static_cast<int32_t>(zoom.lastBeam);
    frame.m_zoomFirstRange = static_cast<int32_t>(zoom.firstRangeLine);
    frame.m_zoomLastRange = static_cast<int32_t>(zoom.lastRangeLine);
    h.m_zoomCompression = zoom.rangeCompression;
    h.m_zoomEnabled = zoom.zoomEnabled ? 1 : 0;
    h.m_zoomCode = zoom.zoomWord;
    h.m_zoomScale = zoom.zoomValue;
    const uint32_t zoomBeams = count(zoom.firstBeam, zoom.lastBeam);
    const uint32_t zoomRanges = count(zoom.firstRangeLine, zoom.lastRangeLine);
    const uint64_t zoomBytes = uint64_t(zoomBeams) * zoomRanges;
    if (zoom.zoomEnabled && zoomBytes != 0) {
        // The window's size is its geometry; pixels of another size are not
        // this window's, and the main image is kept without them.
        if (zoomBytes > kMaxZoomBytes)
            return true;
        frame.setZoomImageSize(zoomRanges, zoomBeams);
        if (zoom.pixels.size() == zoomBytes)
            frame.m_zoomPixels = zoom.pixels;
        else
            std::fill(frame.m_zoomPixels.begin(), frame.m_zoomPixels.end(), uint8_t(0));
    }
    return true;
}

} // namespace console
