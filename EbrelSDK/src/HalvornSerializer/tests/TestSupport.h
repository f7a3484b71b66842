#pragma once
// Scratch folders, a hand-driven writer clock, sample records and file helpers.

#include "WriterClock.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vqftest {

// A fresh folder below $TMPDIR (or /tmp), removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Time stands still until the test moves it; the local calendar is UTC.
class ManualClock : public VQF::WriterClock {
public:
    explicit ManualClock(int64_t unixSeconds) : m_ticks(unixSeconds * VQF::kTicksPerSecond) {}
    int64_t nowTicks() const override { return m_ticks.load(); }
    std::tm localCalendar(int64_t seconds) const override;
    void advanceMs(int64_t ms) { m_ticks += ms * 10000; }

private:
    std::atomic<int64_t> m_ticks;
};

std::vector<uint8_t> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Data files below folder, sorted by path.
std::vector<std::string> dataFilesBelow(const std::string& folder);

// Sample records whose content follows from `seed`.
VQF::GLogTargetImage sampleImage(uint32_t seed, uint16_t compression = 1, uint32_t beams = 4, uint32_t lines = 3);
VQF::GLogV4ReplyMessage sampleV4(uint32_t seed, uint16_t payloadBytes = 12);
VQF::GLogCompressRecord sampleVideo(uint32_t seed);
VQF::LumoraSonarStatusMessage sampleStatus(uint32_t seed);

// Data-file bytes of one record, saved from a copy.
std::vector<uint8_t> storedBytes(const VQF::GLogTargetImage& r);
std::vector<uint8_t> storedBytes(const VQF::GLogV4ReplyMessage& r);
std::vector<uint8_t> storedBytes(const VQF::GLogCompressRecord& r);
std::vector<uint8_t> storedBytes(const VQF::LumoraSonarStatusMessage& r);

// The record a VqfRecord points at, in its data-file form (header type decides).
std::vector<uint8_t> storedBytesOf(const VQF::VqfRecord& record);

} // namespace vqftest
