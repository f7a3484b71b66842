/*
 * Keeps the parameter block sent to the hub, turns each raw recording that comes back into a
 * position, and hands fixes, diagnostics and attitude to the library. Chunks are joined in m_raw,
 * processRecording checks them and picks out the samples, and runPing does the measurement and
 * leaves its result in m_nav, m_fixAccepted and the offset members. That result is dispatched as a
 * navigation message, and onNavData builds the host's records from those members rather than from
 * the message. Settings live directly in the bytes of m_params, so initCore must run before any
 * method that reads or writes that block. The simulator bypasses the recording path and delivers
 * made-up fixes and attitudes through the same library calls.
 */
#include "core/NavProcessor.h"

#include "core/DebugOutput.h"
#include "core/MessageTypes.h"
#include "core/NavLibrary.h"
#include "core/NodeMessage.h"
#include "core/Rounding.h"
#include "framework/ConNode.h"
#include "parsers/TextFields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zephalnav {

namespace {
constexpr std::size_t NavMessageSize = 199;   // 15-byte header + 184-byte record
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
} // namespace

// The library is held by reference and its globals are handed on by pointer, so it must outlive
// this object. The message buffers stay empty until initCore builds them.
NavProcessor::NavProcessor(NavLibrary& library) : m_library(library), m_handler(library)
{
    m_calc.setGlobals(&library.globals());
}

// Maps the reply code to a unit status. Code 0x84 depends on history: after status 4, 3 or 7 it
// leaves the status alone, otherwise it gives 6. So 0x80 followed by 0x84 stays at 4, while 0x82
// followed by 0x84 goes from 2 to 6.
uint8_t NavProcessor::statusForReply(uint8_t code, uint8_t previous)
{
    switch (code) {
    case 0x80: return 4;
    case 0x81: return 3;
    case 0x82: return 2;
    case 0x84: return (previous == 4 || previous == 3 || previous == 7) ? previous : 6;
    default: return 1;
    }
}

// Builds the three message buffers and resets the working state. The parameter block is filled
// twice: first with constants, then with start values that overwrite some of them, so the later
// write decides. The block ends up two-way with unit 1 selected.
void NavProcessor::initCore()
{
    using namespace navparams;
    m_usbl.setBinaryCorrelation(true);
    m_params = makeNodeMessage(MessageSize, 0, HostNode, HubNode, mtQXNavParams, conmsg::LastChunk, HubNode);
    uint8_t* p = m_params.data() + conmsg::PayloadOffset;
    // The constant block.
    writeF32(p + Vos, 1475.0f);
    writeF32(p + MaxRangeTenths, 200.0f);
    writeU32(p + ListeningTime, 320);
    p[TwoWay] = 0;
    p[13] = 1;
    p[14] = 30;
    writeU32(p + StartFrequency, 28000);
    writeU32(p + EndFrequency, 20000);
    writeU32(p + PulseLength, 50000);
    writeU32(p + SampleRate, 100000);
    writeU32(p + RecordingLength, 10000);
    writeU32(p + 35, 2500);
    writeU16(p + 39, 620);
    writeU16(p + CurrentUnit, 0);
    p[StartFlag] = 0;
    p[44] = 3;
    writeU32(p + 45, 50000);
    writeF32(p + 49, 1.5f);
    writeF32(p + 53, 1.5f);
    p[ReplyFormat] = 4;
    p[58] = 1;
    std::memset(p + UnitSet, 0, 32);
    p[UnitSet] = 0x01;
    writeF32(p + Float91, 0.0f);
    // The start values.
    p[ReplyFormat] = 4;
    p[TwoWay] = 1;
    recomputeListeningTime();
    writeU16(p + CurrentUnit, 1);
    std::memset(p + UnitSet, 0, 32);
    p[UnitSet] = 0x02;
    p[StartFlag] = 1;
    writeF32(p + Float91, 0.0f);
    writeF32(p + Vos, 1475.0f);
    writeF32(p + MaxRangeTenths, 1000.0f);
    writeU32(p + EndFrequency, 20000);
    writeU32(p + StartFrequency, 20000 + 8000);
    // The USBL side gets the same sweep as the parameter block, since it has to look for the
    // signal that block describes. Change the frequencies or the pulse length in both places
    // together.
    m_usbl.setStartFreq(28000);
    m_usbl.setEndFreq(20000);

    m_attitudeParams = makeNodeMessage(AttitudeParamsMessageSize, 0, HostNode, AttitudeNode, mtPipit_Cmd,
                                       conmsg::LastChunk, AttitudeNode);
    uint8_t* a = m_attitudeParams.data() + conmsg::PayloadOffset;
    a[0] = 1;
    for (int i = 0; i < 12; ++i)
        writeF32(a + 49 + 4 * i, 1.0f);
    m_navMessage = makeNodeMessage(NavMessageSize, 0, HubNode, HostNode, mtQXNavData, conmsg::LastChunk, HubNode);

    // Until the hub's configuration arrives again, markChanged does nothing, so setters called in
    // the meantime alter the block without scheduling a send.
    m_hubConfig = false;
    m_diagnostics = false;
    for (auto& w : m_replyWord)
        w.fill(0);
    m_status.fill(0);
    m_usbl.setArrayVelocity(1605);
    m_gateMin = 0;
    m_gateDepth = 1000;
    m_gateOn = false;
    m_offsetX = m_offsetY = m_offsetZ = 0;
    // The block holds the pulse length as 50000; dividing by a million gives the processor 0.05.
    m_usbl.setPulseLength(50000 / 1e6);
    m_usbl.setStartFreq(28000);
    m_usbl.setEndFreq(20000);
    m_calc.resetWorkingValues();
    m_paramsChanged = false;
}

// The selected unit has no member of its own. It is read from the parameter block, so what is used
// here cannot drift from what is sent.
uint16_t NavProcessor::currentUnit() const
{
    return readU16(m_params.data() + conmsg::PayloadOffset + navparams::CurrentUnit);
}

int32_t NavProcessor::listeningTime() const
{
    return readI32(m_params.data() + conmsg::PayloadOffset + navparams::ListeningTime);
}

void NavProcessor::recomputeListeningTime()
{
    using namespace navparams;
    uint8_t* p = m_params.data() + conmsg::PayloadOffset;
    const double v = readF32(p + Vos);
    const double r = readF32(p + MaxRangeTenths) / 10.0;
    const double fs = readU32(p + SampleRate);
    const double n = readU32(p + RecordingLength);
    // This value stands when the sound velocity or the sample rate is zero, as either would be a
    // divisor below.
    int32_t result = 650;
    if (v != 0 && fs != 0) {
        const double t1 = r / (v / 1000.0);
        const double t2 = 300.0 / v * 1000.0;
        const double c = std::sqrt(t1 * t1 + t2 * t2);
        const double g = n * 1000.0 / fs;
        const double t = g + c * (p[TwoWay] ? 2 : 1) + 50;
        result = static_cast<int32_t>(std::nearbyint(std::max(t, 2 * g)));
    }
    writeU32(p + ListeningTime, static_cast<uint32_t>(result));
}

// Changes made before the hub's configuration is known stay in the block but are not flagged for
// sending.
void NavProcessor::markChanged()
{
    if (m_hubConfig)
        m_paramsChanged = true;
}

// Unit 0 works one-way and the others two-way. The block is flagged as changed just when that mode
// flips: going from unit 1 to 2 rewrites the number alone, while going from 1 to 0 also alters the
// listening time.
void NavProcessor::selectUnit(uint16_t id)
{
    uint8_t* p = m_params.data() + conmsg::PayloadOffset;
    writeU16(p + navparams::CurrentUnit, id);
    const uint8_t twoWay = id != 0 ? 1 : 0;
    if (p[navparams::TwoWay] != twoWay) {
        p[navparams::TwoWay] = twoWay;
        recomputeListeningTime();
        markChanged();
    }
}

// Distances are kept in tenths, so 50 becomes 500. The maximum is stored only in the parameter
// block, where the listening time, the gate in runPing and the simulator read it; the minimum and
// the depth stay local and are not sent.
void NavProcessor::setRangeGate(double minimum, double maximum, double depth)
{
    writeF32(m_params.data() + conmsg::PayloadOffset + navparams::MaxRangeTenths, static_cast<float>(maximum * 10));
    m_gateMin = minimum * 10;
    m_gateDepth = depth * 10;
    recomputeListeningTime();
    markChanged();
}

// The velocity is needed twice: by the USBL processor for its own computation and by the block,
// from which the listening time follows.
void NavProcessor::setSoundVelocity(double v)
{
    m_usbl.setVos(v);
    writeF32(m_params.data() + conmsg::PayloadOffset + navparams::Vos, static_cast<float>(v));
    recomputeListeningTime();
    markChanged();
}

void NavProcessor::setUnitSet(const std::array<uint8_t, 32>& set)
{
    std::memcpy(m_params.data() + conmsg::PayloadOffset + navparams::UnitSet, set.data(), 32);
    markChanged();
}

void NavProcessor::sendParamsIfChanged()
{
    if (!m_paramsChanged)
        return;
    // Clearing the flag before the send means that a change flagged while sending is kept for the
    // next call.
    m_paramsChanged = false;
    m_handler.sendMessage(m_params);
}

void NavProcessor::sendNavParams() { m_handler.sendMessage(m_params); }
void NavProcessor::sendAttitudeParams() { m_handler.sendMessage(m_attitudeParams); }

// Copies 250 bytes without a length check, so the caller must guarantee that many. An attitude
// node's record is just stored; the hub's record also selects the reply format and opens the way
// for markChanged.
void NavProcessor::onHubConfig(uint8_t source, const uint8_t* payload)
{
    if (source == AttitudeNode) {
        std::memcpy(m_attitudeConfigRecord.data(), payload, m_attitudeConfigRecord.size());
        return;
    }
    if (source != HubNode)
        return;
    std::memcpy(m_hubConfigRecord.data(), payload, m_hubConfigRecord.size());
    // One bit of this word selects the wide format. It sets ReplyFormat to 8 instead of 4, and
    // processRecording uses it to choose where the replying unit's number is read.
    m_wide = (readU32(payload + 52) & 0x40000u) != 0;
    m_params[conmsg::PayloadOffset + navparams::ReplyFormat] = m_wide ? 8 : 4;
    m_hubConfig = true;
}

// The uncalibrated value equals the one initCore sets, so a calibrated array needs this call again
// after initCore.
void NavProcessor::setArrayVelocity(bool calibrated) { m_usbl.setArrayVelocity(calibrated ? 15250 / 10.0 : 1605); }

// The first byte of the hub's record is the version that processRecording goes by: it selects the
// header layout, and with 0 or 1, including before any record has arrived, recordings are ignored.
void NavProcessor::storeVersionRecord(uint8_t source, const uint8_t* payload)
{
    std::memcpy((source == HubNode ? m_hubVersion : m_attitudeVersion).data(), payload, 11);
}

void NavProcessor::storeFpgaVersion(uint8_t source, const uint8_t* payload)
{
    if (source == HubNode || source == AttitudeNode)
        std::memcpy((source == HubNode ? m_hubFpga : m_attitudeFpga).data(), payload, 14);
}

void NavProcessor::storeCalibration(uint8_t source, const uint8_t* payload)
{
    if (source == HubNode || source == AttitudeNode)
        std::memcpy((source == HubNode ? m_hubCalibration : m_attitudeCalibration).data(), payload, 66);
}

// Joins the chunks of one recording. The low seven bits of the sequence are the chunk number,
// counted from 0, and a flag marks the last chunk. m_expectedChunk is the next number wanted, or
// -1 when no recording is in progress. A gap, a repeat or an overrun drops the whole recording,
// and later chunks are ignored until another chunk 0 arrives.
void NavProcessor::onRawDataChunk(const ConMsg& msg)
{
    const uint8_t sequence = msg.sequence();
    const int number = sequence & 0x7F;
    const bool last = (sequence & conmsg::LastChunk) != 0;
    const std::size_t size = msg.payloadSize();
    if (number == 0) {
        m_raw.clear();
        m_expectedChunk = -1;
        if (size < 4)
            return;
        m_recordingTime = msg.timeStamp();
        // The length word is also the start of the recording: it is inserted with the rest of the
        // payload, so the header offsets in processRecording count from it.
        m_declaredTotal = readU32(msg.payload());
        // The buffer follows the declared length only up to the stated maximum.
        if (m_declaredTotal < 4 || m_declaredTotal > MaxRawRecordingBytes) {
            debugOutputF("NavProcessor: raw recording of %zu bytes refused", m_declaredTotal);
            return;
        }
        // clear() keeps the capacity, so memory is claimed again only when a longer recording than
        // before is announced.
        if (m_raw.capacity() < m_declaredTotal)
            m_raw.reserve(m_declaredTotal);
        m_expectedChunk = 0;
    }
    if (m_expectedChunk < 0 || number != m_expectedChunk) {
        m_expectedChunk = -1;
        m_raw.clear();
        return;
    }
    if (m_raw.size() + size > m_declaredTotal) {
        debugOutput("NavProcessor: raw recording longer than its declared length dropped");
        m_expectedChunk = -1;
        m_raw.clear();
        return;
    }
    m_raw.insert(m_raw.end(), msg.payload(), msg.payload() + size);
    ++m_expectedChunk;
    if (last) {
        m_expectedChunk = -1;
        // Pending parameter changes go out before the ping is computed, so the hub need not wait
        // for that work. A recording that ends short of its declared length still goes on, and
        // processRecording checks what it really holds.
        sendParamsIfChanged();
        processRecording();
    }
}

// Zeroes the measured position but keeps the last filtered geographic one, so m_nav still shows
// the latest known place.
void NavProcessor::clearNavOutputs()
{
    for (int i = 0; i < 3; ++i) {
        m_nav.arrayPosition[i] = 0;
        m_nav.attitudePosition[i] = 0;
    }
    m_nav.slantRange = 0;
    m_nav.channelSet = 0;
    const NavCoord& geo = m_calc.filteredAbsolute();
    m_nav.longitude = geo.geo.longitude;
    m_nav.latitude = geo.geo.latitude;
    m_nav.height = geo.geo.height;
}

// Turns a complete recording into a ping. The order matters: the header is brought to the common
// layout first, then the reply is noted, then a lost ping is recognised, and only after the size
// and rate checks are samples read.
void NavProcessor::processRecording()
{
    if (m_hubVersion[0] <= 1)
        return;
    std::vector<uint8_t>& b = m_raw;
    if (b.size() < RawHeaderSize) {
        debugOutput("NavProcessor: raw recording shorter than its header dropped");
        return;
    }
    std::size_t sampleStart = RawHeaderSize;
    const uint8_t version = m_hubVersion[0];
    // Versions 2 to 4 keep two of the header words four bytes lower. They are moved up from the
    // top down, so that each is read before it is overwritten; afterwards the sample count is at
    // 103 and the index word at 99 for all versions.
    if (version >= 2 && version <= 4) {
        const uint32_t old103 = readU32(&b[103]);
        writeU32(&b[103], readU32(&b[99]));
        writeU32(&b[99], readU32(&b[95]));
        writeU32(&b[95], 0);
        writeU32(&b[109], 0);
        writeU16(&b[107], static_cast<uint16_t>(old103 % 65535));
        sampleStart = 105;
    } else if (version == 5) {
        writeU32(&b[109], 0);
        sampleStart = 109;
    }
    const uint16_t current = currentUnit();
    // The reply tables have 256 entries, so larger unit numbers are left out. Byte 64 is the
    // second byte of the stored word, the same one lostPing later reads as the reply code.
    if (current <= 255) {
        std::memcpy(m_replyWord[current].data(), &b[63], 4);
        m_status[current] = statusForReply(b[64], m_status[current]);
    }
    const uint16_t replying = m_wide ? b[61] : readU16(&b[45]);
    const uint32_t s = readU32(&b[103]);
    // A ping is lost when there are no samples or when another unit answered. With unit 5
    // selected, a reply from unit 3 counts as lost even though it carries samples.
    if ((replying != current && s > 0) || s < 1) {
        lostPing();
        return;
    }
    // Only the samples the recording holds are read.
    if (s > MaxSamplesPerChannel || sampleStart + 8ull * s > b.size()) {
        debugOutputF("NavProcessor: recording announces %u samples it does not hold", s);
        return;
    }
    const uint32_t rate = readU32(&b[31]);
    if (rate < MinSampleRate || rate > MaxSampleRate) {
        debugOutputF("NavProcessor: recording with a sample rate of %u Hz dropped", rate);
        return;
    }
    // The count must be set before the loop below, which indexes the buffer up to s.
    m_usbl.setSampleCount(s);
    TChanReals& samples = m_usbl.samples();
    // The recording holds one channel after another, while the processor wants the four channels
    // side by side. With s = 5000, sample 10 of channel 2 lies 2 * (2 * 5000 + 10) = 20020 bytes
    // past the start. Dividing by 32768 brings the values into the range from -1 to just below 1.
    for (int ch = 0; ch < 4; ++ch)
        for (uint32_t i = 0; i < s; ++i)
            samples[i][ch] = readI16(&b[sampleStart + 2 * (static_cast<std::size_t>(ch) * s + i)]) / 32768.0;
    const double fs = readU32(&b[31]);
    // Converts a duration in microseconds to samples: 50000 at 100000 Hz gives 5000. With 6000 at
    // offset 35 and 500 at offset 39, d is 500, so an index word of 3000 gives reference 2500. An
    // index word below 100 has 10000 added: 50 gives 9550.
    const double h = std::nearbyint(static_cast<double>(readU32(&b[27])) * fs / 1e6);
    const double d = static_cast<double>(readU32(&b[35])) - h - static_cast<double>(readU32(&b[39]));
    const double m = readU32(&b[99]);
    double reference = m - d;
    if (m < 100)
        reference += 10000;
    // No ping can be computed from an index below 1. The outputs are cleared and no navigation
    // message is dispatched.
    if (reference < 1) {
        clearNavOutputs();
    } else if (runPing(replying, reference)) {
        // The record is copied byte for byte, so it must fit in the 184 payload bytes that
        // NavMessageSize allows for.
        std::memcpy(m_navMessage.data() + conmsg::PayloadOffset, &m_nav, sizeof m_nav);
        writeF64(m_navMessage.data() + conmsg::TimeOffset, m_recordingTime);
        m_handler.dispatchMessage(ConMsg{m_navMessage.data(), m_navMessage.size()});
    }
    m_library.setPingOutstanding(false);
}

// Measures one ping, applies the range gate, fills m_nav and feeds the placement filter. It reads
// the sample rate from m_raw again, so the recording must still be there.
bool NavProcessor::runPing(uint16_t unit, double referenceIndex)
{
    m_usbl.setTwoWay(unit != 0);
    const std::size_t s = m_usbl.samples().size();
    const double fs = readU32(&m_raw[31]);
    m_usbl.processPing(m_fix, m_recordingTime, fs, s, referenceIndex);
    const TUSBLFixRec& f = m_fix;
    m_nav = TNavDataRec{};
    m_nav.unitId = unit;
    bool valid = f.valid != 0;
    const float a1 = static_cast<float>(f.baselines[0].angle), a2 = static_cast<float>(f.baselines[1].angle),
                a3 = static_cast<float>(f.baselines[2].angle);
    // The angles are narrowed to float before this exact comparison; a double holding 3.142 would
    // not equal 3.142f.
    if (m_gateOn && (a1 == 3.142f || a2 == 3.142f || a3 == 3.142f))
        valid = false;
    // 30 has bits 1 to 4 set, which onNavData counts as four channels. Zero marks a fix that is
    // not to be used.
    m_nav.channelSet = valid ? 30 : 0;
    m_nav.timeStamp = f.callerValue;
    bool refused = false;
    if (m_gateOn) {
        // The gate tests horizontal distance, not slant range, and depth is positive downwards.
        // With limits of 0 to 100 m and a depth of 100 m, the position (30, 40, -20) has distance
        // 50 and depth 20 and passes; a point above the array is refused.
        const double horizontal = std::hypot(f.arrayPosition[0], f.arrayPosition[1]);
        const double depth = -f.arrayPosition[2];
        const double maxRange = readF32(m_params.data() + conmsg::PayloadOffset + navparams::MaxRangeTenths) / 10.0;
        refused = horizontal < m_gateMin / 10.0 || horizontal > maxRange || depth < 0 || depth > m_gateDepth / 10.0;
    }
    if (refused) {
        // The positions and the slant range keep the zeros from the fresh record, so a refused fix
        // carries no measured place.
        m_nav.channelSet = 0;
    } else {
        for (int i = 0; i < 3; ++i) {
            m_nav.arrayPosition[i] = f.arrayPosition[i];
            m_nav.attitudePosition[i] = f.attitudePosition[i];
        }
        m_nav.slantRange = f.slantRange;
    }
    m_nav.angleBaseline2 = a2;
    m_nav.angleBaseline3 = a3;
    m_nav.angleBaseline1 = a1;
    m_nav.directionQuality = static_cast<float>(f.directionQuality);
    m_nav.spreadMetres = static_cast<float>(f.spreadMetres);
    for (int i = 0; i < 3; ++i)
        m_nav.adjustedVariance[i] = f.adjustedVariance[i];
    m_nav.sigmaX = f.sigmaX;
    m_nav.sigmaY = f.sigmaY;
    m_nav.sigmaZ = f.sigmaZ;
    m_nav.covarianceXY = f.covarianceXY;
    m_nav.soundVelocity = f.soundVelocity;
    const double deg = 180.0 / M_PI;
    m_nav.roll = f.roll * deg;
    m_nav.pitch = f.pitch * deg;
    m_nav.heading = f.heading * deg;
    const float e1 = static_cast<float>(f.spreadMetres + 0.1 + m_nav.slantRange * 0.0025);
    const double q = f.directionQuality;
    // The factor grows as direction quality falls and is capped at a quality of 0.25, where both
    // branches meet. For a slant range of 100, a spread of 0.2 and a quality of 0.5, e1 is 0.55
    // and e2 about 4.68, giving an estimate of about 5.23.
    const double k = q * q > 0.0625 ? 0.011693705988362009 / (q * q) : 0.18709929581379214;
    const float e2 = static_cast<float>(m_nav.slantRange * k);
    m_nav.errorEstimate = e1 + e2;

    // An accepted fix needs the full channel set and a spread of at most 3.5. onNavData relies on
    // this flag to decide whether the offsets count.
    m_fixAccepted = m_nav.channelSet == 30 && f.spreadMetres <= 3.5;
    UsblUnitRecord unitRecord;
    unitRecord.status = m_nav.channelSet;
    unitRecord.unitId = unit;
    unitRecord.slantRange = m_nav.slantRange;
    for (int i = 0; i < 3; ++i)
        unitRecord.vector[i] = m_nav.attitudePosition[i];
    unitRecord.pingTime = f.callerValue;
    // The sigmas must be set before processFix, so that an accepted fix is filtered with its own
    // figures. A rejected fix is still passed on, with status 0.
    if (m_fixAccepted)
        m_calc.setSigmas(f.baselines[0].quality * q, f.baselines[1].quality * q, f.baselines[2].quality * q,
                         f.spreadMetres);
    m_calc.processFix(unitRecord);
    // The host gets the placement smoothed by the beacon's motion filter.
    if (m_fixAccepted) {
        m_acrossOffset = m_calc.filteredRelative().starboard;
        m_alongOffset = m_calc.filteredRelative().forward;
        m_vertical = m_calc.filteredRelative().depth;
    } else {
        m_acrossOffset = m_alongOffset = m_vertical = 0;
    }
    const NavCoord& geo = m_calc.filteredAbsolute();
    m_nav.longitude = geo.geo.longitude;
    m_nav.latitude = geo.geo.latitude;
    m_nav.height = geo.geo.height;
    return true;
}

// Reports a ping without a usable reply. The status depends on the last reply code stored for the
// unit: 7 after 0x80, otherwise 5. The unit number is masked to stay inside the 256-entry tables.
void NavProcessor::lostPing()
{
    const uint16_t unit = currentUnit();
    debugOutputF("NavProcessor: Ping Lost, ID = %d", unit);
    clearNavOutputs();
    const uint8_t code = m_replyWord[unit & 0xFF][1];
    m_status[unit & 0xFF] = statusForLoss(code);
    TNavFixRecord rec{};
    rec.unitId = unit;
    rec.geographicFlag = m_library.usblMode() == 0 ? 1 : 0;
    rec.status = m_status[unit & 0xFF];
    rec.replyWord[0] = static_cast<uint8_t>(unit);
    rec.replyWord[1] = code;
    m_library.deliverFix(rec);
    if (m_diagnostics) {
        TNavDiagRecord diag{};
        m_library.deliverDiagnostics(diag);
    }
}

// Builds the host's fix from what runPing left behind; the message merely triggers it. Without an
// accepted fix the measured part is zero, and x and y carry just the datum offsets.
void NavProcessor::onNavData(const ConMsg& msg)
{
    m_library.setPingOutstanding(false);
    const uint16_t unit = currentUnit();
    const double across = m_fixAccepted ? m_acrossOffset : 0;
    const double along = m_fixAccepted ? m_alongOffset : 0;
    const double vertical = m_fixAccepted ? m_vertical : 0;
    TNavFixRecord rec{};
    rec.unitId = unit;
    rec.geographicFlag = 1;
    // Flag 0 goes with filled geographic fields. In other modes, or without a datum, the flag
    // stays 1 and only x, y and z count.
    if (m_library.usblMode() == 1) {
        const NavCoord& geo = m_calc.filteredAbsolute();
        if (m_library.datumAvailable(geo.geo.latitude, geo.geo.longitude)) {
            rec.longitude = roundTo(geo.geo.longitude, 6);
            rec.latitude = roundTo(geo.geo.latitude, 6);
            rec.height = roundTo(geo.geo.height, 5);
            rec.geographicFlag = 0;
        }
    }
    rec.x = roundTo(across + m_offsetX, 5);
    rec.y = roundTo(along - m_offsetY, 5);
    rec.z = roundTo(vertical, 5);
    rec.status = m_status[unit & 0xFF];
    std::memcpy(rec.replyWord, m_replyWord[unit & 0xFF].data(), 4);
    m_library.deliverFix(rec);
    if (m_diagnostics) {
        int count = 0;
        // Counts the set bits of the channel set: 30 gives 4, and 0 gives 0.
        for (int bit = 0; bit <= 4; ++bit)
            if (m_nav.channelSet & (1u << bit))
                ++count;
        TNavDiagRecord diag{};
        diag.channelCount = count;
        diag.quality = (m_nav.spreadMetres <= 3.5f && count != 0) ? 1 : 0;
        double figure = 0;
        if (m_nav.errorEstimate != 0) {
            // The figure adds three parts: direction quality, a share that falls to 0 at a spread
            // of 3, and a share that shrinks with attitude rates and range. Quality 0.9, spread
            // 0.6, rates totalling 2 and range 100 give 0.9 + 0.8 + 0.5 = 2.2.
            const double rates = std::fabs(m_state.roll.rate) + std::fabs(m_state.pitch.rate) + std::fabs(m_state.heading.rate);
            figure = m_nav.directionQuality + clamp01(1 - m_nav.spreadMetres / 3.0) +
                     clamp01(1 - rates * m_nav.slantRange * 0.0025);
        }
        char text[64];
        // Going through text rounds to two decimals. Both calls follow the same locale, so the
        // decimal sign written is the one read back.
        std::snprintf(text, sizeof text, "%.2f", figure);
        diag.qualityFigure = std::strtod(text, nullptr);
        m_library.deliverDiagnostics(diag);
    }
    (void)msg;
}

// Handles GPS text wrapped as a length, a kind and the characters. The last GPS record is updated
// whatever the datum type; the datum itself moves just for type 1 and for GLL, GGA or RMC
// sentences, so $GPGGA can move it and $GPVTG cannot.
void NavProcessor::onGenericData(const ConMsg& msg)
{
    if (msg.payloadSize() < 4)
        return;
    const std::size_t length = readU16(msg.payload());
    const uint16_t kind = readU16(msg.payload() + 2);
    if (kind != 5)
        return;
    // The stated length may exceed what arrived: 80 in a 64-byte payload yields 60 characters.
    const std::size_t available = std::min(length, msg.payloadSize() - 4);
    const std::string text(reinterpret_cast<const char*>(msg.payload() + 4), available);
    m_gps.processSentence(text);
    const bool hasData = m_gps.hasData();
    if (hasData) {
        m_lastGpsSentence = text;
        m_lastGps = m_gps.record();
    }
    if (m_library.datumType() != 1)
        return;
    const std::vector<std::string> fields = splitFields(text);
    if (fields.size() <= 2 || fields[0].size() <= 3 || fields[0][0] != '$')
        return;
    const std::string& name = fields[0];
    if (!(endsWithNoCase(name, "GLL") || endsWithNoCase(name, "GGA") || endsWithNoCase(name, "RMC")))
        return;
    // Only a sentence that brought a position moves the datum.
    if (!hasData || (m_gps.record().Flags & 0x01) == 0)
        return;
    setDatum(m_lastGps.Latitude, m_lastGps.Longitude, m_lastGps.Altitude, m_lastGps.FixTime);
    m_library.setGpsReceived();
}

void NavProcessor::setDatum(double latitude, double longitude, double altitude, double time)
{
    GeoPoint p;
    p.latitude = latitude;
    p.longitude = longitude;
    p.height = altitude;
    m_calc.setDatumPosition(p);
    // The calculator takes the time as the two 32-bit halves of the double's bytes, in memory
    // order; the value is not converted.
    uint32_t words[2];
    std::memcpy(words, &time, sizeof words);
    m_calc.setDatumTime(words[0], words[1]);
}

// Merges sensor and host attitude. Heading and pitch/roll each have their own source setting, and
// m_kept holds the last values from the chosen one. With external heading alone, a sensor sample
// updates pitch and roll and leaves the heading as it was. Each call republishes the merged
// result.
void NavProcessor::applyAttitude(const AttitudeSample& sample, const AttitudeStateBlock& state, bool external)
{
    m_state = state;
    const bool extHeading = m_library.externalHeading();
    const bool extPitchRoll = m_library.externalPitchRoll();
    if (external) {
        if (extHeading)
            m_kept.heading = sample.heading < 0 ? sample.heading + 360 : sample.heading;
        if (extPitchRoll) {
            m_kept.pitch = sample.pitch;
            m_kept.roll = sample.roll;
        }
    } else {
        if (!extHeading)
            m_kept.heading = sample.heading;
        if (!extPitchRoll) {
            m_kept.pitch = sample.pitch;
            m_kept.roll = sample.roll;
        }
    }
    // The offset is added to a copy, so it does not build up in m_kept from call to call. A
    // heading of 350 with an offset of 20 becomes 10.
    double heading = m_kept.heading + m_headingOffset;
    if (heading >= 360)
        heading -= 360;
    VesselAttitude attitude;
    attitude.heading = heading;
    attitude.roll = m_kept.roll;
    attitude.pitch = m_kept.pitch;
    m_calc.setVesselAttitude(attitude);
    const double rad = M_PI / 180.0;
    // The USBL processor takes radians, while the calculator and the host record get degrees.
    m_usbl.setAttitude(heading * rad, m_kept.pitch * rad, m_kept.roll * rad);
    TNavAttitudeRecord rec{};
    rec.heading = roundTo(heading, 3);
    rec.pitch = roundTo(m_kept.pitch, 3);
    rec.roll = roundTo(m_kept.roll, 3);
    m_library.deliverAttitude(rec);
}

// Both ends of the distribution are inclusive, so randomInt(200) gives 0 to 199. The argument must
// be at least 1.
int NavProcessor::randomInt(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }

void NavProcessor::simulateAttitude()
{
    double heading = m_library.lastSimulatedHeading() + randomInt(400) / 100.0 - 2;
    if (heading < 0) heading += 360;
    else if (heading > 360) heading -= 360;
    double pitch = m_library.lastSimulatedPitch() + randomInt(200) / 100.0 - 1;
    if (pitch > 90) pitch -= 180;
    else if (pitch < -90) pitch += 180;
    double roll = m_library.lastSimulatedRoll() + randomInt(200) / 100.0 - 1;
    if (roll > 180) roll -= 360;
    else if (roll < -180) roll += 360;
    TNavAttitudeRecord rec{};
    rec.heading = roundTo(heading, 3);
    rec.pitch = roundTo(pitch, 3);
    rec.roll = roundTo(roll, 3);
    m_library.setLastSimulatedAttitude(rec.heading, rec.pitch, rec.roll);
    m_library.deliverAttitude(rec);
}

// Moves a simulated target one step from the last fix, in range and bearing, and delivers it like
// a real one.
void NavProcessor::simulateFix()
{
    TNavFixRecord rec = m_library.lastFix();
    double range, bearing;
    xyToPolar(rec.x, rec.y, range, bearing);
    const int r = randomInt(50);
    // An inward step shortens the range by 0.01 to 0.50, an outward one lengthens it by 0.50 to
    // 0.99. The direction turns at the range limit and below 1, and takes effect on the next call.
    if (m_library.simulatorInward())
        range = range - 0.5 + r / 100.0;
    else
        range = range + 0.5 + r / 100.0;
    if (range >= m_library.simulatorRangeLimit())
        m_library.setSimulatorInward(true);
    else if (range < 1)
        m_library.setSimulatorInward(false);
    bearing = bearing + randomInt(200) / 100.0 - 1;
    if (bearing < 0) bearing += 360;
    else if (bearing >= 360) bearing -= 360;
    double x, y;
    polarToXy(range, bearing, x, y);
    const double z = -(1 + randomInt(10) / 100.0);
    rec.unitId = currentUnit();
    rec.x = roundTo(x, 6);
    rec.y = roundTo(y, 6);
    rec.z = roundTo(z, 5);
    rec.geographicFlag = 1;
    const double fixedLat = m_library.fixedLatitude(), fixedLon = m_library.fixedLongitude();
    // A fixed position of 0, 0 counts as not set. The step is added on the grid because x and y
    // are distances, not degrees; if either conversion fails, the fix stays relative with flag 1.
    if (m_library.usblMode() == 1 && m_library.datumType() == 0 && (fixedLat != 0 || fixedLon != 0)) {
        GeoPoint datum;
        datum.latitude = fixedLat;
        datum.longitude = fixedLon;
        GridPoint grid;
        if (m_calc.llToGrid(grid, datum)) {
            grid.x += x;
            grid.y += y;
            GeoPoint moved;
            if (m_calc.gridToLl(moved, grid)) {
                rec.longitude = roundTo(moved.longitude, 6);
                rec.latitude = roundTo(moved.latitude, 6);
                rec.geographicFlag = 0;
            }
        }
    }
    const double maxRange = readF32(m_params.data() + conmsg::PayloadOffset + navparams::MaxRangeTenths) / 10.0;
    // The gate blanks only the copy that is delivered. The unblanked fix is stored as the last
    // one, so the next step continues from the true simulated place instead of the origin.
    TNavFixRecord delivered = rec;
    if (m_gateOn && (range < m_gateMin / 10.0 || range > maxRange || z > 0)) {
        delivered.x = delivered.y = delivered.z = 0;
        delivered.longitude = delivered.latitude = delivered.height = 0;
    }
    m_library.deliverFix(delivered);
    m_library.setLastFix(rec);
}

} // namespace zephalnav
