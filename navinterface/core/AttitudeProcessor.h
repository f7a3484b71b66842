#pragma once
// Turns the attitude sensor's raw samples (accelerometers, magnetometers,
// rate gyros, temperature) into heading, pitch and roll, with a
// complementary filter when the sensor has gyros.

#include "core/MsgHandler.h"
#include "framework/ConMsg.h"

#include <array>
#include <cstdint>

namespace zephalnav {

class NavLibrary;

constexpr std::size_t SensorConfigSize = 178;
constexpr std::size_t AttitudeSampleSize = 29;

struct AxisFilter {
    double measurement = 0;
    double rate = 0;
    double innovation = 0;
    double filtered = 0;
    double previousFiltered = 0;
    double gain = 0.05;
};

// What the core reads of the attitude state with every result.
struct AttitudeStateBlock {
    bool gyroMode = false;
    AxisFilter roll, pitch, heading;
};

struct AttitudeSample {
    double heading = 0, roll = 0, pitch = 0;   // degrees
};

class AttitudeProcessor {
public:
    static constexpr double GyroRadPerCount = 0.001636246173744684;

    explicit AttitudeProcessor(NavLibrary& library);

    void initAttitude();
    void resetFilter();
    void setSensorConfig(const uint8_t* config, std::size_t size);
    void onAttitudeData(const ConMsg& msg);
    void setInterrogate(bool on) { m_continuous = on; }
    bool isInterrogating() const { return m_continuous; }
    void setMotionFilter(bool on) { m_motionFilter = on; }
    void requestSample();
    void holdGyros()
    {
        m_holdCount = 3;
        m_hold = true;
    }

    const AttitudeStateBlock& state() const { return m_state; }
    bool mountingInverted() const { return m_inverted; }
    double centre(int c) const { return m_centre[c]; }
    double gain(int c) const { return m_gain[c]; }
    int holdCount() const { return m_holdCount; }
    // Processes one sample of channels (already in counts) stamped at t (days).
    void processSample(const std::array<int16_t, 12>& channels, uint8_t kind, double t);

private:
    void attitudeStep(double t);
    double tiltHeading(double roll, double pitch) const;
    void filterRollPitch(double rollMeasurement, double pitchMeasurement);
    void filterHeading(double headingMeasurement);

    NavLibrary& m_library;
    MsgHandler m_handler;
    std::array<uint8_t, SensorConfigSize> m_config{};
    std::array<double, 12> m_centre{};
    std::array<double, 12> m_gain{};
    std::array<int8_t, 12> m_tempCoefficient{};
    double m_sx = 0, m_sy = 0, m_ox = 0, m_oy = 0;
    AttitudeStateBlock m_state;
    bool m_inverted = false;
    double m_lastTime = 0, m_previousTime = 0, m_dt = 0;
    int m_warmUp = -5;
    bool m_active = false;
    bool m_upsideDown = false, m_previousUpsideDown = false, m_flip = false;
    double m_lpRoll = 0, m_lpPitch = 0, m_lpHeading = 0;
    double m_alpha = 0.3;
    bool m_continuous = true;
    bool m_motionFilter = true;
    int m_holdCount = 0;
    bool m_hold = false;
    std::array<int16_t, 3> m_heldGyros{};
    // Corrected counts: a temperature correction may leave the 16-bit range.
    std::array<int32_t, 12> m_channels{};
    std::array<uint8_t, AttitudeSampleSize> m_lastSample{};
    double m_rollMeasurement = 0, m_pitchMeasurement = 0;
};

} // namespace zephalnav
