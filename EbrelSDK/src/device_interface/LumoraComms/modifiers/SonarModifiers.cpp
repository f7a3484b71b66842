#include "modifiers/SonarModifiers.h"

#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include <algorithm>
#include <cstring>

namespace lmr {

namespace mp = modifierprogress;

namespace {

constexpr uint8_t MainNode = 2;
constexpr uint32_t VerifyFlag = 1;
constexpr size_t AckStatusOffset = 12;
constexpr uint16_t AckErrorMask = 0x7FFF;

} // namespace

SonarModifiers::SonarModifiers(IFlashProgrammingPeer& device, IModifierSource& source, std::atomic<bool>& valid)
    : m_device(device), m_source(source), m_valid(valid)
{
}

SonarModifiers::~SonarModifiers()
{
    m_abort = true;
    join();
}

// The job is taken out under the post lock and joined after it is let go
// of: the job reports to the host, whose handler may post another.
void SonarModifiers::join()
{
    std::thread finishing;
    {
        std::lock_guard<OrderedMutex> lock(m_postMutex);
        finishing = std::move(m_job);
    }
    if (!finishing.joinable())
        return;
    if constexpr (lockorder::Checked)
        lockorder::checkJoin("joining the modifier job under");
    finishing.join();
}

void SonarModifiers::SetFiles(bool useFiles, const std::string& beamWeightsFile, const std::string& channelFactorFile)
{
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    m_calc.SetFiles(useFiles, beamWeightsFile, channelFactorFile);
}

bool SonarModifiers::calculateUploadImage(const CLumoraModifierVars& set, int row, std::vector<uint8_t>& image)
{
    const ModifierHead head = m_source.modifierHead();
    CLumoraModifierVars working = set;
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    m_calc.setHead(head);
    if (!m_calc.Calculate(working, row))
        return false;
    image = m_calc.uploadImage();
    return true;
}

bool SonarModifiers::calculateFlashSets()
{
    const ModifierHead head = m_source.modifierHead();
    CLumoraModifierVars set = m_source.currentModifierSet();
    const int row = m_source.currentModifierRow();
    bool done = false;
    {
        std::lock_guard<OrderedMutex> lock(m_calcMutex);
        m_calc.setHead(head);
        done = m_calc.CalculateFlashSets(set, row);
    }
    m_valid = done;
    return done;
}

int SonarModifiers::CalculateModifiers() { return calculateFlashSets() ? 1 : 0; }

int SonarModifiers::WriteModifiersToFile(const std::string& path)
{
    if (!m_valid && !calculateFlashSets())
        return CalculationFailed;
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    return writeModifierFile(path, m_calc.flashSets());
}

int SonarModifiers::ReadModifiersFromFile(const std::string& path)
{
    m_valid = true;
    int result = 0;
    {
        std::lock_guard<OrderedMutex> lock(m_calcMutex);
        result = readModifierFile(path, m_calc.flashSets());
    }
    if (result != modifierfile::Written)
        m_valid = false;
    return result;
}

ModifierSets SonarModifiers::sets() const
{
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    return m_calc.flashSets();
}

void SonarModifiers::setSets(const ModifierSets& sets)
{
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    m_calc.flashSets() = sets;
}

int SonarModifiers::setsWithData() const
{
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    int n = 0;
    for (const ModifierSet& s : m_calc.flashSets()) {
        if (s.data.empty())
            break;
        ++n;
    }
    return n;
}

size_t SonarModifiers::setLength(int set) const
{
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    return m_calc.flashSets()[static_cast<size_t>(set)].data.size();
}

SonarModifiers::SetBlock SonarModifiers::block(int set, size_t offset) const
{
    SetBlock b;
    b.bytes.fill(0xFF);
    std::lock_guard<OrderedMutex> lock(m_calcMutex);
    const ModifierSet& s = m_calc.flashSets()[static_cast<size_t>(set)];
    b.address = s.address + static_cast<uint32_t>(offset);
    if (offset < s.data.size()) {
        const size_t n = std::min<size_t>(BlockSize, s.data.size() - offset);
        std::memcpy(b.bytes.data(), s.data.data() + offset, n);
    }
    return b;
}

bool SonarModifiers::post(void (SonarModifiers::*job)())
{
    std::unique_lock<OrderedMutex> lock(m_postMutex);
    if (m_jobRunning)
        return false;
    // The last job is past its last report: joined with the lock let go of.
    if (m_job.joinable()) {
        std::thread finished = std::move(m_job);
        lock.unlock();
        finished.join();
        lock.lock();
        if (m_jobRunning || m_job.joinable())
            return false;   // another post started a job meanwhile
    }
    m_jobRunning = true;
    m_job = std::thread([this, job] {
        (this->*job)();
        m_jobRunning = false;
    });
    return true;
}

bool SonarModifiers::CheckModifiers() { return post(&SonarModifiers::checkJob); }

bool SonarModifiers::ProgramModifiers()
{
    m_abort = false;
    return post(&SonarModifiers::programJob);
}

uint32_t SonarModifiers::differingBytes(const std::array<uint8_t, BlockSize>& expected) const
{
    const auto back = m_device.lastFlashBlock();
    uint32_t n = 0;
    for (size_t i = 0; i < BlockSize; ++i)
        n += back[wire::FlashDataOffset + i] != expected[i] ? 1 : 0;
    return n;
}

void SonarModifiers::checkJob()
{
    if (!m_valid) {
        report(mp::CalculatingBeforeCheck, 0, 0, 0, 0, 0);
        if (!calculateFlashSets()) {
            report(mp::CalculationFailedCheck, 0, 0, 0, 0, 0);
            return;
        }
    }
    report(mp::CheckStarted, 0, 0, 0, 0, 0);
    const int sets = setsWithData();
    uint32_t verified = 0;
    bool passed = false;
    for (int s = 0; s < sets; ++s) {
        const size_t length = setLength(s);
        const size_t offset = length == 0 ? 0 : (length - 1) / BlockSize * BlockSize;
        const SetBlock expected = block(s, offset);
        m_device.flashBlockEvent().wait(0);
        passed = false;
        for (uint32_t a = 0; a <= m_attempts && !passed; ++a) {
            std::array<uint8_t, 12> request{};
            request[wire::TypeOffset] = wire::type::ReadFlash;
            request[wire::SourceOffset] = wire::HostSource;
            writeU32(request.data(), 8, expected.address);
            m_device.send(request.data(), static_cast<uint32_t>(request.size()), MainNode);
            if (!m_device.flashBlockEvent().wait(m_timings.checkBlockMs)) {
                report(mp::NoBlock, a, verified, s, sets, 0);
                continue;
            }
            const uint32_t differing = differingBytes(expected.bytes);
            if (differing == 0) {
                ++verified;
                passed = true;
                report(mp::BlockMatches, a, verified, s, sets, 0);
            } else {
                report(mp::BlockDiffers, a, verified, s, sets, differing);
            }
        }
        if (!passed)
            break;
    }
    report(passed ? mp::CheckPassed : mp::CheckFailed, 0, verified, 0, sets, 0);
}

void SonarModifiers::programJob()
{
    m_programming = true;
    const int32_t final = programSets();
    report(final, 0, 0, 0, 0, 0);
    m_programming = false;
}

int32_t SonarModifiers::programSets()
{
    if (!m_valid) {
        report(mp::CalculatingBeforeProgramming, 0, 0, 0, 0, 0);
        if (!calculateFlashSets())
            return mp::CalculationFailedProgramming;
    }
    report(mp::ProgrammingStarted, 0, 0, 0, 0, 0);
    const int sets = setsWithData();
    for (int s = 0; s < sets; ++s) {
        const uint32_t address = block(s, 0).address;
        if (address < LowestSetAddress)
            return mp::SetBelowFlashBase;
        if (address % SetAlignment != 0)
            return mp::SetNotAligned;
        m_device.acknowledgmentEvent().wait(0);
        m_device.flashBlockEvent().wait(0);
        const size_t blocks = (setLength(s) + BlockSize - 1) / BlockSize;
        for (size_t b = 0; b < blocks; ++b) {
            if (m_abort)
                return mp::Aborted;
            const SetBlock data = block(s, b * BlockSize);
            std::array<uint8_t, 1040> message{};
            message[wire::TypeOffset] = wire::type::WriteFlash;
            message[wire::SourceOffset] = wire::HostSource;
            writeU32(message.data(), 8, data.address);
            writeU32(message.data(), 12, VerifyFlag);
            std::memcpy(message.data() + wire::FlashDataOffset, data.bytes.data(), BlockSize);
            bool verifiedBlock = false;
            for (uint32_t a = 0; a <= m_attempts && !verifiedBlock; ++a) {
                m_device.send(message.data(), static_cast<uint32_t>(message.size()), MainNode);
                if (!m_device.acknowledgmentEvent().wait(m_timings.acknowledgmentMs)) {
                    report(mp::NoAnswer, a, static_cast<uint32_t>(b), s, sets, 0);
                    continue;
                }
                const uint16_t status = readU16(m_device.lastAcknowledgment().data(), AckStatusOffset);
                if (status & AckErrorMask)
                    report(mp::AckErrorStatus, a, static_cast<uint32_t>(b), s, sets, status);
                if (!m_device.flashBlockEvent().wait(m_timings.readBackMs)) {
                    report(mp::NoAnswer, a, static_cast<uint32_t>(b), s, sets, 0);
                    continue;
                }
                const uint32_t differing = differingBytes(data.bytes);
                if (differing == 0) {
                    verifiedBlock = true;
                    report(mp::BlockVerified, a, static_cast<uint32_t>(b), s, sets, 0);
                } else {
                    report(mp::ReadBackDiffers, a, static_cast<uint32_t>(b), s, sets, differing);
                }
            }
            if (!verifiedBlock)
                return mp::BlockFailed;
        }
    }
    return mp::AllSetsProgrammed;
}

void SonarModifiers::report(int32_t code, uint32_t attempt, uint32_t block, uint32_t set, uint32_t sets,
                            uint32_t value)
{
    m_device.reportProgress(code, attempt, block, set, sets, value);
}

} // namespace lmr
