/*
 * Models the sensor messages of a log as subclasses of one base, each constructor fixing the kind
 * number that tells the records apart in a file. Callers hold a base pointer, typically from
 * createSensorRecord, and use the non-virtual save and load; the protected saveFields and
 * loadFields overrides supply the part that differs per class. Those hooks return nothing, so
 * trouble inside them can only surface as an exception, such as the TruncatedRecord a ByteReader
 * throws. A new sensor type needs an unused kind, both overrides and an entry in the factory.
 */
#pragma once
// Sensor records of an .ecd file. Every class stores the common fields first,
// then its own; save/load report failure as false and never throw.

#include "ECDLogDataTypes/ByteArchive.h"
#include "ECDLogDataTypes/MfcString.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "ECDLogDataTypes/Time80.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSensorInfo {
public:
    CSensorInfo() = default;
    // Virtual because createSensorRecord hands out derived records through a unique_ptr to this
    // base, which deletes them.
    virtual ~CSensorInfo() = default;

    bool save(ecd::ByteWriter& out) const;
    bool load(ecd::ByteReader& in);

    uint8_t m_kind = 0;
    uint8_t m_port = 0;
    CMFC_CString m_source;
    uint16_t m_deviceNumber = 0;
    double m_time = 0.0;

protected:
    // Protected, so the kind is picked by a derived constructor; code outside the hierarchy gets
    // kind 0 from the default constructor.
    explicit CSensorInfo(uint8_t kind) : m_kind(kind) {}
    // Empty rather than pure, so a record with only the common fields, such as CSensorSettings,
    // needs no overrides.
    virtual void saveFields(ecd::ByteWriter&) const {}
    virtual void loadFields(ecd::ByteReader&) {}
};

class CSensorPos : public CSensorInfo {
public:
    CSensorPos() : CSensorInfo(1) {}
    Vec3 m_position, m_position2;
    float m_value1 = 0, m_value2 = 0, m_value3 = 0;
    uint16_t m_status = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorGyro : public CSensorInfo {
public:
    CSensorGyro() : CSensorInfo(2) {}
    float m_heading = 0, m_value2 = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorMRU : public CSensorInfo {
public:
    CSensorMRU() : CSensorInfo(3) {}
    float m_value1 = 0, m_value2 = 0, m_value3 = 0, m_value4 = 0, m_value5 = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorZ : public CSensorInfo {
public:
    CSensorZ() : CSensorInfo(4) {}
    float m_value1 = 0, m_scale = 1.0f;
    uint16_t m_status = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorArt : public CSensorInfo {
public:
    CSensorArt() : CSensorInfo(5) {}
    float m_value1 = 0, m_value2 = 0, m_value3 = 0, m_value4 = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorSOS : public CSensorInfo {
public:
    CSensorSOS() : CSensorInfo(6) {}
    float m_speedOfSound = 1500.0f;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorTime : public CSensorInfo {
public:
    CSensorTime() : CSensorInfo(7) {}
    // Default construction of CTime80 takes the current UTC time, so a new record holds the moment
    // it was created, not zero, until it is set or loaded.
    CTime80 m_utc;
    uint8_t m_value1 = 0, m_value2 = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorAlt : public CSensorInfo {
public:
    CSensorAlt() : CSensorInfo(8) {}
    float m_altitude = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorClient : public CSensorInfo {
public:
    struct Entry {
        CMFC_CString name;
        double value = 0.0;
    };
    CSensorClient() : CSensorInfo(9) {}
    // Variable in length, unlike the plain numeric records: each entry pairs a text name of its
    // own length with one double.
    std::vector<Entry> m_entries;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

class CSensorSpeedCourse : public CSensorInfo {
public:
    CSensorSpeedCourse() : CSensorInfo(10) {}
    float m_speed = 0, m_value2 = 0, m_course = 0, m_value4 = 0;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

// Carries no fields of its own; its kind is 0 like the base.
class CSensorSettings : public CSensorInfo {
public:
    CSensorSettings() = default;
};

class CSensorClientBinaryData : public CSensorInfo {
public:
    // Kinds are not contiguous: this one is 19 while the numbered classes above end at 10, so a
    // kind cannot serve as an index into a dense table.
    CSensorClientBinaryData() : CSensorInfo(19) {}
    std::vector<uint8_t> m_data;

protected:
    void saveFields(ecd::ByteWriter& out) const override;
    void loadFields(ecd::ByteReader& in) override;
};

// The record class for a stored kind, or null for a kind without one.
std::unique_ptr<CSensorInfo> createSensorRecord(uint32_t kind);
