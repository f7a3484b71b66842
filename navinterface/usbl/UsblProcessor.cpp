/*
 * Turns one block of four-channel samples into a position. processPing() first brings the replicas
 * and buffers in line with the sample rate and count, then detectArrivals() finds the pulse in the
 * channels and derives range and direction from arrival times and phase differences, and
 * computeFix() adjusts the position and rotates it. The steps share m_result and the work buffers,
 * so they have to run in that order, and one object handles one ping at a time.
 */
#include "usbl/UsblProcessor.h"

#include "core/DebugOutput.h"
#include "usbl/Rotations.h"

#include <algorithm>
#include <cmath>

namespace zephalnav {

namespace {
constexpr double EnvelopeHigh = 1e6;
constexpr double EnvelopeLow = 1e-6;
// The envelope is searched this many samples around the earliest arrival.
constexpr int EnvelopeLags = 20;
} // namespace

// Element 0 is the origin; the other three lie about 0.03 m from it in directions that are
// perpendicular to each other within rounding. detectArrivals() and computeFix() rely on this: the
// cosines to the three baselines are then the coordinates of a unit vector.
const std::array<Eigen::Vector3d, 4>& UsblProcessor::elements()
{
    static const std::array<Eigen::Vector3d, 4> Elements = {
        Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(-0.01225, -0.02121, 0.01732),
        Eigen::Vector3d(0.0245, 0, 0.01732), Eigen::Vector3d(-0.01225, 0.02121, 0.01732)};
    return Elements;
}

UsblProcessor::UsblProcessor()
{
    m_rArray = arrayRotation();
    m_rAtt = Eigen::Matrix3d::Identity();
    // Four observations for three unknowns: one for each coordinate and the range, all measured
    // from the origin. The accuracies given here are starting values; computeFix() sets new sigmas
    // before it solves.
    m_solver.setup(4, {plcoordX, plcoordY, plcoordZ});
    const Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    m_solver.setStation("0", 0, m_angleAccuracy, origin, false, plcoordX);
    m_solver.setStation("1", 1, m_angleAccuracy, origin, false, plcoordY);
    m_solver.setStation("2", 2, m_angleAccuracy, origin, false, plcoordZ);
    m_solver.setStation("3", 3, m_rangeAccuracy, origin, false, plrange);
}

// Angles are in radians. The matrix applies to fixes computed after this call, and the three
// angles are copied into those fixes.
void UsblProcessor::setAttitude(double heading, double pitch, double roll)
{
    m_heading = heading;
    m_pitch = pitch;
    m_roll = roll;
    m_rAtt = attitudeRotation(heading, pitch, roll);
}

bool UsblProcessor::buildReplicas()
{
    if (!(m_fs > 0) || !(m_pulse > 0))
        return true;   // nothing to build before the first ping gives the rate
    ++m_rebuilds;
    m_fc = (m_f1 + m_f2) / 2;
    // Sweep rate in Hz per second; it is negative when m_f2 lies below m_f1.
    m_k = (m_f2 - m_f1) / m_pulse;
    m_n = static_cast<int>(std::nearbyint(m_pulse * m_fs));
    m_l = static_cast<int>(std::nearbyint(m_fs / 1920.0));
    // Maps a sample index to its place in the correlation: half the band-pass taps for the
    // filter's delay, plus the replica length the correlator has to take in.
    m_d = m_l / 2 + m_n;
    m_b = static_cast<int>(std::nearbyint(m_fs * m_blanking / 1500.0));
    // The limit on m_l also keeps detectArrivals() inside the correlation buffer. For s samples it
    // reads up to index s - 1 + m_l / 2 + m_n, and the last one is s + m_l + m_n - 3; with m_l = 5
    // that is s + m_n + 1 against s + m_n + 2.
    if (m_n < 3 || m_l < 5)
        return false;
    m_cos.assign(m_n, 0);
    m_sin.assign(m_n, 0);
    m_sign.assign(m_n, 0);
    for (int i = 0; i < m_n; ++i) {
        const double t = static_cast<double>(i) / m_n * m_pulse;
        // The derivative of this phase is 2 pi (m_f1 + m_k t), so the frequency runs linearly from
        // m_f1 at the start to m_f2 at the end of the pulse.
        const double phi = 2 * M_PI * m_f1 * t + M_PI * m_k * t * t;
        m_cos[i] = std::cos(phi);
        m_sign[i] = std::cos(phi) > 0 ? 1.0 : -1.0;
        // The minus sign makes the cosine and sine pair the complex conjugate of the sweep, which
        // is what a correlation multiplies by.
        m_sin[i] = -std::sin(phi);
    }
    if (m_windowing && (!dsp::winBlackmanStd(m_cos.data(), m_n) || !dsp::winBlackmanStd(m_sin.data(), m_n)))
        return false;
    // Convolving with a reversed replica is correlating with it, so the detector takes flipped
    // copies. The forward cosine and sine stay for the dot products in detectArrivals(); m_sign is
    // flipped in place, as the detector alone uses it.
    m_cosReversed = m_cos;
    m_sinReversed = m_sin;
    if (!dsp::flip(m_cosReversed.data(), m_n) || !dsp::flip(m_sinReversed.data(), m_n) ||
        !dsp::flip(m_sign.data(), m_n))
        return false;
    m_taps.assign(m_l, 0);
    // Band edges as fractions of the sample rate; min and max put them in rising order for a
    // falling sweep too.
    if (!dsp::firGenBandpass(std::min(m_f1, m_f2) / m_fs, std::max(m_f1, m_f2) / m_fs, m_taps.data(), m_l))
        return false;
    m_nw = m_n;
    // Signs of +1 and -1 against a binary replica sum to at most m_n. Cosine values, and windowed
    // ones still more, add up to less, so the length the threshold is based on shrinks with them.
    if (!m_binary)
        m_nw *= m_windowing ? 0.4 : 0.707;
    m_threshold = m_nw * m_thresholdFactor;
    m_sampleCount = 0;   // the sample-sized buffers follow the new lengths
    return true;
}

bool UsblProcessor::checkCalcMemory(std::size_t count, double rate)
{
    bool ok = true;
    // Rebuilding comes before the sizing below because the buffer lengths depend on m_l and m_n.
    if (rate != m_fs || m_recalc) {
        m_fs = rate;
        debugOutput("USBLProc: CheckCalcMemory - setting IPPS FiltLen");
        ok = buildReplicas();
        m_recalc = false;
    }
    if (ok && count != m_sampleCount) {
        m_sampleCount = count;
        // Full convolution length: 1000 samples through 51 taps give 1050 values, and a replica of
        // 200 then gives a correlation of 1249.
        const std::size_t filteredLength = count + m_l - 1;
        for (auto& f : m_filtered)
            f.assign(filteredLength, 0);
        m_work.assign(4 * count, 0);
        m_signs.assign(filteredLength, 0);
        m_correlation.assign(filteredLength + m_n - 1, 0);
        m_aligned.assign(count, 0);
        ok = m_bandpass.prepare(m_taps.data(), m_l, count) &&
             m_detector.prepare(m_binary ? m_sign.data() : m_cosReversed.data(), m_n, filteredLength);
    }
    return ok;
}

bool UsblProcessor::processPing(TUSBLFixRec& out, double callerValue, double sampleRate, std::size_t sampleCount,
                                double referenceIndex)
{
    // Cleared first, so that a caller who gets false finds an empty record and not the previous
    // fix.
    out = TUSBLFixRec{};
    // Written as !(rate > 0) so that NaN is refused as well.
    if (sampleCount == 0 || sampleCount > m_samples.size() || !(sampleRate > 0))
        return false;
    if (!checkCalcMemory(sampleCount, sampleRate))
        return false;
    // The block has to be at least two samples longer than the replica.
    if (static_cast<std::size_t>(m_n) + 2 > sampleCount)
        return false;
    if (!detectArrivals(referenceIndex) || !computeFix())
        return false;
    out = m_result;
    out.callerValue = callerValue;
    return true;
}

// Fills m_result from the samples: a threshold crossing for each channel, the noise before it, the
// envelope and phase around the earliest crossing, then baseline angles and slant range. Returns
// false when fewer than two channels detect or a step fails; m_result may then be partly filled,
// which is why processPing() copies it out only on success.
bool UsblProcessor::detectArrivals(double referenceIndex)
{
    TUSBLFixRec& r = m_result;
    // Statistics of the last converged fix survive a failed or unsolved ping.
    const float keep[9] = {r.adjustedVariance[0], r.adjustedVariance[1], r.adjustedVariance[2],
                           r.sigmaX, r.sigmaY, r.sigmaZ, r.zeroWord, r.covarianceXY, r.soundVelocity};
    r = TUSBLFixRec{};
    r.adjustedVariance[0] = keep[0];
    r.adjustedVariance[1] = keep[1];
    r.adjustedVariance[2] = keep[2];
    r.sigmaX = keep[3];
    r.sigmaY = keep[4];
    r.sigmaZ = keep[5];
    r.covarianceXY = keep[7];

    const std::size_t s = m_sampleCount;
    const std::size_t filteredLength = s + m_l - 1;
    double runningNoise = 0;
    int detecting = 0;
    // The channels taken apart in one pass over the interleaved samples.
    for (std::size_t i = 0; i < s; ++i)
        for (int ch = 0; ch < 4; ++ch)
            m_work[ch * s + i] = m_samples[i][ch];
    for (int ch = 0; ch < 4; ++ch) {
        UsblChannelDetection& det = r.channels[ch];
        if (!m_bandpass.run(m_work.data() + ch * s, m_filtered[ch].data()))
            return false;
        for (std::size_t j = 0; j < filteredLength; ++j)
            m_signs[j] = m_filtered[ch][j] > 0 ? 1.0 : -1.0;
        // Both replicas meet the sign of the signal, so the correlation and
        // its threshold do not depend on the recording's level.
        if (!m_detector.run(m_signs.data(), m_correlation.data()))
            return false;
        // The magnitude: the root of the square is exactly the absolute value.
        for (std::size_t j = 0; j < s; ++j)
            m_aligned[j] = std::fabs(m_correlation[j + m_d]);
        // -1 means no crossing. The search takes the first sample above the threshold, not the
        // highest, because the first marks the arrival and a later, stronger one may be an echo.
        det.crossing = -1;
        for (std::size_t j = 0; j < s; ++j)
            if (m_aligned[j] > m_threshold) {
                det.crossing = static_cast<int32_t>(j);
                det.crossingMagnitude = m_aligned[j];
                ++detecting;
                break;
            }
        if (det.crossing > 0) {
            // The peak is sought in the next 8 samples at most, fewer near the end: in a block of
            // 1000 a crossing at 995 leaves 4, and one at 999 leaves none and fails the ping.
            const std::size_t count = std::min<std::size_t>(8, s - det.crossing - 1);
            if (count < 1)
                return false;
            double value;
            std::size_t index;
            if (!dsp::maxIndex(m_aligned.data() + det.crossing + 1, count, value, index))
                return false;
            // Counted from the crossing, so the sample right after it has offset 1.
            det.peakOffset = static_cast<int32_t>(index + 1);
            det.peakMagnitude = value;
        }
        // Noise is measured in the first m_b samples, and only when the crossing comes after them,
        // so that the pulse itself is not taken for noise. The loudest value over the channels
        // becomes the noise of the ping.
        if (det.crossing > m_b && m_b > 0) {
            double value;
            std::size_t index;
            if (!dsp::maxIndex(m_aligned.data(), m_b, value, index))
                return false;
            det.blankingMax = value;
            det.blankingIndex = static_cast<int32_t>(index);
            if (value > runningNoise) {
                runningNoise = value;
                r.noiseValue = value;
                r.noiseIndex = static_cast<int32_t>(index);
            }
        }
    }
    r.detecting = detecting;
    if (detecting < 2)
        return false;

    // The earliest crossing is the common time reference for all channels below; the latest one
    // gives the spread.
    int e = -1, latest = -1;
    for (const auto& det : r.channels)
        if (det.crossing > 0) {
            if (e < 0 || det.crossing < e)
                e = det.crossing;
            latest = std::max(latest, det.crossing);
        }
    if (e < 0)
        return false;
    r.earliest = e;
    for (const auto& det : r.channels)
        if (det.crossing == e) {
            r.earliestMagnitude = det.crossingMagnitude;
            break;
        }

    // Envelope around the arrival and the phase at it, both from dot
    // products of the replicas with the filtered channel; windows are
    // clipped at the ends of the block.
    const int half = m_l / 2;
    // In-phase and quadrature sums of each channel, taken at the same sample e. Phase differences
    // between channels mean something only when they share that instant.
    double iAt[4] = {0, 0, 0, 0}, qAt[4] = {0, 0, 0, 0};
    r.strongestEnvelope = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const std::vector<double>& f = m_filtered[ch];
        UsblChannelDetection& det = r.channels[ch];
        det.envelopePeak = 0;
        // Ten samples before the arrival up to nine after it, clipped to the block; an arrival at
        // 4 gives the range 0 to 13.
        const long from = std::max<long>(0, e - 10);
        const long to = std::min<long>(static_cast<long>(m_sampleCount), static_cast<long>(e) + 10);
        // I[j] = conv(reversed cos, filtered)[j + D] = sum cos[k] * f[j + D - n + 1 + k], for the
        // (at most 20) lags of the window at once: the lags are independent sums,
        // so the inner loop over them runs in vector registers. Samples outside
        // the block are zeros in the window copy, which clips each sum at the
        // block's ends.
        const long lags = std::max<long>(0, to - from);
        // Index in the filtered channel that meets the first replica sample at the first lag; with
        // m_d put in, it is from + m_l / 2 + 1.
        const long base = from + m_d - m_n + 1;
        const long span = lags + m_n - 1;
        // The extra EnvelopeLags zeros let the inner loop run its full fixed length when the
        // window was clipped. It reads up to index m_n + 18, and the size is at least m_n + 19.
        m_window.assign(static_cast<std::size_t>(std::max<long>(0, span)) + EnvelopeLags, 0.0);
        {
            const long lo = std::max<long>(0, -base);
            const long hi = std::min<long>(span, static_cast<long>(f.size()) - base);
            for (long t = lo; t < hi; ++t)
                m_window[t] = f[base + t];
        }
        double iSum[EnvelopeLags] = {}, qSum[EnvelopeLags] = {};
        const double* cr = m_cos.data();
        const double* sr = m_sin.data();
        for (long k = 0; k < m_n; ++k) {
            const double c = cr[k], sn = sr[k];
            const double* w = m_window.data() + k;
            for (int l = 0; l < EnvelopeLags; ++l) {
                iSum[l] += c * w[l];
                qSum[l] += sn * w[l];
            }
        }
        // Holds a nonzero value's magnitude between EnvelopeLow and EnvelopeHigh and keeps its
        // sign; an exact zero stays zero.
        auto clampMag = [](double v) {
            const double a = std::fabs(v);
            if (a > EnvelopeHigh) return std::copysign(EnvelopeHigh, v);
            if (v != 0 && a < EnvelopeLow) return std::copysign(EnvelopeLow, v);
            return v;
        };
        for (long j = from; j < to; ++j) {
            double iv = iSum[j - from];
            double qv = qSum[j - from];
            iv = clampMag(iv);
            qv = clampMag(qv);
            const double env = std::sqrt(iv * iv + qv * qv);
            if (env > det.envelopePeak) {
                det.envelopePeak = env;
                det.envelopeIndex = static_cast<int32_t>(j);
            }
        }
        if (det.envelopePeak > r.strongestEnvelope) {
            r.strongestEnvelope = det.envelopePeak;
            r.strongestIndex = det.envelopeIndex;
        }
        // The same samples that lag j = e used above, so phase and envelope refer to one
        // alignment. Near the end of the channel the dot product is shortened to what is left.
        const long start = static_cast<long>(e) + half + 1;
        const long available = std::max<long>(0, std::min<long>(m_n, static_cast<long>(f.size()) - start));
        if (!dsp::dotProduct(m_cos.data(), f.data() + std::min<long>(start, f.size()), available, iAt[ch]) ||
            !dsp::dotProduct(m_sin.data(), f.data() + std::min<long>(start, f.size()), available, qAt[ch]))
            return false;
    }
    // Stays at 1e9 when no channel has a ratio above 0 dB.
    r.minSnrDb = 1e9;
    for (auto& det : r.channels) {
        if (r.noiseValue != 0 && det.peakMagnitude != 0) {
            // The values are amplitudes, hence the factor 20: a peak ten times the noise gives 20
            // dB.
            det.snrDb = 20 * std::log10(det.peakMagnitude / r.noiseValue);
            if (det.snrDb > 0 && det.snrDb < r.minSnrDb)
                r.minSnrDb = det.snrDb;
        }
    }
    for (int k = 1; k <= 3; ++k) {
        for (double v : {iAt[0], iAt[k], qAt[0], qAt[k]})
            if (!std::isfinite(v) || std::fabs(v) > 1e100) {
                r.valid = 0;
                return false;
            }
        UsblBaseline& b = r.baselines[k - 1];
        // Channel 0 times the complex conjugate of channel k; the angle of the product is the
        // phase of channel 0 minus that of channel k, already wrapped to -180 to 180 degrees.
        b.re = iAt[0] * iAt[k] + qAt[0] * qAt[k];
        b.im = qAt[0] * iAt[k] - iAt[0] * qAt[k];
        b.phase = std::atan2(b.im, b.re);
        b.phaseDegrees = b.phase * 180.0 / M_PI;
        b.length = elements()[k].norm();
        // The phase as a part of a cycle, times the wavelength, is the path difference; divided by
        // the baseline length it is the cosine of the angle to the baseline. With a wavelength of
        // 0.06 m, a length of 0.03 m and -90 degrees: 0.06 * 0.25 / 0.03 = 0.5, so 60 degrees.
        double u = (m_ca / m_fc) * (-b.phaseDegrees / 360.0) / b.length;
        // Noise can push the cosine past 1, where acos gives NaN.
        u = std::min(1.0, std::max(-1.0, u));
        b.angle = std::acos(u);
        // Largest broadside to the baseline and falling towards 0 along it, where a small phase
        // error moves the angle most. computeFix() divides by it.
        b.quality = std::sqrt(std::sin(b.angle));
    }
    const double t = (referenceIndex - e) / m_fs;
    // A two-way time covers the path twice, so it is halved after the turnaround is taken off.
    // With t = 0.105 s, a turnaround of 0.01 s and 1500 m/s the range is 0.1 * 0.5 * 1500 = 75 m.
    r.slantRange = m_twoWay ? (t + 0.005 - m_turnaround) * 0.5 * m_c : (t - 0.0015) * m_c;
    for (int ch = 0; ch < 4; ++ch)
        if (r.channels[ch].crossing >= 0)
            r.arrivalOffsets[ch] = (r.channels[ch].crossing - e) / m_fs * m_c;
    r.spreadSeconds = (latest - e) / m_fs;
    r.spreadMetres = r.spreadSeconds * m_c;
    r.threshold = m_threshold;
    r.workingLength = m_nw;
    r.soundVelocity = static_cast<float>(m_c);
    r.valid = detecting >= 2 ? 1 : 0;
    const double c1 = std::cos(r.baselines[0].angle), c2 = std::cos(r.baselines[1].angle),
                 c3 = std::cos(r.baselines[2].angle);
    // For perpendicular baselines the three cosines of a true direction have length 1, so the
    // distance from 1 measures how badly the phases agree. Cosines of 0.6, 0.6 and 0.6 have length
    // 1.039 and give 0.961.
    r.directionQuality = r.valid ? 1 - std::fabs(std::sqrt(c1 * c1 + c2 * c2 + c3 * c3) - 1) : 0;
    return true;
}

bool UsblProcessor::computeFix()
{
    TUSBLFixRec& r = m_result;
    const double rho = r.slantRange;
    // Range times direction cosine gives each coordinate. The order is not that of the baselines:
    // x comes from baselines[1], y from baselines[2], z from baselines[0], and the sigmas below
    // have to follow the same order.
    const double x0 = rho * std::cos(r.baselines[1].angle);
    const double y0 = rho * std::cos(r.baselines[2].angle);
    const double z0 = rho * std::cos(r.baselines[0].angle);
    Eigen::Vector3d p(x0, y0, z0);
    const double q1 = r.baselines[0].quality, q2 = r.baselines[1].quality, q3 = r.baselines[2].quality;
    const double dq = r.directionQuality;
    // The sigmas divide by these values. When one is zero the solver is skipped and the position
    // stays the direct one from range and cosines.
    if (q1 != 0 && q2 != 0 && q3 != 0 && dq != 0) {
        const double angle = m_angleAccuracy * M_PI / 180.0;
        // The angle accuracy in radians times the range is the error across the line of sight: 1
        // degree at 100 m is 1.745 m, larger when the qualities are below 1.
        m_solver.setSigma(0, std::fabs(rho) * angle / (q2 * dq));
        m_solver.setSigma(1, std::fabs(rho) * angle / (q3 * dq));
        m_solver.setSigma(2, std::fabs(rho) * angle / (q1 * dq));
        // Channels that cross the threshold far apart make the range less certain.
        m_solver.setSigma(3, m_rangeAccuracy + r.spreadMetres);
        m_solver.setObservation(0, x0);
        m_solver.setObservation(1, y0);
        m_solver.setObservation(2, z0);
        m_solver.setObservation(3, rho);
        m_solver.setInitialPosition(x0, y0, z0);
        // Without a solution the direct position is kept, along with the statistics of the last
        // converged fix that detectArrivals() carried over; the ping still counts as a fix.
        if (m_solver.solve()) {
            const Eigen::MatrixXd& c = m_solver.covariance();
            const Eigen::MatrixXd& q = m_solver.adjustedCovariance();
            r.sigmaX = static_cast<float>(std::sqrt(std::fabs(c(0, 0))));
            r.sigmaY = static_cast<float>(std::sqrt(std::fabs(c(1, 1))));
            r.sigmaZ = static_cast<float>(std::sqrt(std::fabs(c(2, 2))));
            r.covarianceXY = static_cast<float>(c(0, 1));
            for (int i = 0; i < 3; ++i)
                r.adjustedVariance[i] = static_cast<float>(q(i, i));
            p = m_solver.result();
        }
    }
    const Eigen::Vector3d p1 = m_rArray * p;
    // Attitude is applied to the result in the array frame, so the order of the two rotations
    // matters.
    const Eigen::Vector3d p2 = m_rAtt * p1;
    for (int i = 0; i < 3; ++i)
        r.position[i] = p(i);
    // The first two components change places in both rotated positions, while r.position above
    // keeps the solver's order.
    r.arrayPosition[0] = p1(1);
    r.arrayPosition[1] = p1(0);
    r.arrayPosition[2] = p1(2);
    r.attitudePosition[0] = p2(1);
    r.attitudePosition[1] = p2(0);
    r.attitudePosition[2] = p2(2);
    r.roll = m_roll;
    r.pitch = m_pitch;
    r.heading = m_heading;
    return true;
}

} // namespace zephalnav
