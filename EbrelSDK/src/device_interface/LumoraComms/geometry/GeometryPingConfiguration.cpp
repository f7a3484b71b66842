// The geometry's side of the ping configuration: arming the uploads after a
// send, patching the outgoing configuration with the tables the sonar holds,
// and following the sonar's load toggles.
#include "geometry/OTFMutex.h"
#include "LumoraComms/ModelGroups.h"

#include "config/LmrPingConfig.h"

namespace lmr {

namespace {

constexpr uint16_t BeamFormerNoiseReductionBit = 0x0002;
// This bit lies between the 12-bit fixed gain and the gain range in bits 14-15, so setting it
// disturbs neither.
constexpr uint16_t TablesInUseGainBit = 0x1000;

// Gain range by the range in metres that the ping covers.
uint16_t gainRangeFor(double metres)
{
    // The limits are exclusive: a ping of exactly 48.5 m already takes range 1. The three steps
    // equal the far29 limits of the first three gain ranges in LumoraGainVars.cpp, so changing one
    // set alone makes the gain range and the transmit mark disagree.
    if (metres < 48.5)
        return 0;
    if (metres < 60.5)
        return 1;
    if (metres < 74.5)
        return 2;
    return 3;
}

bool differsFrom(const CLumoraGainVars& r, const CLumoraGainVars& o)
{
    // The gain word, gates and transmit mark are left out: applyPingConfiguration handles the gain
    // word itself, and chooseTransmitMark raises the changed flag for a new mark.
    return r.speedOfSound10 != o.speedOfSound10 || r.absorptionGain != o.absorptionGain ||
           r.spreadingGain != o.spreadingGain || r.rangeLines != o.rangeLines ||
           r.transmitLength != o.transmitLength || r.rangeCodeWord != o.rangeCodeWord ||
           r.compressionWord != o.compressionWord;
}

} // namespace

bool COTFMutex::uploadsTables(int32_t headType)
{
    return isProfilerModel(headType);
}

void COTFMutex::armTransfers(int row)
{
    // An invalid row returns before the lock, which keeps the index into the changed flags in
    // range.
    if (!CLumoraModifierVars::validRow(row))
        return;
    bool requested = false;
    {
        std::lock_guard lock(m_mutex);
        // Nothing is armed until all three transfers are idle, so m_transfer and m_active cannot
        // be replaced here while their blocks are going out or while a finished upload waits for
        // the sonar's toggle.
        if (!uploadsTables(m_headType) || m_modifierTransfer.state != TransferIdle ||
            m_tableTransfer[0].state != TransferIdle || m_tableTransfer[1].state != TransferIdle)
            return;
        uint8_t& rowChanged = m_current.changed[static_cast<size_t>(row)];
        if (m_current.speedOfSound10 != 0 && (rowChanged || m_current.speedOfSoundChanged)) {
            // The worker builds from this snapshot, so later edits of m_current raise the flags
            // again without altering the upload under way.
            m_transfer = m_current;
            rowChanged = 0;
            m_current.speedOfSoundChanged = 0;
            // Without beam spacing there is no image to send, so the step counts as complete at
            // once.
            m_modifierTransfer.state =
                m_current.spacingMode == CLumoraModifierVars::NoSpacing ? TransferComplete : TransferRequested;
            requested = true;
        }
        if (m_pending.speedOfSound10 != 0 && m_pending.changed) {
            // The pending record is frozen as the active one, and both tables are requested
            // together because they come from the same parameters.
            m_active = m_pending;
            m_pending.changed = 0;
            m_tableTransfer[0].state = TransferRequested;
            m_tableTransfer[1].state = TransferRequested;
            requested = true;
        }
    }
    // The wake comes after the lock is released, as the worker needs the same mutex for its first
    // step.
    if (requested)
        wake();
}

void COTFMutex::applyPingConfiguration(LmrPingConfig& record)
{
    std::lock_guard lock(m_mutex);
    if (!uploadsTables(m_headType))
        return;
    // One snapshot of the states serves all decisions below, which keeps them consistent with each
    // other.
    const int32_t states[3] = {m_modifierTransfer.state, m_tableTransfer[0].state, m_tableTransfer[1].state};
    const bool tablesComplete = states[1] == TransferComplete && states[2] == TransferComplete;
    bool busy = false;
    for (int32_t s : states)
        busy = busy || s == TransferRequested || s == TransferSending;
    // The flag waits until no upload is requested or sending. Once set it holds over later pings,
    // until onStatusToggles sees the table toggle change.
    if ((states[0] == TransferComplete || tablesComplete) && !busy)
        m_tablesInUse = true;

    const uint16_t speed10 = record.u16(LmrPingConfig::SpeedOfSound);
    m_current.speedOfSound10 = speed10;
    m_current.speedOfSound = speed10 / 10.0;
    // The comparison is with the speed of the last armed set, so the flag is raised on each ping
    // until armTransfers takes the new speed.
    if (m_current.spacingMode != CLumoraModifierVars::NoSpacing && m_transfer.speedOfSound10 != speed10)
        m_current.speedOfSoundChanged = 1;

    // The requested values have to be read before the record is patched below; otherwise the held
    // values would come back as the request and no change would be noticed.
    CLumoraGainVars& p = m_pending;
    p.speedOfSound10 = speed10;
    p.speedOfSound = speed10 / 10.0;
    p.absorptionGain = record.u16(LmrPingConfig::AbsorbGain);
    p.spreadingGain = record.u16(LmrPingConfig::SpreadGain);
    p.rangeLines = record.u16(LmrPingConfig::EndRange);
    p.transmitLength = record.transmitLength();
    p.rangeCodeWord = record.u16(LmrPingConfig::RangeCodeWord);
    p.compressionWord = record.u16(LmrPingConfig::CompressionWord);
    if (p.absorptionGain != 0 || p.spreadingGain != 0 || p.transmitLength != 0) {
        if (p.sampleRate > 0.0) {
            // Half the speed of sound accounts for the two-way path. With 1000 lines, 1500 m/s and
            // 15000 Hz the ping covers 50 m, which gives range 1 and the gain word 0x4000.
            const uint16_t range = gainRangeFor(p.rangeLines * p.speedOfSound * 0.5 / p.sampleRate);
            if (range != p.gainRange()) {
                p.gainWord = static_cast<uint16_t>(range << CLumoraGainVars::GainRangeShift);
                p.changed = 1;
                // The mark limits depend on the gain range, so the gain word has to be stored
                // first.
                chooseTransmitMark(p);
            }
        }
    } else {
        // With absorption, spreading and transmit length all zero the gain is fixed, and the word
        // is taken as requested.
        p.gainWord = record.u16(LmrPingConfig::MainGainWord);
        if (m_active.gainWord != p.gainWord)
            p.changed = 1;
    }
    if (differsFrom(m_active, p))
        p.changed = 1;

    // The outgoing ping has to match the tables the sonar works with: the active record once both
    // uploads are complete and in use, the held one until then.
    const CLumoraGainVars& source = m_tablesInUse && tablesComplete ? m_active : m_heldRecord;
    // A zero in the source means no value is held, and the requested field stays as it is.
    if (source.speedOfSound10 != 0)
        record.setU16(LmrPingConfig::SpeedOfSound, source.speedOfSound10);
    if (source.absorptionGain != 0)
        record.setU16(LmrPingConfig::AbsorbGain, source.absorptionGain);
    if (source.spreadingGain != 0)
        record.setU16(LmrPingConfig::SpreadGain, source.spreadingGain);
    if (source.rangeLines != 0) {
        record.setU16(LmrPingConfig::EndRange, source.rangeLines);
        record.setU16(LmrPingConfig::MainGainWord, source.gainWord);
        // A mark of 0 would switch the transmit off: only a chosen mark is taken.
        if (record.u8(LmrPingConfig::TxMark) != 0 && source.transmitMark != 0)
            record.setU8(LmrPingConfig::TxMark, source.transmitMark);
        if (record.transmitLength() != 0) {
            const uint16_t word = record.u16(LmrPingConfig::TxLengthWord);
            // Only the low byte is replaced: word 0x1234 with a transmit length of 0x56 becomes
            // 0x1256.
            record.setU16(LmrPingConfig::TxLengthWord,
                          static_cast<uint16_t>((word & 0xFF00) | (source.transmitLength & 0x00FF)));
        }
        record.setU16(LmrPingConfig::RangeCodeWord, source.rangeCodeWord);
        record.setU16(LmrPingConfig::CompressionWord, source.compressionWord);
    }

    const CLumoraModifierVars& relevant =
        m_tablesInUse && m_modifierTransfer.state == TransferComplete ? m_transfer : m_held;
    uint16_t flags = record.u16(LmrPingConfig::BeamFormerFlags) | BeamFormerNoiseReductionBit;
    // The bit is cleared only when neither the current set nor the one in the sonar has spacing.
    if (m_current.spacingMode == CLumoraModifierVars::NoSpacing && relevant.spacingMode == CLumoraModifierVars::NoSpacing)
        flags = static_cast<uint16_t>(flags & ~BeamFormerNoiseReductionBit);
    record.setU16(LmrPingConfig::BeamFormerFlags, flags);

    // This comes last because the gain word written from the source above would wipe the bit.
    if (m_tablesInUse)
        record.setU16(LmrPingConfig::MainGainWord, record.u16(LmrPingConfig::MainGainWord) | TablesInUseGainBit);
}

void COTFMutex::onStatusToggles(bool tableLoad, bool modifierLoad)
{
    std::lock_guard lock(m_mutex);
    // The sonar reports a load by flipping a level, so the first status only gives the starting
    // levels and must not count as a load.
    if (!m_togglesSeen) {
        m_togglesSeen = true;
        m_lastTableToggle = tableLoad;
        m_lastModifierToggle = modifierLoad;
        return;
    }
    if (tableLoad != m_lastTableToggle) {
        m_lastTableToggle = tableLoad;
        if (m_tablesInUse) {
            if (m_transfer.spacingMode != CLumoraModifierVars::NoSpacing &&
                m_modifierTransfer.state == TransferComplete) {
                // The loaded set becomes the held one, and the idle state lets armTransfers start
                // the next upload.
                m_held = m_transfer;
                m_modifierTransfer.state = TransferIdle;
            }
            if (m_tableTransfer[0].state == TransferComplete && m_tableTransfer[1].state == TransferComplete) {
                m_heldRecord = m_active;
                m_tableTransfer[0].state = TransferIdle;
                m_tableTransfer[1].state = TransferIdle;
            }
            m_tablesInUse = false;
        }
    }
    if (modifierLoad != m_lastModifierToggle) {
        m_lastModifierToggle = modifierLoad;
        m_held = m_transfer;
        m_modifierTransfer.state = TransferIdle;
    }
}

void COTFMutex::onModifierAck(uint16_t block)
{
    {
        std::lock_guard lock(m_mutex);
        m_modifierTransfer.ackBlock = block;
        m_modifierTransfer.ackArrived = true;
    }
    wake();
}

void COTFMutex::onRangeTableAck(RangeTable table, uint8_t block)
{
    {
        std::lock_guard lock(m_mutex);
        Transfer& t = m_tableTransfer[static_cast<size_t>(table)];
        t.ackBlock = block;
        t.ackArrived = true;
    }
    wake();
}

void COTFMutex::rearmUploads(bool rangeTableModel)
{
    {
        std::lock_guard lock(m_mutex);
        m_current.changed.fill(1);
        if (rangeTableModel) {
            if (m_current.spacingMode != CLumoraModifierVars::NoSpacing)
                m_current.speedOfSoundChanged = 1;
            m_pending.changed = 1;
        }
    }
    wake();
}

} // namespace lmr
