/*
 * Turns the host's range, gain and speed of sound into fields of one shared ping record, and
 * finishes that record just before it is sent. SetEndRange, AutoTXLength and similar public calls
 * take m_mutex and hand over to lowercase twins that expect it held. On current models
 * AutoPingConfig merely stores the request and complete() derives the fields anew for each
 * message; other models get them at once. The order of the rules matters, since frequency decides
 * chirp, and both end range and compression decide whether high range resolution can stay on.
 */
#include "config/SonarPingConfiguration.h"

#include "device/LmrDevice.h"
#include "LumoraComms/ModelGroups.h"
#include "platform/LmrClock.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {

using C = LmrPingConfig;

// Upper bounds are exclusive, so 10 gives 6 and 25 gives 3. Codes fit the three low bits that
// selectChirpAndCompression() keeps.
uint16_t rangeCodeFor(double r)
{
    if (r < 10) return 7;
    if (r < 15) return 6;
    if (r < 20) return 5;
    if (r < 25) return 4;
    if (r < 30) return 3;
    if (r < 40) return 2;
    if (r < 50) return 1;
    return 0;
}

// Undoes the factor = 1 << level of setRangeCompression(); factor 1 and any unlisted factor mean
// level 0.
uint16_t compressionLevelFor(uint16_t factor)
{
    switch (factor) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return 0;
    }
}

// Row of the gain-boost table by model group, frequency and chirp.
int gainBoostRow(int32_t code, bool lowFrequency, bool chirp)
{
    const int c = chirp ? 1 : 0;
    if (code == models::R260 || code == models::R270 || code == models::R210)
        return (lowFrequency ? 0 : 2) + c;
    // This model has one row pair for both frequencies, rows 4 and 5.
    if (code == models::R130)
        return 4 + c;
    return (lowFrequency ? 6 : 8) + c;
}

uint16_t blockSize(int64_t n)
{
    // Rounds n / 1024 to the nearest multiple of 16 before the limits 16 and 128 apply: n = 100000
    // gives 97, then 105 masked to 96.
    int64_t b = ((n >> 10) + 8) & ~int64_t{15};
    if (b <= 16)
        b = 16;
    if (b > 128)
        b = 128;
    return static_cast<uint16_t>(b);
}

} // namespace

// A head whose sample rate is not known yet, or a range too long to count
// in 16 bits, gets the longest time the field can hold.
uint16_t SonarPingConfiguration::profileTiming(uint16_t endRange, double sampleRate)
{
    // An end range of 8000 at 40000 samples a second takes 200 ms, so the result is 220.
    const double ms = 20 + std::trunc((endRange / sampleRate + 0.00025) * 1000);
    // Written as a negation so that a NaN rate is caught too; the check must come before the cast,
    // which is undefined for values that don't fit.
    if (!(sampleRate > 0) || !std::isfinite(ms) || ms > 65535)
        return 65535;
    return static_cast<uint16_t>(ms);
}

SonarPingConfiguration::SonarPingConfiguration(const CLmrDevice& device, SonarHead& head, SonarSettings& settings,
                                               const LmrClock& clock, PingInProgress pingInProgress)
    : m_device(device),
      m_head(head),
      m_settings(settings),
      m_clock(clock),
      m_pingInProgress(std::move(pingInProgress))
{
    // Both clocks start at construction, so the first pacing deadline is measured from here.
    const int64_t now = m_clock.nowNs();
    m_secondStartNs = now;
    m_lastPacingNs = now;
}

double SonarPingConfiguration::requestedRange() const
{
    // m_requestedRange is a plain double, unlike the atomic request values, so even a read needs
    // the lock.
    std::lock_guard lock(m_mutex);
    return m_requestedRange;
}

// Divides the range by the length of one line, c / 2 / s, and rounds to nearest: speed 1500 at
// 30000 samples a second gives 0.025 per line, so range 10 is 400 lines. Takes no lock of its own,
// so it can be called with m_mutex held.
uint16_t SonarPingConfiguration::EndRangeLines(double c, double r) const
{
    const double s = m_head.sampleRate();
    const double lines = std::floor(r / (c * 0.5 / s) + 0.5);
    // A zero speed or an unknown rate can give infinity or NaN here, and both become 0 lines.
    if (!std::isfinite(lines) || lines < 0)
        return 0;
    return static_cast<uint16_t>(static_cast<int64_t>(lines));
}

int32_t SonarPingConfiguration::AutoPingConfig(float range, int32_t gain, float speedOfSound)
{
    std::lock_guard lock(m_mutex);
    const int32_t code = m_device.modelCode();
    double r = std::clamp(static_cast<double>(range), 1.0, 150.0);
    if (isSerialLinkModel(code))
        r = std::min(r, 100.0);
    // NaN passes through the clamp and the minimum above, since its comparisons are false.
    if (std::isnan(r))
        r = 1.0;
    m_requestedRange = r;
    const auto g = static_cast<uint16_t>(gain);
    // A gain outside 1..100 leaves the stored request as it was.
    if (g >= 1 && g <= 100)
        m_requestedGain = g;
    m_config.setU16(C::SpeedOfSound, static_cast<uint16_t>(std::trunc(speedOfSound * 10.0)));
    // Current models stop here: complete() works out their fields from the stored range, gain and
    // speed.
    if (isCurrentModel(code))
        return 0;
    // Must run before the chirp choice, which keeps the range code written here. The return value
    // is 1 when chirp was chosen.
    applyAutoPingConfig(r, g, speedOfSound);
    return selectChirpAndCompression(speedOfSound) ? 1 : 0;
}

// Takes the soft gain as given instead of deriving it from a percentage. m_requestedRange stays
// unchanged, and complete() derives from that value on current models and ZephalR200.
int32_t SonarPingConfiguration::AutoPingConfig2(float range, int32_t softGain, float speedOfSound)
{
    std::lock_guard lock(m_mutex);
    const double r = std::min(static_cast<double>(range), 150.0);
    C& p = m_config;
    p.setU16(C::ExtModeWord, static_cast<uint16_t>((p.u16(C::ExtModeWord) & 0xDFE4) | 4));
    p.setU16(C::ShadeBank, 1);
    p.setU16(C::StartRange, 0);
    p.setU16(C::RangeCodeWord, static_cast<uint16_t>(rangeCodeFor(r) | (p.u16(C::RangeCodeWord) & 0x8000)));
    p.setU16(C::SpeedOfSound, static_cast<uint16_t>(std::trunc(speedOfSound * 10.0)));
    setEndRange(EndRangeLines(speedOfSound, r), false);
    // Even with the automatic length disabled, a zero length is replaced by a derived one.
    if (m_autoTxLength || p.transmitLength() == 0)
        autoTxLength(r);
    p.setU32(C::SoftGain, static_cast<uint32_t>(softGain));
    p.setU8(C::SoftwareGainRamp, 0);
    p.setU16(C::MainGainWord, 0);
    return 0;
}

// Writes range code, end range, transmit length and gains for one request. complete() may run it
// twice for a message, so it sets fields outright rather than adding to them.
void SonarPingConfiguration::applyAutoPingConfig(double r, uint16_t g, double c)
{
    C& p = m_config;
    const int32_t code = m_device.modelCode();
    // Clears bits 0, 1, 3, 4 and 13 and sets bit 2. This must precede setEndRange(), which reads
    // bits 0 to 2 to pick its limit, here 40000.
    p.setU16(C::ExtModeWord, static_cast<uint16_t>((p.u16(C::ExtModeWord) & 0xDFE4) | 4));
    p.setU16(C::ShadeBank, 1);
    p.setU16(C::StartRange, 0);
    p.setU16(C::AbsorbGain, 0);
    p.setU16(C::RangeCodeWord, static_cast<uint16_t>(rangeCodeFor(r) | (p.u16(C::RangeCodeWord) & 0x8000)));
    setEndRange(EndRangeLines(c, r), false);
    if (m_autoTxLength || p.transmitLength() == 0)
        autoTxLength(r);

    if (isCurrentModel(code)) {
        p.setU32(C::SoftGain, 255);
        p.setU16(C::SpreadGain, 0);
        p.setU8(C::SoftwareGainRamp, 0);
        p.setU16(C::MainGainWord, 0);
        if (m_peers)
            m_peers->applyAutomaticGain(g);
        // autoHighRangeResolution() refuses until this is true, so on the first complete() its
        // opening call changes nothing and the later one can take effect.
        m_newGainFirmware = m_firmwareVersion >= 8206;
        return;
    }
    const double gd = g;
    // A cubic in the percent gain: 50 gives 25 - 141.5 + 329.6, stored as 213.
    p.setU16(C::SpreadGain,
             static_cast<uint16_t>(std::trunc(0.0002 * gd * gd * gd - 0.0566 * gd * gd + 6.5927 * gd)));
    if (isSerialLinkModel(code)) {
        // Older firmware takes a linear factor, 1048576 at gain 50 and ten times that at 100.
        // Newer firmware takes a byte in the top eight bits: gain 70 gives 179, so 0xB30000FF.
        if (m_firmwareVersion < 5895)
            p.setU32(C::SoftGain, static_cast<uint32_t>(std::trunc(1048576.0 * std::pow(10.0, (gd - 50) / 50))));
        else
            p.setU32(C::SoftGain, ((static_cast<uint32_t>(std::trunc(std::ceil(2.55 * gd))) & 0xFF) << 24) | 0xFF);
        p.setU16(C::MainGainWord, 0);
    } else {
        // The range selector goes into the two top bits of the word, above the fixed 1000.
        const uint16_t gainRange = r < 5.0 ? 2 : 3;
        p.setU16(C::MainGainWord, static_cast<uint16_t>((gainRange << 14) | 1000));
        p.setU32(C::SoftGain, 0x1E00);
    }
    p.setU8(C::SoftwareGainRamp, 18);
}

uint16_t SonarPingConfiguration::SetEndRange(uint16_t lines, bool update)
{
    std::lock_guard lock(m_mutex);
    return setEndRange(lines, update);
}

// Besides storing the end range, this may change the compression (software modes 4 and 5), and
// with update set it also rewrites m_requestedRange. Callers that computed n from a range pass
// false, which keeps their exact range.
uint16_t SonarPingConfiguration::setEndRange(uint16_t n, bool update)
{
    C& p = m_config;
    if (n != m_previousEndRange) {
        // Leaving 0 marks the first real end range, which takeGapRestart() reports once.
        if (m_previousEndRange == 0)
            m_gapRestart = true;
        m_previousEndRange = n;
    }
    uint16_t end = std::max<uint16_t>(m_settings.minimumRangeLines, n);
    const int32_t mode = m_device.softwareMode();
    if (mode == 4 || mode == 5) {
        uint16_t level;
        if (mode == 4) {
            // In mode 4 the level grows with the line count: 4000 lines give level 2, a factor of
            // 4.
            level = n < 1500 ? 0 : n < 3000 ? 1 : n < 6000 ? 2 : n < 12000 ? 3 : 4;
            if (n > 23999)
                end = 24000;
        } else {
            // The level rises each time the lines reach another doubling of q, up to 4: quality 3
            // has q = 256, so 1000 lines give level 2.
            const uint32_t q = m_linesPerQuality[std::min<size_t>(m_settings.quality, 7)];
            level = n < q ? 0 : n < 2 * q ? 1 : n < 4 * q ? 2 : n < 8 * q ? 3 : 4;
        }
        // The compression word is rebuilt from scratch, so the present chirp bit is passed along
        // to survive.
        setRangeCompression(level, p.u16(C::CompressionWord) & C::ChirpCompressionBit);
    }
    const uint16_t ext = p.u16(C::ExtModeWord);
    uint16_t limit;
    // The two low bits select the data type's line limit; bit 2 doubles it for type 0.
    switch (ext & 3) {
    case 0: limit = (ext & 4) ? 40000 : 20000; break;
    case 3: limit = 8000; break;
    default: limit = 5000; break;
    }
    if (limit < n)
        end = limit;
    p.setU16(C::EndRange, end);
    if (update) {
        double s;
        if (m_device.productionMode()) {
            s = m_head.adcRate() / 128;
        } else {
            s = m_head.sampleRate();
        }
        const double sos = p.u16(C::SpeedOfSound) / 10;
        // The reverse of EndRangeLines(), cut to a whole number: 1000 lines of 0.025 make 25.
        const double range = std::trunc(end * (sos * 0.5 / s));
        m_requestedRange = std::isfinite(range) ? range : 0.0;
    }
    return end;
}

uint16_t SonarPingConfiguration::SetRangeCompression(uint16_t level, uint16_t flag)
{
    std::lock_guard lock(m_mutex);
    return setRangeCompression(level, flag);
}

// Keeps the word and m_requestedCompression in step: level 3 with a flag gives 0x0103 and factor
// 8. A level outside 1..4 means factor 1 with at most the chirp bit set. The flag counts as set
// for any nonzero value.
uint16_t SonarPingConfiguration::setRangeCompression(uint16_t level, uint16_t flag)
{
    const uint16_t chirp = flag ? C::ChirpCompressionBit : 0;
    uint16_t word = chirp;
    uint16_t factor = 1;
    if (level >= 1 && level <= 4) {
        word = static_cast<uint16_t>(level | chirp);
        factor = static_cast<uint16_t>(1u << level);
    }
    m_config.setU16(C::CompressionWord, word);
    m_requestedCompression = factor;
    return word;
}

uint16_t SonarPingConfiguration::AutoTXLength(double range)
{
    std::lock_guard lock(m_mutex);
    return autoTxLength(range);
}

// Picks the length by model group, then passes it through setTransmitLength(). The result is the
// derived length, even when the sonar's status keeps the transmit off and 0 is stored. A model in
// no group below gets 0, which turns the transmit off.
uint16_t SonarPingConfiguration::autoTxLength(double r)
{
    const int32_t code = m_device.modelCode();
    C& p = m_config;
    uint16_t t = 0;
    if (code == models::R100 || code == models::R110 || code == models::R035 || code == models::R111 ||
        code == models::R112) {
        // Two straight lines that meet at 32 for range 50 and reach 128 at 100: range 30 gives 14
        // + 4 = 18, range 75 gives 48 + 32 = 80.
        if (r < 10)
            t = 4;
        else if (r < 50)
            t = static_cast<uint16_t>(std::trunc((r - 10) / 40 * 28) + 4);
        else if (r < 100)
            t = static_cast<uint16_t>(std::trunc((r - 50) / 50 * 96) + 32);
        else
            t = 128;
    } else if (isProfilerModel(code)) {
        t = static_cast<uint16_t>(std::min<uint32_t>(m_requestedCompression * 16u, 128u));
    } else if (code == models::R165 || code == models::R260 || code == models::R160 || code == models::R130 ||
               code == models::R030 || code == models::R190Demo || code == models::R270 || code == models::R210) {
        uint32_t d = std::max<uint16_t>(EndRangeLines(p.u16(C::SpeedOfSound) / 10, r), m_settings.minimumRangeLines);
        // Bit 0 is the high range resolution flag; the line count is halved before the length is
        // taken from it.
        if (p.u16(C::BeamFormerFlags) & 1)
            d /= 2;
        // One unit for every 128 lines within 4..128: 4000 lines give 31.
        t = static_cast<uint16_t>(std::clamp<uint32_t>(d * 16 / 2048, 4, 128));
    } else if (isSerialLinkModel(code)) {
        // This call writes the length into the record itself, or leaves a fixed one alone, so t is
        // read back from there.
        configureSerialLinkRange(p.u16(C::StartRange), r);
        t = p.u16(C::TxLengthWord);
    }
    setTransmitLength(t);
    return t;
}

// Outside production mode a sonar whose status reports bits 1-2 of its mode
// word keeps its transmit off, unless the multi-beam override asks for it.
void SonarPingConfiguration::setTransmitLength(uint16_t t)
{
    C& p = m_config;
    const auto low = static_cast<uint8_t>(t);
    const bool heldOffBySonar = !m_device.productionMode() && (m_settings.statusModeWord & 0x6) != 0 &&
                                (p.u16(C::TxLengthWord) & C::MultiBeamOverrideBit) == 0;
    // Storing 0 also clears MultiBeamOverrideBit and both velocimeter transmit fields.
    if (low == 0 || heldOffBySonar) {
        p.setU8(C::TxMark, 0);
        p.setU16(C::TxLengthWord, 0);
        p.setU8(C::VelocimeterTxPeriod, 0);
        p.setU8(C::VelocimeterTxMark, 0);
        return;
    }
    // A mark the host chose is kept; only a zero left by an earlier switch-off gets the default.
    if (p.u8(C::TxMark) == 0)
        p.setU8(C::TxMark, C::DefaultTxMark);
    // Current models keep the high byte, so the override bit outlives a new length; on others it
    // is cleared.
    if (isCurrentModel(m_device.modelCode()))
        p.setU16(C::TxLengthWord, static_cast<uint16_t>((p.u16(C::TxLengthWord) & 0xFF00) | low));
    else
        p.setU16(C::TxLengthWord, low);
    p.setU8(C::VelocimeterTxPeriod, 30);
    p.setU8(C::VelocimeterTxMark, 17);
}

uint32_t SonarPingConfiguration::SetTXLength(uint32_t length)
{
    std::lock_guard lock(m_mutex);
    setTransmitLength(static_cast<uint16_t>(length & 0xFF));
    // 0 tells the caller that the transmit is off, whether by request or because the sonar holds
    // it off.
    return m_config.u16(C::TxLengthWord) == 0 ? 0 : 1;
}

// Converts the range into round-trip ADC samples, then chooses a block size b and a multiplier m,
// and stores start, end, compression and, if automatic, transmit length in those units. It
// replaces the compression word except for the chirp bit.
void SonarPingConfiguration::configureSerialLinkRange(uint16_t a, double r)
{
    C& p = m_config;
    const double adc = m_head.adcRate();
    const double sos = p.u16(C::SpeedOfSound);
    // Samples per hundredth of range, there and back: a rate of 60000 at speed 1500 gives 0.8, so
    // range 10 is 800 samples. An unset speed gives 0 instead of a division by zero.
    const double k = sos > 0 ? 2 * adc / (sos * 10) : 0;
    const double E = std::trunc(r * 100) * k;
    const double B = std::trunc(a * 100.0) * k;
    const int64_t n = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(E)) - static_cast<int64_t>(std::floor(B)));
    const uint8_t fixed = m_settings.fixedDecimation;
    uint16_t b = fixed ? fixed : blockSize(n);
    int64_t m = 1;
    // When the largest block still leaves over 1024 blocks, m takes up the rest: n = 300000 makes
    // 2343 blocks, so m = 3.
    if (b == 128 && n / 128 > 1024) {
        const auto candidate = static_cast<int64_t>(std::ceil(static_cast<double>(n / 128) / 1024));
        if (candidate > 1)
            m = candidate;
    }
    // The block size is chosen again for the reduced count: 300000 / 3 gives 96 instead of 128.
    b = fixed ? fixed : blockSize(n / m);
    // Start rounds down and end rounds up, so partial blocks at both edges stay inside the range.
    p.setU16(C::StartRange, static_cast<uint16_t>(std::floor(B / b)));
    p.setU16(C::EndRange, static_cast<uint16_t>(std::ceil(E / b)));
    // The block size is stored less one from bit 9 up, so 128 still fits its seven bits: b = 96
    // and m = 3 without chirp give 0xBE03.
    p.setU16(C::CompressionWord, static_cast<uint16_t>((p.u16(C::CompressionWord) & 0x100) | ((b - 1) << 9) | m));
    if (m_autoTxLength || p.transmitLength() == 0) {
        // One sixteenth of b * m, rounded: 96 * 3 gives 18.
        auto tx = static_cast<int64_t>(std::floor(b * m * 0.0625 + 0.5));
        p.setU16(C::TxLengthWord, static_cast<uint16_t>(std::clamp<int64_t>(tx, 1, 64)));
    }
}

bool SonarPingConfiguration::ConfigureAutoRangeFrequency(int32_t mode, int32_t value, double threshold)
{
    const int32_t code = m_device.modelCode();
    const double limit = (code == models::R165 || code == models::R160) ? 150.0
                         : code == models::ZephalR200                      ? 30.0
                                                                           : 50.0;
    // The negated form refuses a NaN threshold as well, and a refusal leaves the settings
    // unchanged.
    if (!(threshold >= 1.0 && threshold <= limit))
        return false;
    m_settings.autoRangeFrequencyMode = mode;
    m_settings.autoRangeFrequencyValue = value;
    m_settings.autoRangeThreshold = threshold;
    return true;
}

bool SonarPingConfiguration::ConfigureChirpMode(uint32_t mode)
{
    // 0 never chirps, 1 does so without regard to pulse length, and 2 leaves it to the rules in
    // selectChirpAndCompression().
    if (mode > 2)
        return false;
    m_chirpMode = static_cast<int32_t>(mode);
    return true;
}

void SonarPingConfiguration::selectAutoFrequency()
{
    const int32_t mode = m_settings.autoRangeFrequencyMode;
    bool low;
    // A range equal to the threshold still uses the high frequency.
    if (mode == 0)
        low = !(m_requestedRange <= m_settings.autoRangeThreshold);
    else
        low = !(mode == 2 || mode == 3);
    m_head.selectFrequency(low);
}

bool SonarPingConfiguration::AutoHighRangeResolution(bool flag, bool remember)
{
    std::lock_guard lock(m_mutex);
    return autoHighRangeResolution(flag, remember);
}

// Sets the record's flag and the head's decimation together, since they must agree. complete()
// passes remember = false, so trying a setting out doesn't overwrite what the host asked for.
bool SonarPingConfiguration::autoHighRangeResolution(bool flag, bool remember)
{
    if (!isCurrentModel(m_device.modelCode()) || !m_newGainFirmware)
        return false;
    C& p = m_config;
    p.setU16(C::BeamFormerFlags, static_cast<uint16_t>((p.u16(C::BeamFormerFlags) & ~1u) | (flag ? 1 : 0)));
    m_head.setDecimation(flag ? 16 : 32);
    if (remember)
        m_highRangeRequested = flag;
    return true;
}

// Decides chirp from mode, pulse length and frequency, then writes it into both the compression
// word and the range code. The frequency must already be selected, as carrier and band are read
// from the head.
bool SonarPingConfiguration::selectChirpAndCompression(double c)
{
    C& p = m_config;
    const int32_t code = m_device.modelCode();
    uint16_t t = p.transmitLength();
    if (m_autoTxLength || t == 0)
        t = autoTxLength(m_requestedRange);
    const double f = m_head.carrierHz();
    const int32_t mode = m_chirpMode;
    // For a positive speed c cancels out, so mode 2 chirps when t carrier cycles last over 10
    // microseconds: at 1 MHz, 16 cycles do and 8 don't. Testing f first avoids a division by zero.
    bool chirp = mode == 1 || (mode == 2 && f > 0 && (t / f) * c * 0.5 > c / 200000);
    if (isSectorModel(code) && m_settings.higherFrameRateLf && mode == 2 && m_settings.autoRangeFrequencyMode == 0)
        chirp = chirp && !m_head.lowFrequency();
    if (code == models::R165 && m_head.lowFrequency() && mode == 2 && m_settings.autoRangeFrequencyMode == 0)
        chirp = false;
    setRangeCompression(compressionLevelFor(m_requestedCompression), chirp ? 1 : 0);
    // The range code stays the one the automatic configuration chose for the
    // range. (The range-table record only ever holds a code copied from this
    // word, so taking it from there would keep a new range from the sonar.)
    p.setU16(C::RangeCodeWord,
             static_cast<uint16_t>((p.u16(C::RangeCodeWord) & 7) | (chirp ? C::ChirpRangeCodeBit : 0)));
    if (isCurrentModel(code) && m_peers)
        m_peers->applyGainBoostRow(gainBoostRow(code, m_head.lowFrequency(), chirp));
    return chirp;
}

void SonarPingConfiguration::applyFrequencyAndSectorBits()
{
    C& p = m_config;
    const int32_t code = m_device.modelCode();
    uint16_t w = p.u16(C::RunModeWord);
    const uint16_t sector = m_settings.transducerSector & 3;
    const bool low = m_head.lowFrequency();
    // Sector 2 gives 0x50: the sector in bits 5 and 6, with bit 4 for the high frequency. lowForm
    // leaves the old sector bits standing.
    auto highForm = [&] { w = static_cast<uint16_t>((w & ~0x0170u) | (sector << 5) | 0x10); };
    auto lowForm = [&] { w = static_cast<uint16_t>(w & ~0x0110u); };
    if (code == models::R210) {
        switch (m_settings.autoRangeFrequencyMode) {
        case 0:
        case 2: low ? lowForm() : highForm(); break;
        case 1: lowForm(); break;
        case 3: w = static_cast<uint16_t>((w & ~0x10u) | 0x100); break;
        default: break;
        }
    } else if (code == models::R260 || code == models::R270 || code == models::ZephalR200) {
        if (!low)
            w = static_cast<uint16_t>((w & ~0x60u) | (sector << 5) | 0x10);
        else
            w = static_cast<uint16_t>(w & ~0x10u);
    } else if (code == models::R165) {
        // On this model bit 4 means low frequency, the reverse of the models above. The sector
        // mask fills bits 5 to 9, so it can set the two bits below as well.
        w = static_cast<uint16_t>((w & ~0x03F0u) | (low ? 0x10 : 0) | ((m_settings.sectorMask28 & 0x1F) << 5));
        if (m_settings.simultaneous28)
            w |= 0x100;
        if (m_settings.externalTrigger28 == 0)
            w |= 0x200;
    }
    p.setU16(C::RunModeWord, w);
}

void SonarPingConfiguration::countConfigurationAndPace()
{
    const int64_t now = m_clock.nowNs();
    ++m_configsThisSecond;
    // The finished window's count includes this configuration, and the new window starts now.
    if (elapsedMs(m_secondStartNs, now) >= 1000) {
        m_configsLastSecond = m_configsThisSecond;
        m_configsThisSecond = 0;
        m_secondStartNs = now;
    }
    const int32_t code = m_device.modelCode();
    if (!isCurrentModel(code) || !m_extendedFirmware || m_config.pingMode() != 0)
        return;
    const uint32_t last = m_configsLastSecond;
    // 20 configurations in the last second give 50 ms; before a first count, 100 is assumed.
    m_expectedPeriodMs = 1000.0 / (last ? last : 100);
    if ((code == models::R260 || code == models::R270 || code == models::R210) && !m_head.lowFrequency())
        m_expectedPeriodMs *= 2;
    m_deadlineMs = std::max(50.0, m_expectedPeriodMs);
    uint8_t power = m_config.u8(C::PowerManagement);
    // m_lastPacingNs moves only when a pacing message is sent, so once the deadline has passed,
    // further configurations count as late until then.
    if (elapsedMs(m_lastPacingNs, now) < static_cast<int64_t>(m_deadlineMs)) {
        power |= C::PingPacingBit;
    } else {
        power &= static_cast<uint8_t>(~C::PingPacingBit);
        ++m_lateConfigurations;
    }
    m_config.setU8(C::PowerManagement, power);
}

// Applies the rules under one lock and returns a copy, so later edits can't alter the message
// being sent. Geometry comes after the automatic rules to patch their result, and the table check
// sees the patched record.
SonarPingConfiguration::Outgoing SonarPingConfiguration::complete()
{
    std::lock_guard lock(m_mutex);
    C& p = m_config;
    const int32_t code = m_device.modelCode();
    if (isCurrentModel(code) || code == models::ZephalR200) {
        const double s = p.u16(C::SpeedOfSound) / 10.0;
        const bool requested = m_highRangeRequested;
        autoHighRangeResolution(requested, false);
        // Frequency comes first, because the chirp choice depends on it.
        if (code == models::R165 || code == models::R260 || code == models::R270 || code == models::R210 ||
            code == models::ZephalR200)
            selectAutoFrequency();
        const bool chirp = selectChirpAndCompression(s);
        applyAutoPingConfig(m_requestedRange, m_requestedGain, s);
        // High range resolution holds only without chirp and compression. It is tested after
        // applyAutoPingConfig(), which can change the compression through setEndRange().
        const bool applied = requested && !chirp && m_requestedCompression <= 1;
        m_highRangeApplied = applied;
        autoHighRangeResolution(applied, false);
        // The fields above were derived with the requested resolution; if it was turned down, they
        // are derived again with the flag cleared.
        if (applied != requested)
            applyAutoPingConfig(m_requestedRange, m_requestedGain, s);
    }

    if (m_peers)
        m_peers->applyGeometry(p);

    Outgoing out;
    if (isProfilerModel(code)) {
        uint16_t w = p.u16(C::RunModeWord);
        if ((p.u16(C::ExtModeWord) & 3) != 0) {
            m_profileTimingMs = 0;
        } else {
            m_profileTimingMs = p.pingMode() != 0 ? 0 : profileTiming(p.u16(C::EndRange), m_head.sampleRate());
            w |= 0x4;
            // The callback runs with m_mutex held.
            if (m_settings.inhibitImageData == 0 && !m_pingInProgress())
                w |= 0xC;
        }
        p.setU16(C::RunModeWord, w);
    } else if ((code >= models::R165 && code <= models::R190Demo) || code == models::R270 || code == models::R210) {
        // All four nodes; the serial-link models 31 and 32 among them.
        const bool tablesReady = m_peers && m_peers->currentModelTablesReady(p);
        // exchange() stands first so that the one-time mark is used up even when the tables are
        // ready anyway.
        if (m_tablesLoadedOnce.exchange(false) || tablesReady)
            p.setU16(C::MainGainWord, p.u16(C::MainGainWord) | C::TablesLoadedBit);
        out.destination = 30;
    }
    if (isSerialLinkModel(code)) {
        // This rewrites the compression word, so bit 4 below must be added afterwards.
        configureSerialLinkRange(p.u16(C::StartRange), m_requestedRange);
        if (m_device.linkKind() == LinkKind::SerialLink || m_settings.h264Enabled)
            p.setU16(C::CompressionWord, p.u16(C::CompressionWord) | 0x10);
    }
    if (p.u16(C::ExtModeWord) & 0x8000) {
        const int32_t end = p.u16(C::EndRange), start = p.u16(C::StartRange);
        // Starts a new sweep at the far end when none is running or the end range has shrunk below
        // it.
        if (m_simulatedAdcSweep < 0 || m_simulatedAdcSweep > end)
            m_simulatedAdcSweep = end;
        // Each message steps back by 5% of the span: from 1000 towards 0 the first value sent is
        // 950, and a step below the start returns to the end.
        m_simulatedAdcSweep += static_cast<int32_t>(std::trunc((end - start) * -0.05));
        if (m_simulatedAdcSweep < start)
            m_simulatedAdcSweep = end;
        p.setU16(C::AbsorbGain, static_cast<uint16_t>(m_simulatedAdcSweep));
    }
    applyFrequencyAndSectorBits();
    countConfigurationAndPace();
    out.message = p;
    // The copy keeps the bit, but the record drops it, so the next message has to earn it afresh.
    p.setU16(C::MainGainWord, static_cast<uint16_t>(p.u16(C::MainGainWord) & ~C::TablesLoadedBit));
    return out;
}

bool SonarPingConfiguration::pacingWanted() const
{
    const int32_t code = m_device.modelCode();
    // word() takes m_mutex, so this must not be called with the lock held. The third late
    // configuration is the first to ask for pacing.
    return isCurrentModel(code) && m_settings.taggedMode && word(C::RunModeWord) % 4 == 0 && m_lateConfigurations > 2;
}

void SonarPingConfiguration::notePacingSent(int64_t nowNs)
{
    // Restarts the deadline that countConfigurationAndPace() measures, and the late count begins
    // again with it.
    m_lastPacingNs = nowNs;
    m_lateConfigurations = 0;
}

} // namespace lmr
