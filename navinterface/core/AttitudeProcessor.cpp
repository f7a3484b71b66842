/*
 * Runs a request-driven loop: onAttitudeData checks and unpacks a sample, hands it to
 * processSample and, while interrogation is on, asks the sensor for the next. processSample
 * corrects the counts for temperature, lets attitudeStep update the angles and passes them in
 * degrees to the core. attitudeStep works in radians and keeps two sets of angles: a low-pass set
 * for both modes and a gyro-aided set in m_state for gyroMode. setSensorConfig has to supply
 * centres and gains first, since they start at zero, and has to follow initAttitude, which clears
 * gyroMode and the mounting flag.
 */
#include "core/AttitudeProcessor.h"

#include "core/MessageTypes.h"
#include "core/NavLibrary.h"
#include "core/NavProcessor.h"

#include <cmath>
#include <cstring>

namespace zephalnav {

namespace {
constexpr double Pi = M_PI;
constexpr double TwoPi = 2 * M_PI;

// Corrects by one turn at most, so the argument must lie within 3 Pi of zero. The difference of
// two angles that are both within Pi of zero, or both in 0 to 2 Pi, does.
double wrapPi(double a)
{
    if (a > Pi)
        a -= TwoPi;
    else if (a < -Pi)
        a += TwoPi;
    return a;
}

double limit1(double v) { return v < -1 ? -1 : (v > 1 ? 1 : v); }

bool gyroOutOfRange(int32_t v) { return v < -999 || v > 999; }
} // namespace

AttitudeProcessor::AttitudeProcessor(NavLibrary& library) : m_library(library), m_handler(library) { initAttitude(); }

void AttitudeProcessor::initAttitude()
{
    m_handler.init();
    m_continuous = true;
    m_inverted = false;
    resetFilter();
    m_motionFilter = true;
}

// Turns gyroMode off, and only setSensorConfig turns it on again, so after a reset without a new
// configuration the low-pass angles are the output. Those angles are not cleared here.
void AttitudeProcessor::resetFilter()
{
    m_state.gyroMode = false;
    m_lastTime = m_previousTime = m_dt = 0;
    m_active = m_upsideDown = m_previousUpsideDown = m_flip = false;
    for (AxisFilter* f : {&m_state.roll, &m_state.pitch, &m_state.heading}) {
        f->measurement = f->rate = f->filtered = f->previousFiltered = 0;
        f->gain = 0.05;
    }
    m_alpha = 0.3;
    m_warmUp = -5;
}

void AttitudeProcessor::setSensorConfig(const uint8_t* config, std::size_t size)
{
    if (!config || size < SensorConfigSize)
        return;
    std::memcpy(m_config.data(), config, SensorConfigSize);
    // The table fills the rest of the block: its last field starts at 114 and takes two bytes, and
    // 62 + 116 is 178, SensorConfigSize.
    const uint8_t* table = m_config.data() + 62;
    if (m_config[50])
        m_inverted = true;
    for (int c = 0; c < 12; ++c) {
        const int mn = readI16(table + 2 * c);
        const int mx = readI16(table + 24 + 2 * c);
        m_tempCoefficient[c] = static_cast<int8_t>(table[96 + c]);
        const int span = std::abs(mx - mn);
        if (c <= 2) {
            // Maps the two limits to -1 and 1. Limits of -1000 and 1000 give centre 0 and gain
            // 0.001, so a count of 500 becomes 0.5, whose arcsine is 30 degrees.
            m_centre[c] = (mn + mx) / 2;
            m_gain[c] = mx == mn ? 1.0 : 2.0 / span;
        } else if (c <= 5) {
            m_centre[c] = (mn + mx) / 2;
            m_gain[c] = mx == mn ? 1.0 : 49.2471 / (span / 2.0);
        } else if (c <= 8) {
            // For the gyros the first table value is an offset that attitudeStep adds to the
            // count, not a midpoint that it subtracts.
            m_centre[c] = mn;
            m_gain[c] = 1.0;
        } else {
            m_centre[c] = 0;
            m_gain[c] = 0;
        }
    }
    double xmin = readI16(table + 108), ymin = readI16(table + 110);
    double xmax = readI16(table + 112), ymax = readI16(table + 114);
    // Negating y swaps the lower and upper limit; tiltHeading negates m2 to match.
    if (m_inverted) {
        const double a = -ymax, b = -ymin;
        ymin = a;
        ymax = b;
    }
    // Stretches the axis with the smaller span to match the other, which stays at 1: spans of 400
    // in x and 200 in y give m_sx 1 and m_sy 2. The offsets are the negated midpoints, scaled: x
    // from -100 to 300 gives 200 - 300 = -100.
    const double dx = xmax - xmin, dy = ymax - ymin;
    m_sx = dx <= 0 ? 1.0 : dy / dx;
    if (m_sx < 1)
        m_sx = 1;
    m_sy = dy <= 0 ? 1.0 : dx / dy;
    if (m_sy < 1)
        m_sy = 1;
    m_ox = ((xmax - xmin) / 2 - xmax) * m_sx;
    m_oy = ((ymax - ymin) / 2 - ymax) * m_sy;
    m_state.gyroMode = readF32(m_config.data() + 134) != 0.0f;
}

void AttitudeProcessor::requestSample() { m_handler.sendDataRequest(AttitudeNode); }

void AttitudeProcessor::onAttitudeData(const ConMsg& msg)
{
    // Only complete samples: kind byte, four bytes, twelve channels.
    if (msg.payloadSize() < AttitudeSampleSize)
        return;
    std::array<uint8_t, AttitudeSampleSize> sample{};
    std::memcpy(sample.data(), msg.payload(), AttitudeSampleSize);
    auto channel = [&](int c) { return readI16(sample.data() + 5 + 2 * c); };
    const bool bad = gyroOutOfRange(channel(6)) || gyroOutOfRange(channel(7)) || gyroOutOfRange(channel(8));
    // After holdGyros, up to three samples get the gyro counts of the last accepted one. The range
    // check has already looked at the counts as received, so a bad sample is still dropped during
    // a hold, yet uses up one of the three.
    if (m_hold && m_continuous) {
        for (int g = 0; g < 3; ++g)
            writeU16(sample.data() + 5 + 2 * (6 + g), static_cast<uint16_t>(m_heldGyros[g]));
        if (--m_holdCount <= 0)
            m_hold = false;
    }
    if (bad) {
        // A dropped sample still asks for the next one, which keeps the request loop going.
        if (m_continuous)
            m_handler.sendDataRequest(msg.source());
        return;
    }
    m_lastSample = sample;
    std::array<int16_t, 12> channels{};
    for (int c = 0; c < 12; ++c)
        channels[c] = readI16(sample.data() + 5 + 2 * c);
    m_heldGyros = {channels[6], channels[7], channels[8]};
    processSample(channels, sample[0], msg.timeStamp());
    if (m_continuous)
        m_handler.sendDataRequest(msg.source());
}

void AttitudeProcessor::processSample(const std::array<int16_t, 12>& raw, uint8_t kind, double t)
{
    const int tref = m_tempCoefficient[11];
    const int temperature = raw[11];
    for (int c = 0; c < 12; ++c) {
        const int k = m_tempCoefficient[c];
        if (k != 0) {
            // Coefficients are hundredths of a count per temperature unit away from the reference
            // in slot 11. Reference 25, reading 35 and coefficient 20 give -10 * 20 / 100 = -2
            // counts.
            const double correction = std::nearbyint((tref - temperature) * k / 100.0);
            m_channels[c] = static_cast<int32_t>(std::nearbyint(raw[c] + correction));
        } else {
            m_channels[c] = raw[c];
        }
    }
    // Other kinds refresh m_channels but change no angle and report nothing.
    if (kind != 1)
        return;
    attitudeStep(t);
    const double deg = 180.0 / Pi;
    double heading, roll, pitch;
    if (m_state.gyroMode) {
        heading = m_state.heading.filtered * deg;
        roll = m_state.roll.filtered * deg;
        pitch = m_state.pitch.filtered * deg;
    } else {
        heading = m_lpHeading * deg;
        roll = m_lpRoll * deg;
        pitch = m_lpPitch * deg;
    }
    if (roll > 180) roll -= 360;
    else if (roll < -180) roll += 360;
    if (pitch > 90) pitch -= 180;
    else if (pitch < -90) pitch += 180;
    if (heading >= 360) heading -= 360;
    else if (heading < 0) heading += 360;
    AttitudeSample sample;
    sample.heading = heading;
    sample.roll = roll;
    sample.pitch = pitch;
    m_library.core().applyAttitude(sample, m_state, false);
}

void AttitudeProcessor::attitudeStep(double t)
{
    if (m_previousTime > m_lastTime)
        m_warmUp = -5;
    m_previousTime = m_lastTime;
    m_lastTime = t;
    // Counting up from -5 takes six steps to reach 1, so the seventh step after a reset is the
    // first that can be active. The interval is then rounded to whole milliseconds and kept in
    // seconds.
    m_active = m_warmUp > 0;
    if (m_active)
        m_dt = std::nearbyint((m_lastTime - m_previousTime) * 86400000.0) / 1000.0;
    else
        ++m_warmUp;
    const auto& ch = m_channels;
    if (m_state.gyroMode) {
        const double k = GyroRadPerCount;
        m_state.roll.rate = (ch[7] + m_centre[7]) * k;
        m_state.pitch.rate = (ch[6] + m_centre[6]) * k;
        m_state.heading.rate = -(ch[8] + m_centre[8]) * k;
        if (m_inverted) {
            m_state.pitch.rate = -m_state.pitch.rate;
            m_state.heading.rate = -m_state.heading.rate;
        }
    }
    // The temperature correction can push a count past the limit that onAttitudeData checked. The
    // angles then stay as they were and processSample reports them again.
    if (gyroOutOfRange(ch[6]) || gyroOutOfRange(ch[7]) || gyroOutOfRange(ch[8]))
        return;
    // Without the clamp, a reading beyond the calibrated limits would make asin return NaN, which
    // would then stay in the low-pass angles.
    const double a1 = limit1((ch[1] - m_centre[1]) * m_gain[1]);
    const double a0 = limit1((ch[0] - m_centre[0]) * m_gain[0]);
    const double a2 = limit1((m_centre[2] - ch[2]) * m_gain[2]);
    const double pitchMeasurement = -std::asin(a1);
    m_upsideDown = a2 < 0;
    if (m_inverted)
        m_upsideDown = !m_upsideDown;
    const double s = std::asin(a0);
    double rollMeasurement;
    // asin covers only -90 to 90 degrees, so the third axis decides which half applies. In the
    // normal mounting, s at 30 degrees and upside down gives -180 - 30 = -210, which wrapPi turns
    // into 150.
    if (!m_inverted)
        rollMeasurement = m_upsideDown ? -Pi - s : s;
    else
        rollMeasurement = m_upsideDown ? s - Pi : -s;
    rollMeasurement = wrapPi(rollMeasurement);
    m_rollMeasurement = rollMeasurement;
    m_pitchMeasurement = pitchMeasurement;
    m_lpPitch += (pitchMeasurement - m_lpPitch) * m_alpha;
    m_lpRoll += (rollMeasurement - m_lpRoll) * m_alpha;
    m_active = m_active && m_motionFilter && m_continuous;
    if (m_state.gyroMode) {
        if (m_active) {
            m_flip = m_upsideDown != m_previousUpsideDown;
            filterRollPitch(m_lpRoll, m_lpPitch);
        } else {
            // While inactive the filter is loaded with the raw measurement, so it later starts
            // from the current attitude.
            m_state.roll.measurement = m_state.roll.filtered = m_state.roll.previousFiltered = rollMeasurement;
            m_state.pitch.measurement = m_state.pitch.filtered = m_state.pitch.previousFiltered = pitchMeasurement;
        }
    }
    const double measured = tiltHeading(rollMeasurement, pitchMeasurement);
    // Takes the short way round north: from 350 to 10 degrees the difference is -340, corrected to
    // 20, and the step of 0.3 * 20 leads to 356.
    double diff = measured - m_lpHeading;
    if (diff > Pi) diff -= TwoPi;
    else if (diff < -Pi) diff += TwoPi;
    m_lpHeading += diff * m_alpha;
    if (m_lpHeading < 0) m_lpHeading += TwoPi;
    else if (m_lpHeading >= TwoPi) m_lpHeading -= TwoPi;
    if (m_state.gyroMode) {
        if (m_active) {
            filterHeading(tiltHeading(m_state.roll.filtered, m_state.pitch.filtered));
            m_previousUpsideDown = m_upsideDown;
            m_flip = false;
        } else {
            m_state.heading.measurement = m_state.heading.filtered = m_state.heading.previousFiltered = measured;
        }
    }
}

// Rotates the magnetometer counts by roll a and pitch b, then applies the scales and offsets. The
// result runs from 0 to 2 Pi and grows as yh turns negative: xh 1 with yh -1 gives 45 degrees,
// with yh 1 it gives 315.
double AttitudeProcessor::tiltHeading(double a, double b) const
{
    double m1 = m_channels[3], m2 = m_channels[4], m3 = -static_cast<double>(m_channels[5]);
    if (m_inverted) {
        m2 = -m2;
        m3 = -m3;
    }
    double xh = m1 * std::cos(a) - m2 * std::sin(b) * std::sin(a) + m3 * std::cos(b) * std::sin(a);
    double yh = m2 * std::cos(b) - m3 * std::sin(b);
    xh = xh * m_sx + m_ox;
    yh = yh * m_sy + m_oy;
    if (xh == 0 && yh == 0)
        return 0;
    if (xh == 0)
        return yh < 0 ? Pi / 2 : 3 * Pi / 2;
    if (xh < 0)
        return Pi - std::atan(yh / xh);
    if (yh < 0)
        return -std::atan(yh / xh);
    if (yh > 0)
        return TwoPi - std::atan(yh / xh);
    return 0;
}

void AttitudeProcessor::filterRollPitch(double rollMeasurement, double pitchMeasurement)
{
    AxisFilter& r = m_state.roll;
    AxisFilter& p = m_state.pitch;
    if (m_flip) {
        // Mirrors the stored roll about 90 degrees, so 80 becomes 100 and -80 becomes -100, to
        // keep it near a measurement that has changed halves.
        r.filtered = r.filtered >= 0 ? Pi - r.filtered : -Pi - r.filtered;
        r.previousFiltered = r.previousFiltered >= 0 ? Pi - r.previousFiltered : -Pi - r.previousFiltered;
        r.innovation = rollMeasurement - r.previousFiltered;
    } else {
        r.innovation = wrapPi(rollMeasurement - r.previousFiltered);
    }
    double roll = wrapPi(r.rate * m_dt + r.filtered + r.innovation * r.gain);
    if (roll > Pi || roll < -Pi)
        roll = 0;
    p.innovation = pitchMeasurement - p.previousFiltered;
    if (m_upsideDown)
        p.rate = -p.rate;
    double pitch = p.rate * m_dt + p.filtered + p.innovation * p.gain;
    // Folds a pitch that passed the vertical back, so 95 degrees becomes 85; what is still out of
    // range becomes 0.
    if (pitch > Pi / 2)
        pitch = Pi - pitch;
    else if (pitch < -Pi / 2)
        pitch = -Pi - pitch;
    if (pitch > Pi / 2 || pitch < -Pi / 2)
        pitch = 0;
    r.measurement = rollMeasurement;
    p.measurement = pitchMeasurement;
    r.filtered = roll;
    p.filtered = pitch;
    r.previousFiltered = r.filtered;
    p.previousFiltered = p.filtered;
}

void AttitudeProcessor::filterHeading(double psiM)
{
    AxisFilter& h = m_state.heading;
    const double theta = m_state.pitch.filtered, phi = m_state.roll.filtered, psi = h.filtered;
    const double u1 = -std::sin(theta), u2 = std::cos(theta) * std::sin(psi), u3 = std::cos(theta) * std::cos(phi);
    double rate;
    // Divides by the largest of the three terms to keep the divisor away from zero. With pitch and
    // roll at 0, u3 is 1 and the heading rate is used unchanged. filterRollPitch must have run
    // first, as its angles are read here.
    if (std::fabs(u1) > std::fabs(u2))
        rate = std::fabs(u1) > std::fabs(u3) ? m_state.roll.rate / u1 : h.rate / u3;
    else
        rate = std::fabs(u2) > std::fabs(u3) ? m_state.pitch.rate / u2 : h.rate / u3;
    if (!std::isfinite(rate))
        rate = 0;
    h.innovation = wrapPi(psiM - h.previousFiltered);
    double heading = h.filtered + rate * m_dt + h.innovation * h.gain;
    if (heading < 0) heading += TwoPi;
    else if (heading > TwoPi) heading -= TwoPi;
    h.filtered = heading;
    h.previousFiltered = heading;
    h.measurement = psiM;
}

} // namespace zephalnav
