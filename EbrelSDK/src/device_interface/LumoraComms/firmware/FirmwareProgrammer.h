#pragma once
// Programs a firmware image into a region of a device's configuration
// flash: selects the region, loads the image and writes it on a thread of
// its own in acknowledged 1024-byte blocks, read back on Ethernet links.
// Everything it has to say goes out as progress records (codes below).
//
// Lock: one programming lock serialises ProgramFPGA calls (no report or
// send is made under it); the thread runs without it and reads the image
// only while the in-progress flag keeps every load out.

#include "firmware/FirmwareSettings.h"
#include "firmware/FlashProgrammingPeer.h"
#include "platform/LmrClock.h"
#include "transport/LockOrder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lmr {

namespace progress {
constexpr int32_t ProgrammingStarted = 20;
constexpr int32_t BlockConfirmed = 21;
constexpr int32_t AckErrorBits = 22;
constexpr int32_t AllBlocksWritten = 23;
constexpr int32_t StartNotAligned = 24;
constexpr int32_t ReadBackDiffers = 25;
constexpr int32_t NoAnswer = 26;
constexpr int32_t Aborted = 27;
constexpr int32_t CannotOpenImage = 29;
constexpr int32_t NoRegion = 30;
constexpr int32_t Failed = 31;
constexpr int32_t ImageLoaded = 32;
constexpr int32_t NoSyncSequence = 33;
constexpr int32_t WaitingForDevice = 34;
constexpr int32_t MarkerNotConfirmed = 35;
} // namespace progress

// The waits of a run; tests shorten them.
struct ProgrammingTimings {
    uint32_t acknowledgmentMs = 2000;
    uint32_t readBackMs = 1000;
    uint32_t readyPollMs = 1000;
    int readyPolls = 29;
    uint32_t markerSettleMs = 500;
    uint32_t markerAnswerMs = 2000;
    int64_t diagnosticIntervalMs = 1000;
};

// The image of one load with where it goes.
struct CLumoraFlashBlock {
    uint32_t destination = 0;
    uint32_t flashAddress = 0x800000;
    uint32_t length = 0;
    std::vector<uint8_t> data;
};

class FirmwareProgrammer {
public:
    static constexpr uint32_t BlockSize = 1024;
    static constexpr uint32_t WriteMessageLength = 1040;
    static constexpr uint32_t StartAlignment = 0x20000;

    FirmwareProgrammer(IFlashProgrammingPeer& peer, std::shared_ptr<LmrClock> clock,
                       FirmwareSettings settings = FirmwareSettings::fromEnvironment());
    // Aborts a run and waits for its thread.
    ~FirmwareProgrammer();
    FirmwareProgrammer(const FirmwareProgrammer&) = delete;
    FirmwareProgrammer& operator=(const FirmwareProgrammer&) = delete;

    void ProgramFPGA(const std::string& path, const std::string& blockName, uint32_t destination);
    bool programming() const { return m_inProgress; }
    void setTimings(const ProgrammingTimings& timings);
    // Waits for the current run's thread to end (after its last report).
    void join();
    // A copy of the last loaded image.
    CLumoraFlashBlock flashBlock() const;

private:
    void run();
    bool waitUntilReady();
    bool writeBlocks();
    bool writeBlock(uint32_t index, const uint8_t* bytes, uint32_t length, bool last, bool readBack);
    bool writeMarkerTwice(uint32_t value);
    bool writeMarker(uint32_t value);
    // A pause that the destructor cuts short; false when it did.
    bool pause(uint32_t milliseconds);
    bool stopping();
    void report(int32_t code, uint32_t v1 = 0, uint32_t v2 = 0, uint32_t v4 = 0, uint32_t v5 = 0);
    void joinThread();

    IFlashProgrammingPeer& m_peer;
    std::shared_ptr<LmrClock> m_clock;
    const FirmwareSettings m_settings;

    mutable OrderedMutex m_programmingMutex{LockLevel::Leaf};
    ProgrammingTimings m_timings;
    CLumoraFlashBlock m_flash;
    bool m_writeMarker = false;
    std::atomic<uint8_t> m_attemptsPerBlock{1};   // tries per block beyond the first
    std::atomic<bool> m_inProgress{false};
    int64_t m_lastDiagnosticNs = 0;
    std::thread m_thread;

    OrderedMutex m_stopMutex{LockLevel::Signal};
    OrderedConditionVariable m_stopCondition;
    bool m_stop = false;
};

} // namespace lmr
