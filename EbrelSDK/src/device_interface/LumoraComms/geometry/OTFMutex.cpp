#include "geometry/OTFMutex.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {

constexpr double RadiansPerDegree = M_PI / 180.0;

size_t rowIndex(int row) { return static_cast<size_t>(row); }

} // namespace

COTFMutex::COTFMutex(ILmrDevice* owner, GeometryTimings timings) : LmrDevSend(owner), m_timings(timings)
{
    // No table transfer is in progress until one is started.
    for (auto& t : m_tableTransfer) {
        t.blockCount = geometry_wire::RangeTableBlocks;
        t.block = t.blockCount;
    }
}

COTFMutex::~COTFMutex() = default;

void COTFMutex::setAperture(int32_t headType, double sampleRate, int beamCount, double apertureDegrees, int row)
{
    if (!CLumoraModifierVars::validRow(row) || beamCount > MaxBeams)
        return;
    const double half = apertureDegrees / 2.0 * RadiansPerDegree;
    std::lock_guard lock(m_mutex);
    m_headType = headType;
    m_current.spacingMode = CLumoraModifierVars::NoSpacing;
    m_current.resizeRow(row, beamCount);
    m_current.startAngle[rowIndex(row)] = -half;
    m_current.endAngle[rowIndex(row)] = half;
    computeRowAngles(m_current, row, headType);
    for (CLumoraModifierVars* set : {&m_transfer, &m_held}) {
        set->spacingMode = CLumoraModifierVars::NoSpacing;
        set->resizeRow(row, 0);
        set->startAngle[rowIndex(row)] = -half;
        set->endAngle[rowIndex(row)] = half;
    }
    m_pending.sampleRate = sampleRate;
}

void COTFMutex::setBeamSpacing(int32_t headType, int16_t mode, double startAngle, double endAngle, int row)
{
    if (!CLumoraModifierVars::validRow(row))
        return;
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_current.spacingMode != mode) {
            m_current.spacingMode = mode;
            changed = true;
        }
        if (m_current.startAngle[rowIndex(row)] != startAngle) {
            m_current.startAngle[rowIndex(row)] = startAngle;
            changed = true;
        }
        if (m_current.endAngle[rowIndex(row)] != endAngle) {
            m_current.endAngle[rowIndex(row)] = endAngle;
            changed = true;
        }
        if (!changed)
            return;
        m_current.changed[rowIndex(row)] = 1;
        computeRowAngles(m_current, row, headType);
    }
    wake();
}

void COTFMutex::setBeamCount(int beamCount, int row)
{
    if (!CLumoraModifierVars::validRow(row) || beamCount > MaxBeams)
        return;
    std::lock_guard lock(m_mutex);
    if (std::max(beamCount, 0) == m_current.count(row))
        return;
    m_current.resizeRow(row, beamCount);
    computeRowAngles(m_current, row, m_headType);
    m_current.changed[rowIndex(row)] = 1;
}

const CLumoraModifierVars& COTFMutex::selectSet(int row, bool useCurrent) const
{
    return !useCurrent && m_held.hasTable(row) ? m_held : m_current;
}

bool COTFMutex::getBeamInfo(int row, int16_t& mode, double& startAngle, double& endAngle) const
{
    if (!CLumoraModifierVars::validRow(row))
        return false;
    std::lock_guard lock(m_mutex);
    const CLumoraModifierVars& set = selectSet(row, false);
    mode = set.spacingMode;
    startAngle = set.startAngle[rowIndex(row)];
    endAngle = set.endAngle[rowIndex(row)];
    return true;
}

int COTFMutex::getBeamAngles(float* buffer, size_t capacity, int row, bool useCurrent) const
{
    if (!CLumoraModifierVars::validRow(row))
        return 0;
    std::lock_guard lock(m_mutex);
    const std::vector<double>& angles = selectSet(row, useCurrent).table[rowIndex(row)];
    if (buffer) {
        const size_t n = std::min(capacity, angles.size());
        for (size_t i = 0; i < n; ++i)
            buffer[i] = static_cast<float>(angles[i]);
    }
    return static_cast<int>(angles.size());
}

std::vector<double> COTFMutex::getBeamTable(int row, bool useCurrent) const
{
    if (!CLumoraModifierVars::validRow(row))
        return {};
    std::lock_guard lock(m_mutex);
    return selectSet(row, useCurrent).table[rowIndex(row)];
}

CLumoraModifierVars COTFMutex::currentSet() const
{
    std::lock_guard lock(m_mutex);
    return m_current;
}

void COTFMutex::setRowChanged(int row, bool changed)
{
    if (!CLumoraModifierVars::validRow(row))
        return;
    std::lock_guard lock(m_mutex);
    m_current.changed[rowIndex(row)] = changed ? 1 : 0;
}

bool COTFMutex::isRowChanged(int row) const
{
    if (!CLumoraModifierVars::validRow(row))
        return false;
    std::lock_guard lock(m_mutex);
    return m_current.changed[rowIndex(row)] != 0;
}

int32_t COTFMutex::headType() const
{
    std::lock_guard lock(m_mutex);
    return m_headType;
}

void COTFMutex::stop()
{
    m_stopRequest = true;
    if (m_workerRunning)
        wake();
}

bool COTFMutex::setTransmitSourceLevel(int16_t level)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_pending.sourceLevel == level)
            return false;
        m_pending.sourceLevel = level;
        chooseTransmitMark(m_pending);
        m_pending.changed = 1;
    }
    wake();
    return true;
}

void COTFMutex::setDigitisationGates(uint16_t start, uint16_t end)
{
    std::lock_guard lock(m_mutex);
    m_pending.gateStart = start;
    m_pending.gateEnd = end;
    chooseTransmitMark(m_pending);
}

RangeGainReadback COTFMutex::rangeGainReadback() const
{
    std::lock_guard lock(m_mutex);
    const CLumoraGainVars& r = m_heldRecord.rangeLines != 0 ? m_heldRecord : m_pending;
    return {r.rangeLines, r.speedOfSound10, r.absorptionGain, r.spreadingGain, r.rangeCodeWord, r.compressionWord,
            r.sourceLevel};
}

TransferStates COTFMutex::transferStates() const
{
    std::lock_guard lock(m_mutex);
    return {m_modifierTransfer.state, m_tableTransfer[0].state, m_tableTransfer[1].state, m_tablesInUse};
}

AcknowledgementSlots COTFMutex::acknowledgements() const
{
    std::lock_guard lock(m_mutex);
    AcknowledgementSlots slots;
    slots.modifierBlock = m_modifierTransfer.ackBlock;
    slots.modifierArrived = m_modifierTransfer.ackArrived;
    for (size_t i = 0; i < 2; ++i) {
        slots.tableBlock[i] = static_cast<uint8_t>(m_tableTransfer[i].ackBlock);
        slots.tableArrived[i] = m_tableTransfer[i].ackArrived;
    }
    return slots;
}

CLumoraGainVars COTFMutex::pendingRecord() const
{
    std::lock_guard lock(m_mutex);
    return m_pending;
}

CLumoraGainVars COTFMutex::activeRecord() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

CLumoraGainVars COTFMutex::heldRecord() const
{
    std::lock_guard lock(m_mutex);
    return m_heldRecord;
}

CLumoraModifierVars COTFMutex::transferSet() const
{
    std::lock_guard lock(m_mutex);
    return m_transfer;
}

CLumoraModifierVars COTFMutex::heldSet() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void COTFMutex::setTransferStatesForTest(const TransferStates& states)
{
    std::lock_guard lock(m_mutex);
    m_modifierTransfer.state = states.modifier;
    m_tableTransfer[0].state = states.tableA;
    m_tableTransfer[1].state = states.tableB;
    m_tablesInUse = states.tablesInUse;
}

} // namespace lmr
