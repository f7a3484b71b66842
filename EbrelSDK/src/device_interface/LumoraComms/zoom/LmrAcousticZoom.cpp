#include "zoom/LmrAcousticZoom.h"

#include "zoom/ZoomWindow.h"

#include <algorithm>

namespace lmr {

namespace {

enum class Sector : uint8_t { Both = 0, First = 1, Middle = 2, Second = 3, None = 4 };

constexpr uint8_t FirstSectorRow = 1, MiddleRow = 2, SecondSectorRow = 3;

// The rows whose messages Apply may compute for a sector choice.
std::vector<uint8_t> rowsUpdatedFor(bool twoSector, uint8_t choice)
{
    if (!twoSector)
        return { 0 };
    switch (static_cast<Sector>(choice)) {
    case Sector::Both: return { FirstSectorRow, SecondSectorRow };
    case Sector::First: return { FirstSectorRow };
    case Sector::Middle: return { MiddleRow };
    case Sector::Second: return { SecondSectorRow };
    default: return {};
    }
}

} // namespace

bool LmrAcousticZoom::SetConfig(const AcousticZoomRequest& request)
{
    const AcousticZoomRequest clamped = request.clamped();
    std::lock_guard lock(m_mutex);
    if (!clamped.force && !clamped.differsFrom(m_request))
        return false;
    m_request = clamped;
    m_changed = true;
    ++m_generation;
    return true;
}

AcousticZoomRequest LmrAcousticZoom::GetConfig() const
{
    std::lock_guard lock(m_mutex);
    return m_request;
}

void LmrAcousticZoom::MarkChanged()
{
    std::lock_guard lock(m_mutex);
    m_changed = true;
    ++m_generation;
}

bool LmrAcousticZoom::isChanged() const
{
    std::lock_guard lock(m_mutex);
    return m_changed;
}

ZoomPingView LmrAcousticZoom::pingView() const
{
    std::lock_guard lock(m_mutex);
    return { m_request.zoomOn, m_request.angleStart, m_request.angleEnd };
}

ZoomMessage LmrAcousticZoom::message(uint8_t row) const
{
    std::lock_guard lock(m_mutex);
    return row < RowCount ? m_sent[row] : ZoomMessage{};
}

bool LmrAcousticZoom::twoSectorState() const
{
    std::lock_guard lock(m_mutex);
    return m_twoSectorState;
}

ZoomMessages LmrAcousticZoom::Apply(double speedOfSound, bool flag, uint16_t rangeLines)
{
    ILmrZoomHost* host = m_host.load();
    if (!host)
        return {};

    Inputs in;
    uint64_t generation = 0;
    bool changed = false;
    std::array<bool, RowCount> stale{};
    {
        std::lock_guard lock(m_mutex);
        in.request = m_request;
        generation = m_generation;
        changed = m_changed;
        stale = m_stale;
    }
    in.flag = flag;
    in.rangeLines = rangeLines;
    const bool twoSector = host->twoSectorMode();
    const uint8_t choice = twoSector ? host->sectorChoice(in.request.angleStart, in.request.angleEnd) : 0;
    in.startSample = host->rangeToSample(speedOfSound, in.request.rangeStart);
    in.endSample = host->rangeToSample(speedOfSound, in.request.rangeEnd);
    // The angles are asked for only when a row's window is computed again:
    // most sends find nothing changed.
    for (uint8_t row : rowsUpdatedFor(twoSector, choice)) {
        if (!changed && !stale[row])
            continue;
        auto& a = in.angles[row];
        a.fetched = true;
        a.buffer.assign(zoomwindow::AngleCapacity, 0.0f);
        a.reported = host->rowBeamAngles(a.buffer.data(), a.buffer.size(), row);
    }

    ZoomMessages out;
    std::lock_guard lock(m_mutex);
    if (twoSector)
        applyTwoSector(choice, in, out);
    else
        update(0, in, out);
    // A change that came in while the host was asked is not lost: the
    // messages were built from the request as it was before it.
    if (m_generation == generation)
        m_changed = false;
    return out;
}

void LmrAcousticZoom::applyTwoSector(uint8_t choice, const Inputs& in, ZoomMessages& out)
{
    switch (static_cast<Sector>(choice)) {
    case Sector::Both:
        m_twoSectorState = true;
        if (m_sent[MiddleRow].zoomOn())
            disable(MiddleRow, out);
        if (update(FirstSectorRow, in, out))
            m_changed = true;
        update(SecondSectorRow, in, out);
        break;
    case Sector::First:
        update(FirstSectorRow, in, out);
        disable(SecondSectorRow, out);
        m_twoSectorState = false;
        break;
    case Sector::Middle:
        disable(FirstSectorRow, out);
        disable(SecondSectorRow, out);
        update(MiddleRow, in, out);
        m_twoSectorState = false;
        break;
    case Sector::Second:
        update(SecondSectorRow, in, out);
        disable(FirstSectorRow, out);
        m_twoSectorState = false;
        break;
    default:
        break;
    }
}

bool LmrAcousticZoom::update(uint8_t row, const Inputs& in, ZoomMessages& out)
{
    const ZoomMessage previous = m_sent[row];
    // A change that arrived after the angles were asked for is computed at
    // the next send (its mark stays set).
    const bool recompute = (m_changed || m_stale[row]) && in.angles[row].fetched;
    if (recompute) {
        const auto& a = in.angles[row];
        const auto span = zoomwindow::rowAngles(row, a.reported, a.buffer.size());
        zoomwindow::RowInputs rowInputs;
        rowInputs.row = row;
        rowInputs.startSample = in.startSample;
        rowInputs.endSample = in.endSample;
        rowInputs.angles = span.count > 0 ? a.buffer.data() + span.offset : nullptr;
        rowInputs.angleCount = span.count;
        rowInputs.flag = in.flag;
        m_computed[row] = zoomwindow::computeMessage(in.request, rowInputs, m_computed[row]);
        m_stale[row] = false;
    }

    ZoomMessage next = m_computed[row];
    if (in.request.zoomOn) {
        next.lastSample = std::min(in.rangeLines, next.lastSample);
        next.firstSample = std::min(next.lastSample, next.firstSample);
        if (next.firstSample == next.lastSample)
            next.rowWord = ZoomMessage::rowWordFor(row, false);
        next.decimationCode = static_cast<uint16_t>((next.decimationCode & ~ZoomMessage::DecimationFlag)
                                                    | (in.flag ? ZoomMessage::DecimationFlag : 0));
    }
    m_sent[row] = next;
    // A changed request always goes out; otherwise only a message that
    // differs and has or had the zoom on (a zoom-off message is not repeated).
    const bool sent = m_changed || ((next.zoomOn() || previous.zoomOn()) && next != previous);
    if (sent)
        out.push_back(next.encode());
    return sent;
}

void LmrAcousticZoom::disable(uint8_t row, ZoomMessages& out)
{
    if (!m_twoSectorState)
        return;
    m_sent[row].rowWord = ZoomMessage::rowWordFor(row, false);
    m_stale[row] = true;
    out.push_back(m_sent[row].encode());
}

void LmrAcousticZoom::sendAll(const ZoomMessages& messages)
{
    ILmrZoomHost* host = m_host.load();
    if (!host)
        return;
    for (const auto& m : messages)
        host->send(m.data(), static_cast<uint32_t>(m.size()));
}

} // namespace lmr
