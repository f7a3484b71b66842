/*
 * Lets tests drive the renderers without a sonar: a test sets the public fields and the renderers
 * read them back through the overridden getters, so a new value counts from the next read. show()
 * is the way a frame gets in, and it raises the serial along with it. Calls in the other
 * direction, such as aperture changes or level statistics, are written to fields where a test can
 * check them. The two frame builders below give images whose size, bearings and sample rate agree
 * with each other, and flatFrame() starts from rampFrame().
 */
#pragma once
// A sonar model for the renderer tests: plain fields, a frame it owns.

#include "devices/lumora/render/LumoraFanSource.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace opengl {
namespace test {

class FakeFanSource : public LumoraFanSource {
public:
    bool fanEnabled() const override { return enabled; }
    // Null until the first show(). The pointer belongs to this object and lasts until the next
    // show(), unless someone else shares the frame.
    const CTgtImg* frameToShow() const override { return frame.get(); }
    std::uint64_t frameSerial() const override { return serial; }
    QString palette() const override { return paletteName; }
    int fanResolution() const override { return resolution; }
    double rendererValue() const override { return displayValue; }
    bool pingBroadcast() const override { return broadcast; }
    bool gainAssist() const override { return assist; }
    bool acousticZoomEnabled() const override { return zoom; }
    bool dynamicRangeEnabled() const override { return dynamicRange; }
    // Keeps the mean for the test to look at and returns the preset bound; the mean has no
    // influence on the answer. The upper bound treats the peak the same way.
    unsigned dynamicLowerBound(unsigned mean) override
    {
        lastMean = mean;
        return lower;
    }
    unsigned dynamicUpperBound(float peak) override
    {
        lastPeak = peak;
        return upper;
    }
    double range() const override { return configuredRange; }
    double startAngle() const override { return start; }
    double endAngle() const override { return end; }
    QPointF origin() const override { return originPoint; }
    double mountingRotation() const override { return rotation; }
    bool drawInvertX() const override { return invertX; }
    void setScreenLockPixels(unsigned pixels) override { screenLockPixels = pixels; }
    bool drawGrid() const override { return grid; }
    bool drawLabels() const override { return labels; }
    QString displayName() const override { return name; }
    unsigned deviceId() const override { return id; }
    // This and the next three getters are fixed and have no field, so the limits of +-60 degrees
    // hold in every test that uses this source.
    bool isSlaveHead() const override { return false; }
    int groupPosition() const override { return 0; }
    double fovMin() const override { return -60; }
    double fovMax() const override { return 60; }
    bool minifiedMode() const override { return minified; }
    bool apertureAdjustable() const override { return adjustable; }
    bool apertureSymmetric() const override { return symmetric; }
    double apertureInnerStart() const override { return innerStart; }
    double apertureInnerEnd() const override { return innerEnd; }
    // The aperture requests are logged in order and do not alter start or end, so a test sees what
    // was sent but the configured sector stays as it was.
    void changeApertureStart(double value) override { changes.push_back({'s', value}); }
    void changeApertureEnd(double value) override { changes.push_back({'e', value}); }
    void changeAperture(double value) override { changes.push_back({'a', value}); }
    QString rendererMode() const override { return mode; }
    bool drawDualDisplay() const override { return dual; }
    bool twoFrequencyFans() const override { return twoFans; }
    int frequencyMode() const override { return frequency; }
    double combinedDistance() const override { return blendDistance; }
    bool transmitting() const override { return sending; }
    bool passive() const override { return replaying; }
    QRectF zoomArea() const override { return area; }
    QRectF zoomRect() const override { return widest; }
    bool developerMode() const override { return developer; }
    // Must follow the same flag as lengthSuffix(), or a number would carry the wrong unit: 3.048 m
    // gives 10 with "ft".
    double lengthToDisplay(double metres) const override { return feet ? metres / 0.3048 : metres; }
    QString lengthSuffix() const override { return feet ? QStringLiteral("ft") : QStringLiteral("m"); }

    // A new frame as the model would take it.
    void show(const CTgtImg& image)
    {
        // Copies the image, so the caller may change or drop its own frame afterwards. Writing
        // into the held frame directly is possible too, but does not raise the serial.
        frame = std::make_shared<CTgtImg>(image);
        ++serial;
    }

    bool enabled = true;
    std::shared_ptr<CTgtImg> frame;
    std::uint64_t serial = 0;
    QString paletteName = QStringLiteral("Sonar");
    int resolution = 8;
    double displayValue = 0.0;
    bool broadcast = false;
    bool assist = false;
    bool zoom = false;
    bool dynamicRange = false;
    unsigned lower = 0;
    unsigned upper = 255;
    unsigned lastMean = 0;
    float lastPeak = 0.0f;
    double configuredRange = 20.0;
    // The start is the positive edge, left of straight ahead, and the end the negative one, so
    // start is larger than end.
    double start = 60.0;
    double end = -60.0;
    QPointF originPoint;
    double rotation = 0.0;
    bool invertX = false;
    unsigned screenLockPixels = 0;
    bool grid = true;
    bool labels = true;
    bool minified = false;
    bool adjustable = true;
    bool symmetric = false;
    // The inner limits bound how far an edge may be dragged across: the start not below
    // innerStart, the end not above innerEnd. These defaults are so wide that other limits bite
    // first.
    double innerStart = -55.0;
    double innerEnd = 55.0;
    // The aperture changes sent: 's' start, 'e' end, 'a' whole aperture.
    std::vector<std::pair<char, double>> changes;
    QString mode;
    bool dual = false;
    bool twoFans = false;
    int frequency = 0;
    double blendDistance = 7.5;
    bool sending = false;
    bool replaying = false;
    QRectF area;
    QRectF widest;
    QString name = QStringLiteral("Sonar - 3");
    unsigned id = 3;
    bool developer = false;
    bool feet = false;
};

// A frame of `beams` x `lines` whose pixels rise with range from 0 to 255,
// bearings evenly from +half to -half degrees, and `range` metres deep.
inline CTgtImg rampFrame(int beams, int lines, double halfDegrees, double range)
{
    // Needs at least two beams and two lines, because the pixel ramp and the bearing steps divide
    // by one less than each.
    CTgtImg frame;
    // Lines come first here, the reverse of this function's own parameters. The pixels are stored
    // line by line, one value per beam, which the index below relies on.
    frame.setImageSize(std::uint32_t(lines), std::uint32_t(beams));
    for (int r = 0; r < lines; ++r)
        for (int b = 0; b < beams; ++b)
            frame.m_pixels[std::size_t(r) * std::size_t(beams) + std::size_t(b)] =
                static_cast<std::uint8_t>(std::lround(255.0 * r / (lines - 1)));
    // Comes before the bearings are written, since the loop fills the table by index.
    frame.m_header.setBearingCount(static_cast<std::int16_t>(beams));
    // Evenly spaced and decreasing, in radians: with 61 beams and 30 degrees, beam 10 lies at 30 -
    // 60 x 10 / 60 = 20 degrees.
    for (int b = 0; b < beams; ++b)
        frame.m_header.m_bearings[std::size_t(b)] = (halfDegrees - 2 * halfDegrees * b / (beams - 1)) * M_PI / 180.0;
    frame.m_firstBeam = 0;
    // The last beam and last line are one past the end, so the window covers the whole image.
    frame.m_lastBeam = beams;
    frame.m_firstRange = 0;
    frame.m_lastRange = lines;
    frame.m_header.m_speedOfSound = 1500.0f;
    // Chosen so that the lines span the range at half the speed of sound, for the way out and
    // back: 100 lines over 10 m give 7500 samples a second and 0.1 m a line. Rounding to a whole
    // rate can shift the range slightly.
    frame.m_header.m_sampleRate = static_cast<std::uint32_t>(std::lround(1500.0 * 0.5 * lines / range));
    return frame;
}

// A frame of `beams` x `lines` of one pixel value, bearings evenly from +half
// to -half degrees, `range` metres deep, of the high frequency or the low.
inline CTgtImg flatFrame(int beams, int lines, double halfDegrees, double range, std::uint8_t value, bool high)
{
    CTgtImg frame = rampFrame(beams, lines, halfDegrees, range);
    // Replaces the ramp but leaves the geometry, so flat frames of the two frequencies lie exactly
    // on each other.
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), value);
    // The ping flags sit in bits 8-10 of the flag word; bit 8 marks the high frequency.
    frame.m_header.m_modeHigh = static_cast<std::uint16_t>(high ? 0x0101 : 0x0001);
    return frame;
}

} // namespace test
} // namespace opengl
