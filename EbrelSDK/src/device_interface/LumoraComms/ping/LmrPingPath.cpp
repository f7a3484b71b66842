#include "ping/LmrPingPath.h"
#include "LumoraComms/ModelGroups.h"

#include "codec/LmrH264Codec.h"
#include "network/LumoraNetwork.h"
#include "ping/LineCoding.h"
#include "ping/LmrSectorPingBuffer.h"
#include "sonar/LmrSonar.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "LumoraComms/LmrTypes.h"
#include "logger/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ios>

namespace lmr {

namespace {

constexpr int64_t StallMs = 50;
constexpr int64_t PacingDelayMs = 10;

bool modesDeliverLines(int32_t mode) { return mode == 1 || mode == 3 || mode == 5; }
bool modesStoreSamples(int32_t mode) { return mode == 2 || mode == 4; }

} // namespace

LmrPingPath::LmrPingPath(CLmrSonar& sonar) : m_sonar(sonar), m_storeLimitBytes(SampleStore::limitFromEnvironment())
{
    m_storedHead[0] = ping::type::Head;
    m_storedHead[1] = 1;
    m_storedHead[7] = 1;
    m_storedHead[ping::HeadPingWord] = 0xFF;
    m_tailRecord[0] = ping::type::TailRecord;
    m_tailRecord[1] = 1;
    m_tailRecord[7] = 1;
}

void LmrPingPath::malformed()
{
    ++m_malformed;
    m_sonar.countDroppedMessage();
}

void LmrPingPath::requestReset()
{
    ++m_resetRequests;
    m_stall.stop();
}

void LmrPingPath::applyRequestedReset()
{
    const uint32_t requested = m_resetRequests;
    if (requested == m_resetsApplied)
        return;
    m_resetsApplied = requested;
    m_main = PingBuffer{};
    m_zoom = PingBuffer{};
    m_sonar.sectorPingBuffer().Clear();
}

void LmrPingPath::callHandler(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes)
{
    if (auto* network = m_sonar.network())
        network->CallHandler(type, length, record, recordBytes);
}

void LmrPingPath::callHandler(int32_t type, const LmrBeamColumnRecord& column)
{
    if (auto* network = m_sonar.network())
        network->CallHandler(type, column);
}

void LmrPingPath::OutputRecord(int32_t type, int32_t length, const uint8_t* record, size_t recordBytes)
{
    if (m_sonar.IsSplitSector() && m_sonar.transducerSector() == 0 && m_sonar.modelCode() != models::ZephalR200) {
        const auto zoom = m_sonar.zoomRequest();
        m_sonar.sectorPingBuffer().Store(type, record, recordBytes, zoom.on,
                                         m_sonar.SectorHandle(zoom.startAngle, zoom.endAngle, true));
        return;
    }
    m_sonar.Deliver(type, length, record, recordBytes);
}

uint8_t LmrPingPath::transducerValue(uint16_t pingWord) const
{
    const int32_t model = m_sonar.modelCode();
    const uint8_t bit = (pingWord & ping::PingWordTransducerBit) ? 1 : 0;
    if (model == models::R165 || model == models::R160)
        return bit;
    if (model == models::R260 || model == models::R270 || model == models::R210 || model == models::ZephalR200)
        return bit ^ 1;
    return 1;
}

// A head whose geometry the receive path could not hold is refused whole.
bool LmrPingPath::headFits(const uint8_t* head) const
{
    const uint32_t beams = readU16(head, ping::HeadBeamCount);
    const uint32_t lines =
        static_cast<uint16_t>(readU16(head, ping::HeadEndLine) - readU16(head, ping::HeadFirstLine));
    return beams <= ping::MaxBeams && lines <= 0x8000 && beams * lines <= ping::MaxSampleStoreSamples;
}

// ---- head ----------------------------------------------------------------

void LmrPingPath::RxPingHead(const uint8_t* message, uint32_t count)
{
    if (count < ping::HeadLength) {
        malformed();
        return;
    }
    const uint16_t id = readU16(message, wire::DeviceIdOffset);
    if (id != m_sonar.GetDeviceID()) {
        SYS_LOG(warning) << "RxPingHead::Invalid device ID " << id << " , used   = " << m_sonar.GetDeviceID();
        return;
    }
    applyRequestedReset();
    std::array<uint8_t, ping::HeadLength> head;
    std::memcpy(head.data(), message, head.size());
    rxPingHead(head.data());
}

void LmrPingPath::rxPingHead(uint8_t* head)
{
    if (!headFits(head)) {
        malformed();
        return;
    }
    const int32_t model = m_sonar.modelCode();
    const uint16_t word = readU16(head, ping::HeadPingWord);
    uint8_t t = transducerValue(word);
    const uint8_t low = m_sonar.lowFrequency() ? 1 : 0;
    if (model == models::ZephalR200) {
        if (low == 0) {
            writeU16(head, ping::HeadPingWord, static_cast<uint16_t>(word | ping::PingWordTransducerBit));
            t = 0;
        } else {
            t = low;
        }
    } else if (!(model == models::R210 && m_sonar.autoRangeFrequencyMode() == 3) && t != low) {
        return;
    }
    m_sonar.setCurrentHeadSelection(t);
    if (CLmrDevice::IsSerialLinkModel(model))
        m_sonar.setHeadDecimation(head[ping::HeadDecimation] + 1);
    processPingHead(head, m_main);

    const int32_t mode = m_sonar.currentSoftwareMode();
    if (modesStoreSamples(mode)) {
        if (!m_main.store.start(m_main.beamCount, m_main.lineCount, m_storeLimitBytes)) {
            refuseStore(m_main);
            return;
        }
        callHandler(lmr::handler::PingHead, -1, head, ping::HeadLength);
    } else {
        OutputRecord(lmr::handler::PingHead, -1, head, ping::HeadLength);
    }
}

void LmrPingPath::refuseStore(PingBuffer& buffer)
{
    malformed();
    buffer.headReceived = false;
    if (&buffer == &m_main)
        m_stall.stop();
}

void LmrPingPath::processPingHead(const uint8_t* head, PingBuffer& buffer)
{
    std::memcpy(m_storedHead.data(), head, ping::HeadLength);
    const uint16_t word = readU16(head, ping::HeadPingWord);
    m_sonar.onStatusToggles((word & ping::PingWordTableToggle) != 0, (word & ping::PingWordModifierToggle) != 0);
    buffer.startHead(head, m_sonar.currentSoftwareMode(), m_sonar.clock().nowNs());
    if (&buffer == &m_main) {
        m_stall.onHead();
        m_stallRequests = 0;
    }
}

// ---- lines ---------------------------------------------------------------

void LmrPingPath::RxPingLine(const uint8_t* message, uint32_t count)
{
    if (count < ping::LineHeaderLength) {
        malformed();
        return;
    }
    const uint16_t id = readU16(message, wire::DeviceIdOffset);
    if (id != m_sonar.GetDeviceID()) {
        SYS_LOG(warning) << "RxPingLine::Invalid device ID " << id << " , used   = " << m_sonar.GetDeviceID();
        return;
    }
    applyRequestedReset();
    const uint8_t linePingId = message[ping::LinePingId];
    if (!m_main.headReceived) {
        const auto next = static_cast<uint8_t>(static_cast<uint8_t>(m_storedHead[ping::HeadPingWord] + 1) % 255);
        if (next != linePingId)
            return;
        std::array<uint8_t, ping::HeadLength> head = m_storedHead;
        uint16_t word = readU16(head.data(), ping::HeadPingWord);
        if (m_sonar.IsSplitSector() && m_sonar.transducerSector() == 0) {
            const uint16_t row = ping::rowOf(word) == 1 ? 3 : 1;
            word = static_cast<uint16_t>((word & ~ping::PingWordRowMask) | (row << 9));
        }
        word = static_cast<uint16_t>((word & 0xFF00) | next);
        writeU16(head.data(), ping::HeadPingWord, word);
        rxPingHead(head.data());
        SYS_LOG(info) << " ---------- Ping head not received::  Ping ID " << std::hex << unsigned(next)
                      << " Received Ping Line ID  = " << unsigned(linePingId);
    }
    processPingLine(message, count, m_main, lmr::handler::PingLine);
}

void LmrPingPath::processPingLine(const uint8_t* message, uint32_t count, PingBuffer& buffer, int32_t lineType)
{
    const uint16_t indexWord = readU16(message, ping::LineIndex);
    const uint16_t index = indexWord & 0x7FFF;
    if (!buffer.headReceived || buffer.pingId != message[ping::LinePingId] || index >= buffer.lineCount)
        return;

    const uint32_t beams = buffer.beamCount;
    const bool eightBit = (buffer.lineFlags & ping::LineFlagsEightBit) != 0;
    const bool runLength = buffer.compression != 0 && eightBit;
    const uint32_t dataBytes = count - ping::LineHeaderLength;
    // A plain line must carry every sample its head promised; a short one
    // is treated as lost, so that it is asked for again.
    if (!runLength && dataBytes < (eightBit ? beams : 2 * beams)) {
        malformed();
        return;
    }
    const int64_t now = m_sonar.clock().nowNs();
    buffer.acceptLine(indexWord, message[ping::LinePingId], now);
    if (&buffer == &m_main)
        m_stall.onLine(now);

    const int32_t mode = m_sonar.currentSoftwareMode();
    size_t decoded = 0;
    uint8_t* line = nullptr;
    if (runLength) {
        m_rebuilt.resize(ping::LineHeaderLength + beams);
        std::memcpy(m_rebuilt.data(), message, 10);
        writeU16(m_rebuilt.data(), ping::LineWord12, readU16(message, ping::LineWord12));
        decoded = ping::decodeRunLength(message + ping::LineHeaderLength, dataBytes,
                                        m_rebuilt.data() + ping::LineHeaderLength, beams);
        writeU16(m_rebuilt.data(), ping::LineFlagsWord,
                 static_cast<uint16_t>((readU16(message, ping::LineFlagsWord) & 0x7F) | ((beams / 4) << 7)));
        line = m_rebuilt.data();
    } else {
        m_line.resize(std::max<size_t>(m_line.size(), count));
        std::memcpy(m_line.data(), message, count);
        line = m_line.data();
        if (eightBit && m_sonar.saturationFilterEnabled()) {
            const ping::SaturationSettings settings{m_sonar.saturationLevel(), m_sonar.saturationAttenuation()};
            uint8_t* samples = line + ping::LineHeaderLength;
            if (m_sonar.IsSplitSector() && m_sonar.transducerSector() == 0 && beams == 1024) {
                ping::applySaturationFilter(samples, 512, settings);
                ping::applySaturationFilter(samples + 512, 512, settings);
            } else {
                ping::applySaturationFilter(samples, beams, settings);
            }
        }
    }

    if (modesDeliverLines(mode)) {
        const size_t recordBytes = runLength ? ping::LineHeaderLength + decoded : count;
        const auto length = static_cast<int32_t>(runLength ? decoded : beams);
        for (uint32_t r = 0; r < buffer.lineMultiplier; ++r) {
            writeU16(line, ping::LineIndex, static_cast<uint16_t>(index * buffer.lineMultiplier + r));
            OutputRecord(lineType, length, line, recordBytes);
        }
        return;
    }
    if (!modesStoreSamples(mode))
        return;
    uint16_t* row = buffer.store.row(index);
    if (!row)
        return;
    const uint8_t* samples = line + ping::LineHeaderLength;
    if (runLength) {
        std::fill(row, row + beams, 0);
        std::copy(samples, samples + decoded, row);
    } else if (eightBit) {
        std::copy(samples, samples + beams, row);
    } else {
        for (uint32_t b = 0; b < beams; ++b)
            row[b] = static_cast<uint16_t>(samples[2 * b] * 256 + samples[2 * b + 1]);
    }
}

// ---- tails ---------------------------------------------------------------

void LmrPingPath::RxPingTail(const uint8_t* message, uint32_t count)
{
    if (count < ping::TailLength) {
        malformed();
        return;
    }
    const uint16_t id = readU16(message, wire::DeviceIdOffset);
    if (id != m_sonar.GetDeviceID()) {
        SYS_LOG(warning) << "RxPingTail::Invalid device ID " << id << " , used   = " << m_sonar.GetDeviceID();
        return;
    }
    applyRequestedReset();
    pingTail(message, m_main, lmr::handler::PingComplete, lmr::handler::PingTail, 1, 2, lmr::handler::BeamColumn);
}

void LmrPingPath::pingTail(const uint8_t* tail, PingBuffer& buffer, int32_t wholeType, int32_t tailType,
                           uint16_t runType, uint16_t wholeRequestType, int32_t columnType)
{
    if (!buffer.headReceived || buffer.pingId != tail[ping::TailPingId]) {
        SYS_LOG(warning) << "*********** Ping ID " << std::hex << unsigned(buffer.pingId)
                         << " Received Ping ID  = " << unsigned(tail[ping::TailPingId]);
        return;
    }
    if (&buffer == &m_main)
        buffer.wholePingRequests = static_cast<uint16_t>(buffer.wholePingRequests + m_stallRequests.exchange(0));
    const bool onlyIfEnabled = m_sonar.pingMode() != 0;
    m_runs.clear();
    const bool missing = buffer.requestMissing([&](uint16_t first, uint16_t n) { m_runs.push_back({first, n}); });
    requestRuns(runType, onlyIfEnabled);
    if (missing) {
        m_sonar.RequestRetry(wholeRequestType, 0, 1, onlyIfEnabled);
        ++buffer.wholePingRequests;
        return;
    }

    buffer.complete(m_sonar.clock().nowNs());
    if (&buffer == &m_main)
        m_stall.stop();
    uint8_t* record = m_tailRecord.data();
    record[0] = ping::type::TailRecord;
    std::memcpy(record + 1, tail + 1, 7);
    record[8] = tail[ping::TailPingId];
    record[9] = 0;
    std::memcpy(record + 10, tail + 10, 2);
    writeU16(record, 12, buffer.gapCount);
    writeU16(record, 14, buffer.reRequestCount);
    writeU16(record, 16, buffer.wholePingRequests);
    writeU16(record, 18, static_cast<uint16_t>(m_sonar.interFrameGap()));
    writeU32(record, 20, m_sonar.receivedMessageCount());
    const auto* network = m_sonar.network();
    writeU32(record, 24, network ? network->socketErrorCount() : 0);
    writeU32(record, 28, buffer.lostLines());
    writeU32(record, 32, network ? network->receivedMessageCount() : 0);

    const int32_t mode = m_sonar.currentSoftwareMode();
    if (modesDeliverLines(mode)) {
        if (buffer.lineTable().empty())
            OutputRecord(wholeType, -1, tail, ping::TailLength);
    } else if (modesStoreSamples(mode)) {
        deliverColumns(buffer, columnType);
    }
    if (!buffer.lineTable().empty()) {
        // The beam-column modes hand heads and columns straight to the
        // host, so their tail records go the same way.
        if (modesStoreSamples(mode))
            callHandler(tailType, -1, record, ping::TailRecordLength);
        else
            OutputRecord(tailType, -1, record, ping::TailRecordLength);
    }

    m_sonar.ConfigureInterPacketFrameGap(
        PingCounters{buffer.gapCount, buffer.reRequestCount, buffer.wholePingRequests, buffer.lineCount});
    buffer.store.clear();
    if (m_sonar.pacingWanted())
        m_pacingDueNs = m_sonar.clock().nowNs() + PacingDelayMs * 1000000;
}

void LmrPingPath::requestRuns(uint16_t runType, bool onlyIfEnabled)
{
    // Ordinary losses give a few runs, each asked for as it is. Beyond the
    // cap, neighbouring runs are merged so that every missing line is still
    // covered; the sonar resends some lines that did arrive.
    const size_t runs = m_runs.size();
    const size_t perRequest = (runs + MaxRetryRequestsPerTail - 1) / MaxRetryRequestsPerTail;
    for (size_t i = 0; i < runs; i += std::max<size_t>(perRequest, 1)) {
        const size_t last = std::min(runs, i + std::max<size_t>(perRequest, 1)) - 1;
        const uint32_t first = m_runs[i].first;
        const uint32_t end = uint32_t{m_runs[last].first} + m_runs[last].count;
        m_sonar.RequestRetry(runType, static_cast<uint16_t>(first), static_cast<uint16_t>(end - first), onlyIfEnabled);
        m_retriesCoalesced += static_cast<uint32_t>(last - i);
    }
}

void LmrPingPath::deliverColumns(const PingBuffer& buffer, int32_t columnType)
{
    const SampleStore& store = buffer.store;
    // A ping of which no line arrived has no image to show.
    if (!store.active() || store.storedLines().empty())
        return;
    const uint16_t lines = buffer.lineCount;
    const uint16_t beams = buffer.beamCount;
    m_column.assign(lines, 0);
    LmrBeamColumnRecord column{};
    column.type = ping::type::BeamColumn;
    column.linkVersion = 1;
    column.byte7 = 1;
    column.sampleCount = lines;
    column.samples = m_column.data();
    // Lines that never arrived read as 0; only the stored rows are walked.
    for (uint32_t beam = m_sonar.startBeam(); beam < beams; ++beam) {
        for (const uint16_t line : store.storedLines())
            if (line < lines && buffer.lineArrived(line))
                m_column[line] = static_cast<uint8_t>(store.storedRow(line)[beam]);
        column.beam = static_cast<uint16_t>(beam);
        callHandler(columnType, column);
        for (const uint16_t line : store.storedLines())
            if (line < lines)
                m_column[line] = 0;
    }
}

// ---- zoom stream ---------------------------------------------------------

void LmrPingPath::OnZoomHead(const uint8_t* message, uint32_t count)
{
    if (count < ping::ZoomHeadLength) {
        malformed();
        return;
    }
    if (readU16(message, wire::DeviceIdOffset) != m_sonar.GetDeviceID())
        return;
    if (transducerValue(readU16(message, ping::HeadPingWord)) != (m_sonar.lowFrequency() ? 1 : 0))
        return;
    std::array<uint8_t, ping::HeadLength> head{};
    std::memcpy(head.data(), message, 24);
    std::memcpy(head.data() + 24, message + 28, 22);
    head[46] = 0;
    head[47] = 0;
    if (!headFits(head.data())) {
        malformed();
        return;
    }
    std::array<uint8_t, ping::ZoomHeadLength> zoomHead;
    std::memcpy(zoomHead.data(), message, zoomHead.size());
    const auto range = static_cast<int16_t>(readU16(message, ping::ZoomCentreRange));
    const auto angle = static_cast<int16_t>(readU16(message, ping::ZoomCentreAngle));
    const uint16_t factor = readU16(message, ping::ZoomFactor);
    writeU16(zoomHead.data(), ping::ZoomCentreRange, static_cast<uint16_t>(static_cast<int16_t>(std::trunc(range * 0.015625 * 10))));
    writeU16(zoomHead.data(), ping::ZoomCentreAngle, static_cast<uint16_t>(static_cast<int16_t>(std::trunc(angle * 0.015625 * 10))));
    writeU16(zoomHead.data(), ping::ZoomFactor, static_cast<uint16_t>(std::trunc(factor / 1638.0 * 10)));

    applyRequestedReset();
    processPingHead(head.data(), m_zoom);
    if (modesStoreSamples(m_sonar.currentSoftwareMode())) {
        if (!m_zoom.store.start(m_zoom.beamCount, m_zoom.lineCount, m_storeLimitBytes)) {
            refuseStore(m_zoom);
            return;
        }
        callHandler(lmr::handler::ZoomPingHead, -1, zoomHead.data(), zoomHead.size());
    } else {
        OutputRecord(lmr::handler::ZoomPingHead, -1, zoomHead.data(), zoomHead.size());
    }
}

void LmrPingPath::OnZoomLine(const uint8_t* message, uint32_t count)
{
    if (count < ping::LineHeaderLength) {
        malformed();
        return;
    }
    applyRequestedReset();
    processPingLine(message, count, m_zoom, lmr::handler::ZoomPingLine);
}

void LmrPingPath::OnZoomTail(const uint8_t* message, uint32_t count)
{
    if (count < ping::TailLength) {
        malformed();
        return;
    }
    applyRequestedReset();
    pingTail(message, m_zoom, lmr::handler::ZoomPingComplete, lmr::handler::ZoomPingTail, 5, 6,
             lmr::handler::ZoomBeamColumn);
}

// ---- stalled ping and pacing ----------------------------------------------

void LmrPingPath::CheckStalledPing()
{
    const int64_t now = m_sonar.clock().nowNs();
    const int64_t pacingDue = m_pacingDueNs;
    if (pacingDue != 0 && now >= pacingDue) {
        m_pacingDueNs = 0;
        m_sonar.sendPacingMessage();
    }
    const uint16_t pingMode = m_sonar.pingMode();
    if (!(pingMode == 0 || m_sonar.retryEnabled()) || m_sonar.linkKind() == LinkKind::SerialLink)
        return;
    if (!m_stall.takeStalled(now, StallMs))
        return;
    ++m_stallRequests;
    m_sonar.RequestRetry(2, 0, 1, pingMode != 0);
}

// ---- H.264 frames ----------------------------------------------------------

void LmrPingPath::OnH264Fragment(const uint8_t* message, uint32_t count)
{
    if (count < ping::FragmentHeaderLength) {
        malformed();
        return;
    }
    if (readU16(message, wire::DeviceIdOffset) != m_sonar.GetDeviceID() || readU16(message, ping::FragmentFlags) == 0)
        return;
    const uint32_t frameNumber = readU32(message, ping::FragmentFrameNumber);
    const uint16_t index = readU16(message, ping::FragmentIndex);
    const uint32_t length = readU32(message, ping::FragmentLength);
    const bool lengthFits = length <= count - ping::FragmentHeaderLength;
    if (!lengthFits)
        malformed();

    applyRequestedReset();
    m_frame.resize(ping::FrameBufferBytes);
    const bool newFrame = index == 0 || frameNumber != readU32(m_fragmentHeader.data(), ping::FragmentFrameNumber);
    if (newFrame) {
        std::memcpy(m_fragmentHeader.data(), message, m_fragmentHeader.size());
        // A frame is usable only from its first fragment on, with every
        // fragment whole and inside the frame buffer.
        m_frameUsable = index == 0 && lengthFits && length < ping::FrameBufferBytes;
        m_collected = lengthFits ? length : 0;
        if (m_frameUsable)
            std::memcpy(m_frame.data(), message + ping::FragmentHeaderLength, length);
    } else if (index == readU16(m_fragmentHeader.data(), ping::FragmentIndex) + 1) {
        const bool fits = lengthFits && static_cast<uint64_t>(m_collected) + length < ping::FrameBufferBytes;
        if (fits && m_frameUsable)
            std::memcpy(m_frame.data() + m_collected, message + ping::FragmentHeaderLength, length);
        else
            m_frameUsable = false;
        std::memcpy(m_fragmentHeader.data(), message, m_fragmentHeader.size());
        if (lengthFits)
            m_collected += length;
    } else {
        return;
    }
    const uint32_t total = readU32(m_fragmentHeader.data(), ping::FragmentTotal);
    if (m_collected >= total && m_frameUsable) {
        m_frameUsable = false;   // decoded once
        decodeFrame();
    }
}

void LmrPingPath::decodeFrame()
{
    if (!m_decoders) {
        CLumoraNetwork* network = m_sonar.network();
        std::weak_ptr<CLmrSonar> self = m_sonar.weak_from_this();
        std::function<void()> ready;
        if (network && !self.expired())
            ready = network->decodedPictureNotifier(std::move(self));
        if (!ready) {
            decodeFrameHere();
            return;
        }
        // Read when the first frame comes, as the codec's key is.
        m_frameKey = h264FrameKeyFromEnvironment();
        m_decoders = std::make_unique<H264DecoderPool>(0xFFFF, 0xFFFF, 0, 0, std::move(ready));
    }
    if (m_framesDecoding.size() >= MaxFramesDecoding) {
        m_sonar.countDroppedMessage();
        return;
    }
    std::vector<uint8_t> unit(m_frame.begin(), m_frame.begin() + m_collected);
    for (size_t i = 0; i < unit.size(); ++i)
        unit[i] ^= m_frameKey[i % m_frameKey.size()];
    m_framesDecoding.push_back(m_fragmentHeader);
    m_decoders->submit(std::move(unit));
}

void LmrPingPath::deliverDecodedPictures()
{
    if (!m_decoders)
        return;
    H264DecoderPool::Picture picture;
    while (!m_framesDecoding.empty() && m_decoders->tryNext(picture)) {
        const std::array<uint8_t, ping::FragmentHeaderLength> header = m_framesDecoding.front();
        m_framesDecoding.pop_front();
        // As on the receive thread's own codec, whose buffer holds no more.
        if (!picture.decoded || picture.pixels.size() > LmrH264Codec::DecodedImageBytes)
            continue;
        applyRequestedReset();
        pictureToPing(header.data(), picture.pixels.data(), picture.height, picture.width);
    }
}

void LmrPingPath::decodeFrameHere()
{
    uint8_t* picture = nullptr;
    int h = 0, w = 0;
    if (!m_sonar.codec().Decode(m_frame.data(), m_collected, &picture, &h, &w, true) || !picture)
        return;
    pictureToPing(m_fragmentHeader.data(), picture, h, w);
}

void LmrPingPath::pictureToPing(const uint8_t* header, const uint8_t* picture, int h, int w)
{
    const uint16_t factor = readU16(header, ping::FragmentCompression) & 0xF;
    if (h <= 0 || w <= 0 || w > ping::MaxBeams || static_cast<uint32_t>(h) * factor > 0xFFFF) {
        malformed();
        return;
    }
    ++m_framesDecoded;
    const uint32_t frameNumber = readU32(header, ping::FragmentFrameNumber);
    const auto pingId = static_cast<uint8_t>(frameNumber);

    std::array<uint8_t, ping::HeadLength> head{};
    std::memcpy(head.data(), header, 8);
    writeU16(head.data(), ping::HeadPingWord,
             static_cast<uint16_t>(((readU16(header, ping::FragmentFlags) & 2) << 13) | pingId));
    writeU16(head.data(), ping::HeadLineFlags, m_sonar.extModeWord());
    std::memcpy(head.data() + 12, header + ping::FragmentWord20, 4);
    std::memcpy(head.data() + 16, header + ping::FragmentWord24, 4);
    const uint16_t start = m_sonar.startRange();
    writeU16(head.data(), ping::HeadFirstLine, start);
    writeU16(head.data(), ping::HeadEndLine, static_cast<uint16_t>(start + factor * h));
    writeU16(head.data(), ping::HeadBeamCount, 128);
    writeU16(head.data(), 30, 32);
    writeU32(head.data(), 32, 288);
    writeU16(head.data(), 42, 15000);
    head[ping::HeadRangeCompression] = static_cast<uint8_t>(0x20 | factor);
    head[ping::HeadDecimation] = static_cast<uint8_t>(readU16(header, ping::FragmentDecimation) & 0x7F);
    rxPingHead(head.data());

    const auto width = static_cast<size_t>(w);
    m_builtLine.assign(width + 19, 0);
    uint8_t* line = m_builtLine.data();
    std::memcpy(line, header, 8);
    line[9] = pingId;
    for (int row = 0; row < h; ++row) {
        writeU16(line, ping::LineIndex, static_cast<uint16_t>(row));
        uint16_t flags = static_cast<uint16_t>(((w & 0xFFFC) * 32) | (m_main.lineFlags & 0x3F));
        if (row == h - 1)
            flags = static_cast<uint16_t>(flags + ping::LineLastBit);
        writeU16(line, ping::LineFlagsWord, flags);
        std::memcpy(line + ping::LineHeaderLength, picture + static_cast<size_t>(row) * width, width);
        processPingLine(line, static_cast<uint32_t>(width + 18), m_main, lmr::handler::PingLine);
    }

    std::array<uint8_t, ping::TailLength> tail{};
    std::memcpy(tail.data(), header, 8);
    tail[ping::TailPingId] = pingId;
    pingTail(tail.data(), m_main, lmr::handler::PingComplete, lmr::handler::PingTail, 1, 2, lmr::handler::BeamColumn);
}

} // namespace lmr
