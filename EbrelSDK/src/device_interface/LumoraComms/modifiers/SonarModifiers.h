#pragma once
// A sonar's modifier operations: the upload image for the geometry worker,
// the flash sets with their file, and the jobs that check the sets against
// the sonar's flash or program them into it. The jobs run one at a time on
// a worker of this object and report through progress records.
//
// Locks: the calculation lock guards the calculator and its sets; it is a
// component lock (nothing is sent, reported or asked of the sonar while it
// is held). The posting lock only serialises posting a job.

#include "firmware/FlashProgrammingPeer.h"
#include "geometry/LumoraModifierVars.h"
#include "modifiers/LumoraModifiers.h"
#include "modifiers/ModifierFile.h"
#include "transport/LockOrder.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lmr {

// What the operations need of their sonar.
class IModifierSource {
public:
    virtual ~IModifierSource() = default;
    virtual CLumoraModifierVars currentModifierSet() const = 0;
    virtual int currentModifierRow() const = 0;
    virtual ModifierHead modifierHead() const = 0;
};

struct ModifierJobTimings {
    uint32_t checkBlockMs = 5000;
    uint32_t acknowledgmentMs = 10000;
    uint32_t readBackMs = 5000;
};

namespace modifierprogress {
constexpr int32_t ProgrammingStarted = 0;
constexpr int32_t BlockVerified = 1;
constexpr int32_t AckErrorStatus = 2;
constexpr int32_t AllSetsProgrammed = 3;
constexpr int32_t SetNotAligned = 4;
constexpr int32_t ReadBackDiffers = 5;
constexpr int32_t NoAnswer = 6;
constexpr int32_t CalculatingBeforeProgramming = 7;
constexpr int32_t Aborted = 8;
constexpr int32_t SetBelowFlashBase = 9;
constexpr int32_t BlockFailed = 10;
constexpr int32_t CalculationFailedProgramming = 11;
constexpr int32_t CheckStarted = 40;
constexpr int32_t BlockMatches = 41;
constexpr int32_t CheckPassed = 42;
constexpr int32_t BlockDiffers = 43;
constexpr int32_t NoBlock = 44;
constexpr int32_t CalculatingBeforeCheck = 45;
constexpr int32_t CheckFailed = 47;
constexpr int32_t CalculationFailedCheck = 48;
} // namespace modifierprogress

class SonarModifiers {
public:
    static constexpr uint32_t BlockSize = 1024;
    static constexpr uint32_t LowestSetAddress = 0x800000;
    static constexpr uint32_t SetAlignment = 0x20000;
    static constexpr int CalculationFailed = 5;

    SonarModifiers(IFlashProgrammingPeer& device, IModifierSource& source, std::atomic<bool>& valid);
    ~SonarModifiers();
    SonarModifiers(const SonarModifiers&) = delete;
    SonarModifiers& operator=(const SonarModifiers&) = delete;

    // The geometry worker's upload image of a set's row.
    bool calculateUploadImage(const CLumoraModifierVars& set, int row, std::vector<uint8_t>& image);

    // 1 when the flash sets were calculated, else 0.
    int CalculateModifiers();
    int WriteModifiersToFile(const std::string& path);
    int ReadModifiersFromFile(const std::string& path);
    // False when a job is running already.
    bool CheckModifiers();
    bool ProgramModifiers();
    void AbortModifierProgramming() { m_abort = true; }
    bool programming() const { return m_programming; }
    void SetFiles(bool useFiles, const std::string& beamWeightsFile, const std::string& channelFactorFile);

    void setTimings(const ModifierJobTimings& timings) { m_timings = timings; }
    void setAttemptsPerBlock(uint8_t attempts) { m_attempts = attempts; }
    // Waits for the running job, if any.
    void join();
    ModifierSets sets() const;
    // Replaces the sets (a production tool may prepare them otherwise).
    void setSets(const ModifierSets& sets);

private:
    struct SetBlock {
        uint32_t address = 0;
        std::array<uint8_t, BlockSize> bytes{};
    };

    bool post(void (SonarModifiers::*job)());
    bool calculateFlashSets();
    // Leading sets that hold data.
    int setsWithData() const;
    size_t setLength(int set) const;
    // The block of a set from offset, padded with 0xFF.
    SetBlock block(int set, size_t offset) const;
    void checkJob();
    void programJob();
    int32_t programSets();
    // Differing bytes between the last flash block and the expected ones.
    uint32_t differingBytes(const std::array<uint8_t, BlockSize>& expected) const;
    void report(int32_t code, uint32_t attempt, uint32_t block, uint32_t set, uint32_t sets, uint32_t value);

    IFlashProgrammingPeer& m_device;
    IModifierSource& m_source;
    std::atomic<bool>& m_valid;

    mutable OrderedMutex m_calcMutex{LockLevel::Leaf};
    CLumoraModifiers m_calc;

    OrderedMutex m_postMutex{LockLevel::Leaf};
    std::thread m_job;
    std::atomic<bool> m_jobRunning{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_programming{false};
    std::atomic<uint8_t> m_attempts{1};
    ModifierJobTimings m_timings;
};

} // namespace lmr
