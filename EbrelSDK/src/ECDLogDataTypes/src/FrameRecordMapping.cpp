// Conversions between a frame and its four stored records.

#include "ECDLogDataTypes/FrameRecords.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Replaces the ping header, geometry, bearings and pixels from a type 3 record. It goes first
// among the four loads: the type 4 load compares its extras with the range count set here, and the
// type 5 load uses the bytes per pixel.
void CTgtImg::LoadFromECDRecord(const CPingRecordECDType3& r)
{
    CPingHeader& h = m_header;
    h.m_param1 = r.m_param1;
    h.m_param2 = r.m_param2 != 0;
    h.m_param3 = r.m_param3;
    h.m_param4 = r.m_param4;
    h.m_speedOfSound = r.m_speedOfSound;
    std::copy(std::begin(r.m_param5), std::end(r.m_param5), std::begin(h.m_param5));
    h.m_param6 = r.m_param6;
    h.m_param7 = r.m_param7;
    h.m_aperture = r.m_aperture;
    h.m_param8 = r.m_param8;
    h.m_param9 = r.m_param9;
    h.m_param10 = r.m_param10;
    h.m_param11 = r.m_param11;
    h.m_sampleRate = r.m_sampleRate;
    h.m_deviceId = r.m_deviceId;
    h.m_param12 = r.m_param12;
    h.m_param13 = r.m_param13;
    h.m_modeLow = r.m_modeLow;
    std::copy(std::begin(r.m_param14), std::end(r.m_param14), std::begin(h.m_param14));
    h.m_param15 = r.m_param15;
    h.m_modeHigh = r.m_modeHigh;
    h.m_pingTime = r.m_pingTime;
    h.m_param16 = r.m_param16;
    h.m_param17 = r.m_param17;
    h.m_param18 = r.m_param18;
    m_imageType = r.m_imageType;
    // Set before setImageSize below, since the pixel block's size is bytes per pixel x range count
    // x beam count.
    m_bytesPerPixel = r.m_bytesPerPixel;
    m_firstBeam = r.m_firstBeam;
    m_lastBeam = r.m_lastBeam;
    m_firstRange = r.m_firstRange;
    m_lastRange = r.m_lastRange;
    m_imageFlag = r.m_imageFlag != 0;

    // The signed cast turns a stored 65535 into -1, which means no table. The table follows this
    // count while the record carries one bearing per beam, so the two lengths may differ: with a
    // count of 256 and 200 beams, 200 values are copied and the last 56 become 0.
    h.setBearingCount(int16_t(r.m_bearingCount));
    size_t taken = std::min(h.m_bearings.size(), r.m_bearings.size());
    std::copy_n(r.m_bearings.begin(), taken, h.m_bearings.begin());
    // Needed because setBearingCount keeps the old values when the count is unchanged; without it,
    // bearings of the previous frame would remain.
    std::fill(h.m_bearings.begin() + taken, h.m_bearings.end(), 0.0);

    setImageSize(r.m_rangeCount, r.m_beamCount);
    size_t copied = std::min(m_pixels.size(), r.m_pixels.size());
    std::copy_n(r.m_pixels.begin(), copied, m_pixels.begin());
    // The pixel buffer may be reused from an earlier frame, so whatever the record does not supply
    // is cleared.
    std::fill(m_pixels.begin() + copied, m_pixels.end(), 0);
}

// Mirrors the type 3 load and leaves the record's m_version as it was. Pixels are handed over
// undecorated; run-length coding happens later, in the record's own save.
void CTgtImg::SaveToECDRecord(CPingRecordECDType3& r) const
{
    const CPingHeader& h = m_header;
    r.m_param1 = h.m_param1;
    // The frame keeps only a bool, so a stored value of 7 comes back out as 1. m_imageFlag behaves
    // the same way.
    r.m_param2 = h.m_param2 ? 1 : 0;
    r.m_param3 = h.m_param3;
    r.m_param4 = h.m_param4;
    r.m_speedOfSound = h.m_speedOfSound;
    std::copy(std::begin(h.m_param5), std::end(h.m_param5), std::begin(r.m_param5));
    r.m_param6 = h.m_param6;
    r.m_param7 = h.m_param7;
    r.m_aperture = h.m_aperture;
    r.m_param8 = h.m_param8;
    r.m_param9 = h.m_param9;
    r.m_param10 = h.m_param10;
    r.m_param11 = h.m_param11;
    r.m_sampleRate = h.m_sampleRate;
    r.m_bearingCount = uint16_t(h.m_bearingCount);
    r.m_deviceId = h.m_deviceId;
    r.m_param12 = h.m_param12;
    r.m_param13 = h.m_param13;
    r.m_modeLow = h.m_modeLow;
    std::copy(std::begin(h.m_param14), std::end(h.m_param14), std::begin(r.m_param14));
    r.m_param15 = h.m_param15;
    r.m_modeHigh = h.m_modeHigh;
    r.m_pingTime = h.m_pingTime;
    r.m_param16 = h.m_param16;
    r.m_param17 = h.m_param17;
    r.m_param18 = h.m_param18;
    r.m_imageType = m_imageType;
    r.m_bytesPerPixel = m_bytesPerPixel;
    r.m_rangeCount = m_rangeCount;
    r.m_firstBeam = m_firstBeam;
    r.m_lastBeam = m_lastBeam;
    r.m_firstRange = m_firstRange;
    r.m_lastRange = m_lastRange;
    r.m_imageFlag = m_imageFlag ? 1 : 0;
    r.m_beamCount = m_beamCount;
    // Beams without a table entry are stored with bearing 0.
    r.m_bearings.assign(m_beamCount, 0.0);
    std::copy_n(h.m_bearings.begin(), std::min<size_t>(m_beamCount, h.m_bearings.size()), r.m_bearings.begin());
    r.m_pixels = m_pixels;
}

void CTgtImg::LoadFromECDRecord(const CPingExtRecordECDType4& r)
{
    // Only this flag survives from the version. Saving writes 33 when it is set and 52 otherwise,
    // so a version 1 record is rewritten as 33 and a version 20 record as 52.
    m_legacyExtension = (r.m_version == 1 || r.m_version == 33) ? 1 : 0;
    m_ext1 = r.m_ext1;
    m_rangeCompression = r.m_rangeCompression;
    m_sonarFamily = r.m_sonarFamily;
    m_ext2 = r.m_ext2;
    m_gain = r.m_gain;
    m_ext4 = r.m_ext4;
    m_ext5 = r.m_ext5;
    m_ext6 = r.m_ext6;
    m_ext7 = r.m_ext7;
    m_sonarTypeCode = r.m_sonarTypeCode;
    m_ext8 = r.m_ext8;
    m_ext9 = r.m_ext9;
    const uint32_t count = uint32_t(r.m_extras.size());
    if (m_rangeExtras.size() != count)
        m_rangeExtras.assign(count, SRangeExtra());
    m_rangeExtraCount = count;
    // An empty list is accepted for any frame; otherwise there must be exactly one extra per range
    // line, which is why the type 3 record has to be applied before this one.
    if (count != 0 && count != m_rangeCount)
        throw std::runtime_error("Number of extra elements doesn't match number of ranges.");
    std::copy(r.m_extras.begin(), r.m_extras.end(), m_rangeExtras.begin());
}

void CTgtImg::SaveToECDRecord(CPingExtRecordECDType4& r) const
{
    r.m_version = m_legacyExtension ? 33 : 52;
    r.m_ext1 = m_ext1;
    r.m_rangeCompression = m_rangeCompression;
    // The frame holds this and the sonar type code in 32 bits but the record in 16, so only the
    // low half is stored. Values that came from a record fit unchanged.
    r.m_sonarFamily = uint16_t(m_sonarFamily);
    r.m_ext2 = m_ext2;
    r.m_gain = m_gain;
    r.m_ext4 = m_ext4;
    r.m_ext5 = m_ext5;
    r.m_ext6 = m_ext6;
    r.m_ext7 = m_ext7;
    r.m_sonarTypeCode = uint16_t(m_sonarTypeCode);
    r.m_ext8 = m_ext8;
    r.m_ext9 = m_ext9;
    // Both the count and the vector are public and can be changed separately, so the smaller one
    // bounds the copy.
    size_t count = std::min<size_t>(m_rangeExtraCount, m_rangeExtras.size());
    r.m_extras.assign(m_rangeExtras.begin(), m_rangeExtras.begin() + long(count));
}

// Takes the zoom settings and window from a type 5 record. A record with zoom disabled carries
// zero window counts after its load, so applying it also empties any window left from an earlier
// frame.
void CTgtImg::LoadFromECDRecord(const CZoomRecordECDType5& r)
{
    CPingHeader& h = m_header;
    h.m_chirp = r.m_chirp != 0;
    h.m_zoomCode = r.m_zoomCode;
    h.m_zoomEnabled = r.m_zoomEnabled;
    h.m_zoomValueA = r.m_zoomValueA;
    h.m_zoomValueB = r.m_zoomValueB;
    h.m_zoomCompression = r.m_zoomCompression;
    h.m_zoomWord = r.m_zoomWord;
    h.m_zoomScale = r.m_zoomScale;
    m_zoomFirstBeam = r.m_zoomFirstBeam;
    m_zoomLastBeam = r.m_zoomLastBeam;
    m_zoomFirstRange = r.m_zoomFirstRange;
    m_zoomLastRange = r.m_zoomLastRange;
    // The stored window has one byte per pixel; the frame's may be wider.
    if (uint64_t(m_bytesPerPixel) * r.m_zoomRangeCount * r.m_zoomBeamCount > kMaxStoredPixelBytes)
        throw ecd::TruncatedRecord();
    // Reached only after the size check above. The record's own load has already held rows x
    // columns to 2^28, so multiplying by at most 255 bytes per pixel cannot wrap 64 bits there.
    setZoomImageSize(r.m_zoomRangeCount, r.m_zoomBeamCount);
    size_t copied = std::min(m_zoomPixels.size(), r.m_zoomPixels.size());
    std::copy_n(r.m_zoomPixels.begin(), copied, m_zoomPixels.begin());
    // Clears the part of a possibly reused or wider buffer that the stored bytes do not cover.
    std::fill(m_zoomPixels.begin() + copied, m_zoomPixels.end(), 0);
}

void CTgtImg::SaveToECDRecord(CZoomRecordECDType5& r) const
{
    const CPingHeader& h = m_header;
    // Writes the newer layout whatever version was loaded, so zoom values A and B are kept in the
    // file.
    r.m_version = 2;
    r.m_chirp = h.m_chirp ? 1 : 0;
    r.m_zoomCode = h.m_zoomCode;
    r.m_zoomEnabled = h.m_zoomEnabled;
    r.m_zoomValueA = h.m_zoomValueA;
    r.m_zoomValueB = h.m_zoomValueB;
    r.m_zoomCompression = h.m_zoomCompression;
    r.m_zoomWord = h.m_zoomWord;
    r.m_zoomScale = h.m_zoomScale;
    r.m_zoomRangeCount = m_zoomRangeCount;
    r.m_zoomFirstBeam = m_zoomFirstBeam;
    r.m_zoomLastBeam = m_zoomLastBeam;
    r.m_zoomFirstRange = m_zoomFirstRange;
    r.m_zoomLastRange = m_zoomLastRange;
    r.m_zoomBeamCount = m_zoomBeamCount;
    size_t stored = size_t(m_zoomRangeCount) * m_zoomBeamCount;
    // Sized to exactly rows x columns and zero-filled first, so a short frame buffer is padded and
    // the record's save finds the block it requires.
    r.m_zoomPixels.assign(stored, 0);
    std::copy_n(m_zoomPixels.begin(), std::min(stored, m_zoomPixels.size()), r.m_zoomPixels.begin());
}

void CTgtImg::LoadFromECDRecord(const CListRecordECDType2& r)
{
    std::vector<SListEntry>& list = m_header.m_listEntries;
    list.resize(r.m_entries.size());
    for (size_t i = 0; i < list.size(); ++i) {
        // Files carry no position, so the incoming entry has only the default one. The frame's own
        // is carried over by index; entries added by the resize start at the origin.
        Vec3 keep = list[i].position;
        list[i] = r.m_entries[i];
        list[i].position = keep;
    }
}

void CTgtImg::SaveToECDRecord(CListRecordECDType2& r) const
{
    // Positions are copied into the record too, but its save does not write them.
    r.m_entries = m_header.m_listEntries;
}
