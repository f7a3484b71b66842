#include "console/recorders/TargetImageRecord.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <algorithm>
#include <cstring>

namespace console {

namespace {

uint32_t span(int32_t value) { return static_cast<uint32_t>(std::max(value, 0)); }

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

} // namespace console
