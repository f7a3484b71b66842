/*
 * Turns raw sonar records into one status record, with measured words converted, as a rule, to a
 * percentage of the limit word that comes with them. update sorts a record by its kind byte into
 * common fields or node readings, while updateFlags and recordTail add state bits and packet
 * statistics. Node readings depend on what arrived earlier, because they consult the stored type
 * word and state bits. The model and firmware questions read the same record, so their answers
 * change as records come in.
 */
#include "devices/lumora/LumoraStatus.h"

#include "devices/lumora/RecordBytes.h"

#include "LumoraComms/ModelGroups.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace console {

namespace models = lmr::models;

using lumora::readNetworkU32;
using lumora::readU16;
using lumora::readU32;
using lumora::readU64;

namespace {

// Flipping the sign bit and then subtracting it extends the sign without a branch: with 10 bits,
// 0x3FF becomes 0x1FF, and 511 - 512 gives -1. Bits above the field are masked off first, so a
// flag in the upper bits does not disturb the value.
int32_t signExtend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    value &= (1u << bits) - 1;
    return static_cast<int32_t>(value ^ sign) - static_cast<int32_t>(sign);
}

// The conversions of the sonar's raw reading words.
double q(uint16_t w) { return (w & 0x8000) ? signExtend(w, 10) * 0.25 : 0.0; }
// Signed sixteenths in the low 12 bits: 0x190 is 400 and reads 25.0.
double s(uint16_t w) { return signExtend(w, 12) * 0.0625; }
// The last term shifts an absolute temperature to degrees Celsius; a word of 606 gives about 25.1.
double k(uint16_t w) { return w * 503.975 / 1024.0 - 273.15; }
double p(uint16_t w) { return w / 65536.0 / 0.00198421639 - 273.15; }
double r(uint16_t w)
{
    // Zero gets the limit of the formula directly. Words 1 to 15 also shift down to 0, but there
    // the floating-point division yields infinity and the result is the same -273.15.
    if (w == 0)
        return -273.15;
    // A word of 10720 shifts to 670, the bracket becomes about 10004 and the result about 25
    // degrees. The shifted word is at most 4095, which keeps the bracket positive and the
    // logarithm defined.
    const double ratio = (7372800.0 / static_cast<double>(w >> 4) - 1000.0) /
                         (std::exp(-13.375817541505954) * 10000.0);
    return 3988.0 / std::log(ratio) - 273.15;
}
// The product of the two bytes is at most 65025, so the cast to 16 bits loses nothing.
double h(uint16_t w) { return static_cast<uint16_t>((w >> 8) * (w & 0xFF)); }
double c(uint8_t x) { return 1.94e-5 * x * x * x - 0.0066 * x * x + 1.113 * x - 23.352; }

// The record's readings are packed and unaligned: edited in a local copy
// that is written back when it goes out of scope.
class Readings {
public:
    explicit Readings(VQF::LumoraStatusRecord& record) : m_record(record)
    {
        std::memcpy(m_values, bytes(), sizeof m_values);
    }
    // Writes back just the readings' bytes, so other fields set directly in the record during this
    // object's life survive. New readings are not visible in the record before this runs.
    ~Readings() { std::memcpy(bytes(), m_values, sizeof m_values); }
    double& operator[](std::size_t index) { return m_values[index]; }

private:
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(&m_record) + offsetof(VQF::LumoraStatusRecord, readings); }
    VQF::LumoraStatusRecord& m_record;
    double m_values[15];
};

double ratio(double reading, double limit) { return reading / limit * 100.0; }

// Converts a reading and its limit with the same function before dividing: with s, 0x190 against
// 0x320 is 25 of 50 and gives 50.0. Both offsets are in bytes from the record's start.
template <typename F>
double pair(const uint8_t* record, std::size_t reading, std::size_t limit, F f)
{
    return ratio(f(readU16(record, reading)), f(readU16(record, limit)));
}

} // namespace

LumoraStatus::LumoraStatus() { m_record.reset(); }

bool LumoraStatus::isNewerGenerationType(uint8_t type)
{
    switch (type) {
    case models::R165: case models::R260: case models::R160: case models::R130: case models::R270: case models::R210:
        return true;
    default:
        return false;
    }
}

bool LumoraStatus::isLargeArrayType(uint8_t type) { return type == models::R260 || type == models::R270 || type == models::R210; }

// No type here is also a newer-generation type, so the order in which update tests the two groups
// does not matter.
bool LumoraStatus::isCompactType(uint8_t type) { return type == models::R140 || type == models::R150 || type == models::Zephal || type == models::ZephalR200;
}

// A null or short record changes nothing and returns the status as it stood. Kinds 0 and 2 carry
// the common fields; any other kind is taken as a node record.
VQF::LumoraStatusRecord LumoraStatus::update(const uint8_t* record, int32_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!record || !lumora::recordHolds(length, kStatusRecordBytes))
        return m_record;
    const uint8_t kind = record[7];
    if (kind == 0 || kind == 2) {
        // The record names its own sonar type; the groups follow it.
        const uint8_t type = static_cast<uint8_t>(readU16(record, 24) >> 8);
        // Lives to the end of this block, so the readings are back in m_record before the copy is
        // returned.
        Readings value(m_record);
        if (kind == 0) {
            value[0] = pair(record, 36, 76, q);
            value[1] = pair(record, 38, 78, q);
            value[2] = pair(record, 40, 80, q);
            value[3] = pair(record, 42, 82, q);
            value[4] = pair(record, 46, 86, q);
            value[5] = pair(record, 32, 74, k);
            value[6] = pair(record, 62, 88, q);
        } else if (isNewerGenerationType(type)) {
            // These five indexes and the ten that applyNodeReadings writes do not overlap, so for
            // these sonars the two kinds of record together fill the 15 readings.
            value[5] = pair(record, 32, 74, k);
            value[0] = pair(record, 36, 76, s);
            value[1] = pair(record, 38, 78, s);
            value[6] = pair(record, 40, 80, s);
            value[4] = pair(record, 44, 84, s);
        } else if (isCompactType(type)) {
            const auto half = [](uint16_t w) { return w * 0.5 - 273.0; };
            const auto scaled = [](uint16_t w) { return w / 256.0; };
            value[5] = pair(record, 32, 74, p);
            value[0] = pair(record, 36, 76, half);
            value[4] = pair(record, 38, 78, scaled);
            value[7] = pair(record, 40, 80, scaled);
            value[6] = pair(record, 42, 82, r);
            // The last two are stored as raw words, not as a percentage of a limit.
            value[13] = readU16(record, 64);
            value[14] = readU16(record, 66);
        }
        applyCommonFields(record, type);
    } else {
        applyNodeReadings(record, kind);
    }
    return m_record;
}

// Runs with the mutex already held by update and must not lock it again.
void LumoraStatus::applyCommonFields(const uint8_t* record, uint8_t type)
{
    VQF::LumoraStatusRecord& rec = m_record;
    rec.sonarId = readU16(record, 2);
    rec.firmwareVersion0 = readU16(record, 8);
    rec.typeWord = readU16(record, 24);
    rec.packetWords[7] = readNetworkU32(record, 16);
    rec.packetWords[8] = readNetworkU32(record, 20);
    rec.packetWords[9] = readNetworkU32(record, 58);
    rec.statusWords[0] = readU16(record, 100);
    rec.statusWords[1] = readU16(record, 102);
    rec.statusWords[2] = readU16(record, 104);
    rec.bootState = readU32(record, 68);
    // Integer division drops the remainder: 2500000 is stored as 2.
    rec.sonarClock = readU64(record, 48) / 1000000u;
    rec.alarmFlags = readU16(record, 72);
    const uint16_t flags = readU16(record, 94);
    rec.statusFlags = flags;
    // Counts status records between ping tails; recordTail replaces the count with the tail's own
    // value.
    rec.packetWords[0] = rec.packetWords[0] + 1;
    rec.statusWord = readU16(record, 34);
    rec.flag = (flags & 0x2000) != 0;
    // Bit 0 selects measured speeds: two words of 0x6432 give 5000 each, and 10000 * 67500 /
    // 1000000 is 675. Otherwise bits 8 and 9 choose a nominal speed, so flags of 0x0200 mean 1000.
    if (flags & 1) {
        rec.linkSpeed2 = (h(readU16(record, 96)) + h(readU16(record, 98))) * 67500.0 / 1000000.0;
        rec.linkSpeed1 = (h(readU16(record, 106)) + h(readU16(record, 108))) * 67500.0 / 1000000.0;
    } else {
        static constexpr double kNominal[4] = {10.0, 100.0, 1000.0, 0.0};
        rec.linkSpeed1 = rec.linkSpeed2 = kNominal[(flags >> 8) & 3];
    }
    // Has to come last, since it replaces the speed just computed. It reads the same four bytes,
    // 106 to 109, as one number, and they are the last of the 110 a status record must hold.
    if (isCompactType(type))
        rec.linkSpeed1 = readU32(record, 106);
}

// Called by update with the mutex held. The sonar type comes from the stored type word, so a
// status record or setTypeWord has to supply it first.
void LumoraStatus::applyNodeReadings(const uint8_t* record, uint8_t kind)
{
    VQF::LumoraStatusRecord& rec = m_record;
    if (kind == 4)
        rec.bootState2 = readU32(record, 68);
    Readings value(rec);
    value[2] = pair(record, 36, 76, s);
    value[7] = pair(record, 38, 78, s);
    value[8] = pair(record, 40, 80, s);
    value[9] = pair(record, 42, 82, s);
    value[10] = pair(record, 44, 84, s);
    value[11] = pair(record, 46, 86, s);
    value[12] = pair(record, 62, 88, s);
    value[13] = pair(record, 64, 90, s);
    value[14] = pair(record, 66, 92, s);
    value[3] = 0.0;
    // Given only for large arrays whose two state bits, kept by updateFlags, are both 0; otherwise
    // the reading stays at the 0.0 set above.
    if (isLargeArrayType(static_cast<uint8_t>(rec.typeWord >> 8)) && rec.statusBits == 0)
        value[3] = ratio(c(record[46]), c(record[86]));
    rec.firmwareVersion1 = readU16(record, 8);
}

void LumoraStatus::updateFlags(const uint8_t* record, int32_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!record || !lumora::recordHolds(length, kFlagRecordBytes))
        return;
    if (!isNewerGenerationType(static_cast<uint8_t>(m_record.typeWord >> 8)) || record[7] != 4)
        return;
    // Stores bits 9 and 10 inverted: 0x0200 gives 2, and 0x0600, with both set, gives 0, the value
    // that enables reading 3.
    m_record.statusBits = static_cast<uint8_t>(~(readU16(record, 8) >> 9) & 3);
}

// The tail must hold kTailRecordBytes bytes, as no length is passed. Words 2, 3 and 5 are running
// totals, while 0, 1 and 6 are replaced by each tail.
void LumoraStatus::recordTail(const uint8_t* tail, double lostLineAverage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    VQF::LumoraStatusRecord& rec = m_record;
    rec.packetWords[0] = readU32(tail, 20);
    rec.packetWords[1] = readU32(tail, 24);
    rec.packetWords[3] = rec.packetWords[3] + readU16(tail, 12);
    // Includes the count at offset 12 that word 3 also takes: counts of 2, 3 and 1 add 2 to word 3
    // and 6 here.
    rec.packetWords[2] = rec.packetWords[2] + readU16(tail, 14) + readU16(tail, 16) + readU16(tail, 12);
    rec.packetWords[5] = rec.packetWords[5] + readU32(tail, 28);
    rec.packetWords[6] = readU32(tail, 32);
    rec.lostLinePercent = static_cast<uint16_t>(static_cast<int64_t>(lostLineAverage));
}

VQF::LumoraStatusRecord LumoraStatus::setTypeWord(uint16_t word)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_record.typeWord = word;
    return m_record;
}

void LumoraStatus::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_record.reset();
}

// The address stays zero until the next record of kind 0 or 2 writes it again.
void LumoraStatus::clearAddress()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_record.packetWords[7] = 0;
}

VQF::LumoraStatusRecord LumoraStatus::record() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_record;
}

uint8_t LumoraStatus::sonarType() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<uint8_t>(m_record.typeWord >> 8);
}

uint16_t LumoraStatus::statusWord() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_record.statusWord;
}

// These three lock through sonarType, so they must not be called with the mutex held; members that
// hold it use the static type tests instead.
bool LumoraStatus::isNewerGeneration() const { return isNewerGenerationType(sonarType()); }
bool LumoraStatus::isLargeArray() const { return isLargeArrayType(sonarType()); }
bool LumoraStatus::isCompactSonar() const { return isCompactType(sonarType()); }

// Newer sonars need both versions, and the second arrives only with a node record, so a status
// record alone does not make this true for them.
bool LumoraStatus::hasFirmwareVersions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool newer = isNewerGenerationType(static_cast<uint8_t>(m_record.typeWord >> 8));
    if (newer)
        return m_record.firmwareVersion0 != 0 && m_record.firmwareVersion1 != 0;
    return m_record.firmwareVersion0 != 0;
}

namespace {
bool versionAtLeast(uint16_t version, uint8_t major, uint8_t minor)
{
    return (version >> 8) >= major && (version & 0xFF) >= minor;
}
} // namespace

bool LumoraStatus::firmwareAtLeast(uint8_t major, uint8_t minor) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return versionAtLeast(m_record.firmwareVersion0, major, minor);
}

bool LumoraStatus::firmware1AtLeast(uint8_t major, uint8_t minor) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return versionAtLeast(m_record.firmwareVersion1, major, minor);
}

} // namespace console
