#pragma once
// The latest status of one imaging sonar as a log-set status record, kept
// up to date from the sonar library's status and flag records and from
// every ping tail, and the model and firmware questions asked of it.
//
// The receive thread writes the record while the worker and the console
// thread read it, so every access goes through one mutex; no call leaves
// this object while it is held.

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cstdint>
#include <mutex>

namespace console {

class LumoraStatus {
public:
    // Bytes of the library's records that are read.
    static constexpr std::size_t kStatusRecordBytes = 110;
    static constexpr std::size_t kFlagRecordBytes = 10;
    static constexpr std::size_t kTailRecordBytes = 36;

    LumoraStatus();
    virtual ~LumoraStatus() = default;

    // A status record (handler type 3); `length` as the handler gave it.
    VQF::LumoraStatusRecord update(const uint8_t* record, int32_t length = -1);
    // A flag record (handler type 17).
    void updateFlags(const uint8_t* record, int32_t length = -1);
    // A ping tail's statistics and the lost-line average in percent.
    void recordTail(const uint8_t* tail, double lostLineAverage);
    VQF::LumoraStatusRecord setTypeWord(uint16_t word);
    void reset();
    void clearAddress();

    VQF::LumoraStatusRecord record() const;
    uint8_t sonarType() const;
    uint16_t statusWord() const;
    bool hasFirmwareVersions() const;
    bool isNewerGeneration() const;
    bool isLargeArray() const;
    bool isCompactSonar() const;
    bool firmwareAtLeast(uint8_t major, uint8_t minor) const;
    bool firmware1AtLeast(uint8_t major, uint8_t minor) const;

    static bool isNewerGenerationType(uint8_t type);
    static bool isLargeArrayType(uint8_t type);
    static bool isCompactType(uint8_t type);

private:
    void applyCommonFields(const uint8_t* record, uint8_t type);
    void applyNodeReadings(const uint8_t* record, uint8_t kind);

    mutable std::mutex m_mutex;
    VQF::LumoraStatusRecord m_record;
};

} // namespace console
