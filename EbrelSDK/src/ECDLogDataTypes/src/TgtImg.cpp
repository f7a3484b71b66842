/*
 * Keeps a sonar frame's pixel buffers in step with their dimensions, combines frames pixel by
 * pixel, and converts between pixel indices and range and bearing. Pixels lie row by row, one row
 * per range line and one column per beam. The three combining methods go through combine, which
 * first gives this frame the other one's header and size. Ranges use half the speed of sound
 * because the echo travels out and back. The bearing table is in radians, while the conversion
 * methods work in degrees.
 */
#include "ECDLogDataTypes/TgtImg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void CPingHeader::setBearingCount(int16_t n)
{
    // The same count with a table of fitting size keeps the bearings; otherwise they restart at
    // zero. A negative count empties the table but is still stored as given.
    if (n != m_bearingCount || m_bearings.size() != size_t(std::max<int>(n, 0)))
        m_bearings.assign(size_t(std::max<int>(n, 0)), 0.0);
    m_bearingCount = n;
}

double CPingHeader::rangeOfLine(uint32_t line) const
{
    return double(m_speedOfSound) * 0.5 * double(line) / double(m_sampleRate);
}

void CTgtImg::setImageSize(uint32_t rangeCount, uint32_t beamCount)
{
    // Resizing comes before the counts change, so a failed allocation leaves the old counts with
    // the old buffer.
    m_pixels.resize(size_t(m_bytesPerPixel) * rangeCount * beamCount);
    m_rangeCount = rangeCount;
    m_beamCount = beamCount;
}

void CTgtImg::setZoomImageSize(uint32_t rangeCount, uint32_t beamCount)
{
    m_zoomPixels.resize(size_t(m_bytesPerPixel) * rangeCount * beamCount);
    m_zoomRangeCount = rangeCount;
    m_zoomBeamCount = beamCount;
}

void CTgtImg::copyHeaderFrom(const CTgtImg& other)
{
    if (this == &other)
        return;
    m_header = other.m_header;
    m_firstBeam = other.m_firstBeam;
    m_lastBeam = other.m_lastBeam;
    m_firstRange = other.m_firstRange;
    m_lastRange = other.m_lastRange;
    m_bytesPerPixel = other.m_bytesPerPixel;
    m_imageType = other.m_imageType;
    m_imageFlag = other.m_imageFlag;
    // The depth has already been taken over, so a change in bytes per pixel alone also resizes the
    // buffer. Pixel values are not copied.
    if (other.m_rangeCount != m_rangeCount || other.m_beamCount != m_beamCount
        || m_pixels.size() != size_t(m_bytesPerPixel) * m_rangeCount * m_beamCount)
        setImageSize(other.m_rangeCount, other.m_beamCount);
}

template <typename Combine>
void CTgtImg::combine(const CTgtImg& other, Combine op)
{
    copyHeaderFrom(other);
    if (m_beamCount == 0 || m_rangeCount == 0 || other.m_beamCount == 0 || other.m_rangeCount == 0)
        return;
    // The smallest bound keeps the loop inside both buffers.
    size_t count = std::min({size_t(m_rangeCount) * m_beamCount, m_pixels.size(), other.m_pixels.size()});
    // The cast drops the fraction, so 99.9 becomes 99. Each operation clamps first because
    // converting a double outside the target range is undefined.
    for (size_t i = 0; i < count; ++i)
        m_pixels[i] = uint8_t(op(double(m_pixels[i]), double(other.m_pixels[i])));
}

void CTgtImg::blend(const CTgtImg& other, double alpha)
{
    // With alpha 0.25, an old 100 and a new 200 give 125.
    combine(other, [alpha](double p, double q) { return std::clamp(p * (1.0 - alpha) + q * alpha, 0.0, 255.0); });
}

void CTgtImg::decayMax(const CTgtImg& other, double factor)
{
    // With factor 0.5, an old 100 and a new 40 give 50; a new 70 would win.
    combine(other, [factor](double p, double q) { return std::clamp(std::max(q, p * factor), 0.0, 255.0); });
}

void CTgtImg::subtractScaled(const CTgtImg& other, double factor)
{
    combine(other, [factor](double p, double q) { return std::clamp(p - q * factor, 0.0, 255.0); });
}

void CTgtImg::flipRows()
{
    const size_t rowBytes = m_beamCount;
    if (rowBytes == 0)
        return;
    // Reverses the beams within each line and keeps the order of the lines. A line not wholly in
    // the buffer stays as it is.
    for (size_t r = 0; r < m_rangeCount && (r + 1) * rowBytes <= m_pixels.size(); ++r)
        std::reverse(m_pixels.begin() + r * rowBytes, m_pixels.begin() + (r + 1) * rowBytes);
}

bool CTgtImg::pixelToRangeBearing(int rangeIndex, int beamIndex, double& rangeMetres, double& bearingDegrees) const
{
    if (rangeIndex < m_firstRange || rangeIndex >= m_lastRange || beamIndex < m_firstBeam || beamIndex >= m_lastBeam)
        return false;
    const CPingHeader& h = m_header;
    float maxRange = float(double(h.m_speedOfSound) * 0.5 * double(m_rangeCount) / double(h.m_sampleRate));
    float halfAperture = h.m_aperture / 2.0f;
    double bearing = double(beamIndex) / double(m_beamCount) * double(h.m_aperture) - double(halfAperture);
    // Beams outside the table keep the even spacing computed above: beam 64 of 128 with a 130
    // degree aperture lies at 0.
    if (beamIndex < h.m_bearingCount && size_t(beamIndex) < h.m_bearings.size()) {
        bearing = h.m_bearings[size_t(beamIndex)] * 57.29577951308232;
        // A falling table is negated, so degrees grow with the beam index either way.
        if (h.m_bearings.front() > h.m_bearings[size_t(h.m_bearingCount) - 1])
            bearing = -bearing;
    }
    bearingDegrees = bearing;
    rangeMetres = double(rangeIndex) / double(m_rangeCount) * double(maxRange);
    return true;
}

bool CTgtImg::rangeBearingToPixel(double rangeMetres, double bearingDegrees, int& rangeIndex, int& beamIndex) const
{
    const CPingHeader& h = m_header;
    double maxRange = double(h.m_speedOfSound) * 0.5 * double(m_rangeCount) / double(h.m_sampleRate);
    // Written as a negation so that NaN fails too. The table checks cover every index the search
    // below uses.
    if (!(maxRange > 0) || h.m_bearings.empty() || m_firstBeam < 0 || m_lastBeam > h.m_bearingCount
        || m_lastBeam <= m_firstBeam || size_t(m_lastBeam) > h.m_bearings.size())
        return false;
    double scaled = rangeMetres / maxRange * double(m_lastRange);
    // Rejects NaN and values too large for the cast to int.
    if (!(std::fabs(scaled) < 2.0e9))
        return false;
    int range = int(scaled);
    double target = bearingDegrees * -0.017453292519943295;
    const std::vector<double>& b = h.m_bearings;
    int lo = m_firstBeam;
    int hi = m_lastBeam - 1;
    // Afterwards lo has the smaller bearing and hi the larger, so one bisection serves rising and
    // falling tables. The loop needs abs because hi may be the lower index.
    if (b[size_t(lo)] > b[size_t(hi)])
        std::swap(lo, hi);
    int mid = (lo + hi) / 2;
    while (std::abs(hi - lo) > 1) {
        if (b[size_t(mid)] > target)
            hi = mid;
        else
            lo = mid;
        mid = (lo + hi) / 2;
    }
    // Of the two beams left, the one nearer zero bearing is taken; a tie takes hi.
    int beam = std::fabs(b[size_t(hi)]) > std::fabs(b[size_t(lo)]) ? lo : hi;
    if (range < m_firstRange || range >= m_lastRange || beam < m_firstBeam || beam >= m_lastBeam)
        return false;
    rangeIndex = range;
    beamIndex = beam;
    return true;
}

bool CTgtImg::hasBearingTable() const
{
    // The count is tested as positive before the cast, which would turn a negative one into a huge
    // value.
    return m_beamCount > 0 && m_rangeCount > 0 && m_header.m_bearingCount > 0 &&
           uint32_t(m_header.m_bearingCount) >= m_beamCount && m_header.m_bearings.size() >= m_beamCount;
}

double CTgtImg::getStartBearingDegrees() const
{
    return hasBearingTable() ? m_header.m_bearings.front() * (180.0 / 3.14159265358979323846) : 0.0;
}

double CTgtImg::getEndBearingDegrees() const
{
    return hasBearingTable() ? m_header.m_bearings[m_beamCount - 1] * (180.0 / 3.14159265358979323846) : 0.0;
}

double CTgtImg::getRange() const
{
    if (m_header.m_sampleRate == 0 || m_lastRange <= 0)
        return 0.0;
    return double(m_header.m_speedOfSound) * 0.5 * double(m_lastRange) / double(m_header.m_sampleRate);
}

uint32_t CTgtImg::estimatedRecordSize() const
{
    uint64_t bpp = m_bytesPerPixel;
    uint64_t base = (bpp * m_rangeCount + 8) * m_beamCount + 4ull * m_rangeCount + 24ull * m_header.m_listEntries.size();
    uint64_t total = m_header.m_zoomEnabled ? base + bpp * m_zoomRangeCount * m_zoomBeamCount + 364 : base + 291;
    // A total of 5,000,000,000 is capped at UINT32_MAX instead of wrapping.
    return uint32_t(std::min<uint64_t>(total, UINT32_MAX));
}
