/*
 * Writes and reads sensor records as a common prefix followed by the fields of the record's own
 * class. The base save and load handle the prefix, call saveFields or loadFields, and turn a
 * std::exception into a debug log line and a false result. The fields carry no tags, so both
 * halves of a pair must use the same order and widths. createSensorRecord maps a kind number to a
 * new object of the matching class.
 */
#include "ECDLogDataTypes/SensorRecords.h"

#include "logger/Log.h"

#include <exception>

using ecd::ByteReader;
using ecd::ByteWriter;

namespace {

void saveVec(ByteWriter& out, const Vec3& v)
{
    out.f64(v.x);
    out.f64(v.y);
    out.f64(v.z);
}

// Separate statements fix the read order to x, y, z, as saveVec writes them.
Vec3 loadVec(ByteReader& in)
{
    Vec3 v;
    v.x = in.f64();
    v.y = in.f64();
    v.z = in.f64();
    return v;
}

// Smallest stored client entry: an empty string (4 bytes) and a double.
constexpr uint64_t kMinClientEntryBytes = 12;

} // namespace

bool CSensorInfo::save(ByteWriter& out) const
{
    // Nothing here takes back bytes written before an exception, so after false the writer may
    // hold part of a record.
    try {
        out.u8(m_kind);
        out.u8(m_port);
        m_source.save(out);
        out.u16(m_deviceNumber);
        out.f64(m_time);
        saveFields(out);
        return true;
    } catch (const std::exception& e) {
        SYS_LOG(debug) << "Sensor record not stored: " << e.what();
        return false;
    }
}

bool CSensorInfo::load(ByteReader& in)
{
    // Members are assigned as they are read, so a false result can leave the object partly
    // updated.
    try {
        m_kind = in.u8();
        m_port = in.u8();
        m_source.load(in);
        m_deviceNumber = in.u16();
        m_time = in.f64();
        loadFields(in);
        return true;
    } catch (const std::exception& e) {
        SYS_LOG(debug) << "Sensor record not read: " << e.what();
        return false;
    }
}

void CSensorPos::saveFields(ByteWriter& out) const
{
    // Two vectors of 24 bytes, three floats and a two-byte status make 62 bytes.
    saveVec(out, m_position);
    saveVec(out, m_position2);
    out.f32(m_value1);
    out.f32(m_value2);
    out.f32(m_value3);
    out.u16(m_status);
}

void CSensorPos::loadFields(ByteReader& in)
{
    m_position = loadVec(in);
    m_position2 = loadVec(in);
    m_value1 = in.f32();
    m_value2 = in.f32();
    m_value3 = in.f32();
    m_status = in.u16();
}

void CSensorGyro::saveFields(ByteWriter& out) const
{
    out.f32(m_heading);
    out.f32(m_value2);
}

void CSensorGyro::loadFields(ByteReader& in)
{
    m_heading = in.f32();
    m_value2 = in.f32();
}

void CSensorMRU::saveFields(ByteWriter& out) const
{
    for (float v : {m_value1, m_value2, m_value3, m_value4, m_value5})
        out.f32(v);
}

void CSensorMRU::loadFields(ByteReader& in)
{
    // Pointers let the loop assign the members themselves; their order must follow the list in
    // saveFields.
    for (float* v : {&m_value1, &m_value2, &m_value3, &m_value4, &m_value5})
        *v = in.f32();
}

void CSensorZ::saveFields(ByteWriter& out) const
{
    out.f32(m_value1);
    out.f32(m_scale);
    out.u16(m_status);
}

void CSensorZ::loadFields(ByteReader& in)
{
    m_value1 = in.f32();
    m_scale = in.f32();
    m_status = in.u16();
}

void CSensorArt::saveFields(ByteWriter& out) const
{
    for (float v : {m_value1, m_value2, m_value3, m_value4})
        out.f32(v);
}

void CSensorArt::loadFields(ByteReader& in)
{
    for (float* v : {&m_value1, &m_value2, &m_value3, &m_value4})
        *v = in.f32();
}

void CSensorSOS::saveFields(ByteWriter& out) const
{
    out.f32(m_speedOfSound);
}

void CSensorSOS::loadFields(ByteReader& in)
{
    m_speedOfSound = in.f32();
}

void CSensorTime::saveFields(ByteWriter& out) const
{
    out.f64(m_utc.seconds());
    out.u8(m_value1);
    out.u8(m_value2);
}

void CSensorTime::loadFields(ByteReader& in)
{
    m_utc.setSeconds(in.f64());
    m_value1 = in.u8();
    m_value2 = in.u8();
}

void CSensorAlt::saveFields(ByteWriter& out) const
{
    out.f32(m_altitude);
}

void CSensorAlt::loadFields(ByteReader& in)
{
    m_altitude = in.f32();
}

void CSensorClient::saveFields(ByteWriter& out) const
{
    out.u32(uint32_t(m_entries.size()));
    for (const Entry& e : m_entries) {
        e.name.save(out);
        out.f64(e.value);
    }
}

void CSensorClient::loadFields(ByteReader& in)
{
    uint32_t count = in.u32();
    // The count is checked against the input before it sizes the vector: 1000 entries need at
    // least 12000 bytes.
    in.requireItems(count, kMinClientEntryBytes);
    std::vector<Entry> entries(count);
    for (Entry& e : entries) {
        e.name.load(in);
        e.value = in.f64();
    }
    // Swapped in once every entry has been read, so a failure on the way keeps the old list.
    m_entries.swap(entries);
}

void CSensorSpeedCourse::saveFields(ByteWriter& out) const
{
    for (float v : {m_speed, m_value2, m_course, m_value4})
        out.f32(v);
}

void CSensorSpeedCourse::loadFields(ByteReader& in)
{
    for (float* v : {&m_speed, &m_value2, &m_course, &m_value4})
        *v = in.f32();
}

void CSensorClientBinaryData::saveFields(ByteWriter& out) const
{
    out.u32(uint32_t(m_data.size()));
    out.raw(m_data.data(), m_data.size());
}

void CSensorClientBinaryData::loadFields(ByteReader& in)
{
    // Kinds 18 and 19 share this class; a record stored as 18 reports 19 after loading, replacing
    // the byte that the base load has just read.
    m_kind = 19;
    uint32_t length = in.u32();
    // The bytes are requested before m_data changes, so a throw here keeps the old data.
    const uint8_t* bytes = in.take(length);
    m_data.assign(bytes, bytes + length);
}

std::unique_ptr<CSensorInfo> createSensorRecord(uint32_t kind)
{
    // Kinds 12 to 17 and those above 19 give a null pointer, which the caller has to check. The
    // number just selects the class and is not passed to the object.
    switch (kind) {
    case 0: return std::make_unique<CSensorInfo>();
    case 1: return std::make_unique<CSensorPos>();
    case 2: return std::make_unique<CSensorGyro>();
    case 3: return std::make_unique<CSensorMRU>();
    case 4: return std::make_unique<CSensorZ>();
    case 5: return std::make_unique<CSensorArt>();
    case 6: return std::make_unique<CSensorSOS>();
    case 7: return std::make_unique<CSensorTime>();
    case 8: return std::make_unique<CSensorAlt>();
    case 9: return std::make_unique<CSensorClient>();
    case 10: return std::make_unique<CSensorSpeedCourse>();
    case 11: return std::make_unique<CSensorSettings>();
    case 18:
    case 19: return std::make_unique<CSensorClientBinaryData>();
    default: return nullptr;
    }
}
