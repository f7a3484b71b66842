#include "sonarsim/DetectionRecords.h"

#include "sonarsim/SonarSimulator.h"

namespace sonarsim {

namespace {

Bytes header(const DetectionRecord& r, uint8_t type, std::size_t size)
{
    Bytes b(size, 0);
    CommonHeader h;
    h.type = type;
    h.linkVersion = 2;
    h.deviceId = r.sonarId;
    h.source = node::Node2;
    writeHeader(b, h);
    putU32(b, 8, r.word8);
    putU32(b, 12, r.sequence);
    putU8(b, 16, r.ringMode ? 1 : 0);
    return b;
}

} // namespace

Bytes positionsMessage(const DetectionRecord& r, bool sentAgain)
{
    Bytes b = header(r, detection::PositionsType, detection::PositionsHeaderSize + 4 * r.beams.size());
    putU64(b, 20, r.pingTimeMicroseconds);
    putU16(b, 28, r.firstLine);
    putU16(b, 30, r.lastLine);
    putU16(b, 36, r.speedOfSoundTenths);
    putU32(b, 40, (r.flags & ~detection::SentAgain) | (sentAgain ? detection::SentAgain : 0));
    std::size_t at = detection::PositionsHeaderSize;
    for (const auto& beam : r.beams) {
        putU8(b, at, static_cast<uint8_t>(beam.position));
        putU16(b, at + 1, static_cast<uint16_t>(beam.position >> 8));
        putU8(b, at + 3, beam.extra);
        at += 4;
    }
    return b;
}

Bytes intensitiesMessage(const DetectionRecord& r, bool sentAgain)
{
    Bytes b = header(r, detection::IntensitiesType, detection::IntensitiesHeaderSize + 2 * r.beams.size());
    putU16(b, 18, static_cast<uint16_t>((r.flags & ~detection::SentAgain) | (sentAgain ? detection::SentAgain : 0)));
    std::size_t at = detection::IntensitiesHeaderSize;
    for (const auto& beam : r.beams) {
        putU16(b, at, beam.intensity);
        at += 2;
    }
    return b;
}

DetectionSender::DetectionSender(SonarSimulator& simulator, uint16_t sonarId)
    : m_simulator(simulator), m_state(std::make_shared<State>())
{
    m_state->sonarId = sonarId;
    m_simulator.setCommandHandler([state = m_state](const ReceivedMessage& command, std::vector<Bytes>& replies) {
        return state->answer(command.bytes, replies);
    });
}

DetectionSender::~DetectionSender() { m_simulator.setCommandHandler(nullptr); }

void DetectionSender::send(const DetectionRecord& record, DetectionGap gap)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->kept[record.sequence] = record;
    }
    std::vector<Bytes> datagrams;
    if (gap != DetectionGap::Positions && gap != DetectionGap::Both)
        datagrams.push_back(positionsMessage(record));
    if (gap != DetectionGap::Intensities && gap != DetectionGap::Both)
        datagrams.push_back(intensitiesMessage(record));
    if (!datagrams.empty())
        m_simulator.sendDatagrams(m_state->sonarId, datagrams);
}

void DetectionSender::forget(uint32_t sequence)
{
    std::lock_guard lock(m_state->mutex);
    m_state->kept.erase(sequence);
}

bool DetectionSender::State::answer(const Bytes& command, std::vector<Bytes>& replies)
{
    if (command.size() < 16 || command[0] != detection::ReRequestType
        || getU16(command.data(), command.size(), 2) != sonarId)
        return false;
    const uint32_t sequence = getU32(command.data(), command.size(), 8);
    std::lock_guard lock(mutex);
    reRequests.push_back(sequence);
    const auto it = kept.find(sequence);
    if (it != kept.end()) {
        replies.push_back(positionsMessage(it->second, true));
        replies.push_back(intensitiesMessage(it->second, true));
    }
    changed.notify_all();
    return true;
}

std::vector<uint32_t> DetectionSender::reRequests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->reRequests;
}

bool DetectionSender::waitForReRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->reRequests.size() >= count; });
}

} // namespace sonarsim
