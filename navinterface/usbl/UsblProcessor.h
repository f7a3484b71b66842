/*
 * Holds the settings, sample buffer and scratch arrays that turn one ping into a TUSBLFixRec. The
 * setters for frequencies, pulse length and sound velocity rebuild the replicas at once and report
 * whether that worked, while the two mode switches only mark a recalculation as due. A caller
 * sizes the buffer with setSampleCount, fills it in place through samples(), then calls
 * processPing.
 */
#pragma once
// One interrogation's four-channel hydrophone recording to an acoustic
// fix: chirp replica, band-pass, sign correlation for the earliest arrival,
// quadrature phase on three orthogonal baselines, slant range and a
// least-squares position.

#include "dsp/VectorOps.h"
#include "solvers/NavLsqProcessor.h"

#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <vector>

namespace zephalnav {

// In a new record crossing is -1, which cannot be a sample index, while the other indices start at
// 0, which can. Of the indices, only crossing tells an unset record from a result at the first
// sample.
struct UsblChannelDetection {
    int32_t crossing = -1;
    double crossingMagnitude = 0;
    int32_t peakOffset = 0;
    double peakMagnitude = 0;
    double envelopePeak = 0;
    int32_t envelopeIndex = 0;
    double blankingMax = 0;
    int32_t blankingIndex = 0;
    double snrDb = 0;
};

struct UsblBaseline {
    double angle = 0;           // theta_k, radians
    double phase = 0;           // radians
    double re = 0, im = 0;
    double phaseDegrees = 0;
    double length = 0;
    // Weights a baseline by how far the arrival lies off its axis: 1 at 90 degrees, about 0.71 at
    // 30 degrees (the root of 0.5), and 0 along the axis.
    double quality = 0;         // sqrt(sin theta_k)
};

// The result of one ping (in-process record).
struct TUSBLFixRec {
    double callerValue = 0;
    uint8_t valid = 0;
    double slantRange = 0;
    double position[3] = {0, 0, 0};          // baseline frame
    // The first two components are swapped in storage: a rotated vector (1, 2, 3) is kept as {2,
    // 1, 3}. Swap them back before applying another rotation.
    double arrayPosition[3] = {0, 0, 0};     // R_array p: second, first, third component
    double attitudePosition[3] = {0, 0, 0};  // R_att R_array p: second, first, third component
    double roll = 0, pitch = 0, heading = 0;
    int32_t earliest = 0;
    UsblBaseline baselines[3];
    double earliestMagnitude = 0;
    double strongestEnvelope = 0;
    int32_t strongestIndex = 0;
    double noiseValue = 0;
    int32_t noiseIndex = 0;
    // Starts at 1e9, so a running minimum taken against it yields the first real ratio. With this
    // and the crossings of -1, a default record is not all zero.
    double minSnrDb = 1e9;
    double spreadSeconds = 0;
    int32_t detecting = 0;
    UsblChannelDetection channels[4];
    double arrivalOffsets[4] = {0, 0, 0, 0};
    double threshold = 0;
    double workingLength = 0;
    double spreadMetres = 0;
    double directionQuality = 0;
    float adjustedVariance[3] = {0, 0, 0};
    float sigmaX = 0, sigmaY = 0, sigmaZ = 0, zeroWord = 0, covarianceXY = 0;
    float soundVelocity = 0;
};

using TChanReals = std::vector<std::array<double, 4>>;

class UsblProcessor {
public:
    UsblProcessor();

    // The new value is stored before the rebuild, so a false return does not mean the setting was
    // left alone. Changing several of these settings costs one rebuild each.
    bool setStartFreq(double hz) { m_f1 = hz; return buildReplicas(); }
    bool setEndFreq(double hz) { m_f2 = hz; return buildReplicas(); }
    bool setPulseLength(double s) { m_pulse = s; return buildReplicas(); }
    bool setVos(double c) { m_c = c; return buildReplicas(); }
    void setArrayVelocity(double c) { m_ca = c; }
    void setTwoWay(bool v) { m_twoWay = v; }
    // Overwrites the whole buffer with zeros even when the count is unchanged, so call it before
    // filling in samples. It may reallocate, which invalidates pointers and iterators into the old
    // contents.
    void setSampleCount(std::size_t count) { m_samples.assign(count, {0, 0, 0, 0}); }
    void setAttitude(double heading, double pitch, double roll);
    void setWindowing(bool v) { m_windowing = v; m_recalc = true; }
    void setBinaryCorrelation(bool v) { m_binary = v; m_recalc = true; }

    TChanReals& samples() { return m_samples; }
    // False with `out` zeroed when the ping fails.
    bool processPing(TUSBLFixRec& out, double callerValue, double sampleRate, std::size_t sampleCount,
                     double referenceIndex);

    double soundVelocity() const { return m_c; }
    double arrayVelocity() const { return m_ca; }
    double sampleRate() const { return m_fs; }
    int replicaLength() const { return m_n; }
    int filterLength() const { return m_l; }
    int rebuilds() const { return m_rebuilds; }
    const std::vector<double>& taps() const { return m_taps; }
    // Refers to the record inside the processor; copy it to keep a result beyond later changes to
    // that record.
    const TUSBLFixRec& lastResult() const { return m_result; }
    static const std::array<Eigen::Vector3d, 4>& elements();

private:
    bool buildReplicas();
    bool checkCalcMemory(std::size_t count, double rate);
    bool detectArrivals(double referenceIndex);
    bool computeFix();

    double m_c = 1485, m_ca = 1605, m_f1 = 20000, m_f2 = 24000, m_pulse = 0.05, m_fs = 0;
    double m_blanking = 1.0;
    bool m_twoWay = false, m_windowing = true, m_binary = true, m_recalc = true;
    double m_turnaround = 0.00267;
    double m_angleAccuracy = 0.15, m_rangeAccuracy = 0.3, m_thresholdFactor = 0.275;
    int m_n = 0, m_l = 0, m_d = 0, m_b = 0;
    double m_fc = 0, m_k = 0, m_nw = 0, m_threshold = 0;
    int m_rebuilds = 0;
    std::size_t m_sampleCount = 0;
    // Eigen leaves fixed-size matrices uninitialised by default, so both need values before their
    // first use.
    Eigen::Matrix3d m_rArray, m_rAtt;
    double m_roll = 0, m_pitch = 0, m_heading = 0;
    std::vector<double> m_taps, m_cos, m_cosReversed, m_sin, m_sinReversed, m_sign;
    TChanReals m_samples;
    // One vector per channel, whereas m_samples holds one four-channel array per sample: channel 2
    // of sample 5 is m_samples[5][2] there and m_filtered[2][5] here.
    std::array<std::vector<double>, 4> m_filtered;
    std::vector<double> m_work, m_signs, m_correlation, m_aligned, m_window;
    dsp::KernelConvolver m_bandpass;
    dsp::KernelConvolver m_detector;
    TUSBLFixRec m_result;
    NavLsqProcessor m_solver;
};

} // namespace zephalnav
