#pragma once
// The sonar's beam geometry and its upload worker: the beam angles of the
// four frequency rows, and, for heads that take uploaded receive tables, the
// beam-former modifier image and the two range gain tables kept in step with
// the ping configuration, one acknowledged block at a time.
//
// One lock (the geometry lock) guards everything here but the worker-owned
// upload data. Every operation holds it for its whole run, except the
// transfer steps, which take it only to read and write the transfer fields:
// tables and images are computed, and blocks sent, with it released. The
// wake event is a leaf lock. Nothing is called out (owner, host) under the
// geometry lock.

#include "device/CountingEvent.h"
#include "geometry/GeometryWorkerHost.h"
#include "geometry/LumoraGainVars.h"
#include "geometry/LumoraModifierVars.h"
#include "geometry/TransferBlocks.h"
#include "sonar/ILmrDevice.h"
#include "transport/LockOrder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lmr {

class LmrPingConfig;

struct GeometryTimings {
    uint32_t wakeWaitMs = 1000;
};

enum TransferState : int32_t {
    TransferIdle = 0,
    TransferRequested = 1,
    TransferSending = 2,
    TransferComplete = 3,
};

struct TransferStates {
    int32_t modifier = TransferIdle;
    int32_t tableA = TransferIdle;
    int32_t tableB = TransferIdle;
    bool tablesInUse = false;
    bool operator==(const TransferStates& o) const
    {
        return modifier == o.modifier && tableA == o.tableA && tableB == o.tableB && tablesInUse == o.tablesInUse;
    }
};

struct AcknowledgementSlots {
    uint16_t modifierBlock = 0;
    bool modifierArrived = false;
    uint8_t tableBlock[2] = {0, 0};
    bool tableArrived[2] = {false, false};
};

// Values read back from the range-gain record the sonar holds, or from the
// pending one while the sonar holds none.
struct RangeGainReadback {
    uint16_t rangeLines = 0;
    uint16_t speedOfSound10 = 0;
    uint16_t absorptionGain = 0;
    uint16_t spreadingGain = 0;
    uint16_t rangeCodeWord = 0;
    uint16_t compressionWord = 0;
    int16_t sourceLevel = 0;
};

class COTFMutex : public LmrDevSend {
public:
    static constexpr int32_t MaxResends = 200;
    static constexpr int MaxBeams = 8192;

    explicit COTFMutex(ILmrDevice* owner, GeometryTimings timings = {});
    virtual ~COTFMutex();
    COTFMutex(const COTFMutex&) = delete;
    COTFMutex& operator=(const COTFMutex&) = delete;

    // ---- beam angles (rows 0..3; other rows are ignored) ----
    void setAperture(int32_t headType, double sampleRate, int beamCount, double apertureDegrees, int row);
    void setBeamSpacing(int32_t headType, int16_t mode, double startAngle, double endAngle, int row);
    void setBeamCount(int beamCount, int row);
    // From the held set when it has the row, else the current set.
    bool getBeamInfo(int row, int16_t& mode, double& startAngle, double& endAngle) const;
    // Writes at most capacity angles (as floats) into buffer when one is
    // given; returns the row's beam count either way.
    int getBeamAngles(float* buffer, size_t capacity, int row, bool useCurrent) const;
    std::vector<double> getBeamTable(int row, bool useCurrent) const;
    CLumoraModifierVars currentSet() const;
    void setRowChanged(int row, bool changed);
    bool isRowChanged(int row) const;
    int32_t headType() const;

    // ---- the worker ----
    void wake() { m_wake.signal(); }
    // Asks a running worker to end; kept until clearStop().
    void stop();
    // Called before a new worker starts, so that a stop given after it is kept.
    void clearStop() { m_stopRequest = false; }
    bool stopRequested() const { return m_stopRequest; }
    bool workerRunning() const { return m_workerRunning; }
    // Runs until stop(), or until a current model has no device id yet.
    void runWorkerCycle(IGeometryWorkerHost& host);

    // ---- ping configuration, status and acknowledgements ----
    void armTransfers(int row);
    void applyPingConfiguration(LmrPingConfig& record);
    void onStatusToggles(bool tableLoad, bool modifierLoad);
    void onModifierAck(uint16_t block);
    void onRangeTableAck(RangeTable table, uint8_t block);
    // After a sonar restart: every row, and for range-table models the set
    // and the pending record, are marked for upload; the worker is woken.
    void rearmUploads(bool rangeTableModel);

    // ---- transfer steps; true when a block was sent. They run on one
    // thread at a time (the worker's). ----
    bool stepModifierTransfer(IModifierImageCalculator& calculator);
    bool stepRangeTableA(double metresPerSample) { return stepRangeTable(RangeTable::A, metresPerSample); }
    bool stepRangeTableB(double metresPerSample) { return stepRangeTable(RangeTable::B, metresPerSample); }

    // ---- range-gain records ----
    // True when the level changed (the worker is then woken).
    bool setTransmitSourceLevel(int16_t level);
    void setDigitisationGates(uint16_t start, uint16_t end);
    RangeGainReadback rangeGainReadback() const;

    // ---- inspection ----
    TransferStates transferStates() const;
    AcknowledgementSlots acknowledgements() const;
    CLumoraGainVars pendingRecord() const;
    CLumoraGainVars activeRecord() const;
    CLumoraGainVars heldRecord() const;
    CLumoraModifierVars transferSet() const;
    CLumoraModifierVars heldSet() const;
    // Puts the transfers in given states, so that tests reach the state
    // tables without running whole uploads.
    void setTransferStatesForTest(const TransferStates& states);

private:
    struct Transfer {
        uint16_t block = 0;
        int32_t retries = 0;
        uint16_t ackBlock = 0;
        bool ackArrived = false;
        uint16_t blockCount = 0;
        int32_t state = TransferIdle;
    };
    struct StepDecision {
        int32_t result = TransferIdle;
        bool build = false;
        bool send = false;
        bool dropped = false;   // the acknowledgements ran out of retries
        uint16_t block = 0;
    };

    static bool uploadsTables(int32_t headType);
    StepDecision decideStep(Transfer& transfer, uint16_t ackMask);
    static void finishStep(Transfer& transfer, int32_t result);
    StepDecision startTransfer(Transfer& transfer, uint16_t blockCount);
    bool stepRangeTable(RangeTable which, double metresPerSample);
    void sendModifierBlock(uint16_t block, uint16_t blockCount);
    void sendRangeTableBlock(RangeTable which, uint8_t block);
    void send(const uint8_t* message, size_t length);
    const CLumoraModifierVars& selectSet(int row, bool useCurrent) const;

    const GeometryTimings m_timings;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_workerRunning{false};
    mutable OrderedMutex m_mutex{LockLevel::Component};   // the geometry lock
    CountingEvent m_wake;

    // Guarded by m_mutex.
    int32_t m_headType = 0;
    bool m_togglesSeen = false;
    bool m_lastTableToggle = false;
    bool m_lastModifierToggle = false;
    bool m_tablesInUse = false;
    CLumoraModifierVars m_current;
    CLumoraModifierVars m_transfer;
    CLumoraModifierVars m_held;
    Transfer m_modifierTransfer;
    CLumoraGainVars m_pending;
    CLumoraGainVars m_active;
    CLumoraGainVars m_heldRecord;
    Transfer m_tableTransfer[2];

    // Worker-owned: only the transfer steps touch them.
    std::vector<uint8_t> m_modifierImage;
    PackedRangeTable m_tableWords[2]{};
};

} // namespace lmr
