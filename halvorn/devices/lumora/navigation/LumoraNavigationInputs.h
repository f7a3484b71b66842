#pragma once
// Where the imaging sonar is and which way it looks: the GPS and heading
// sources it follows among the devices it listens to, an acoustic
// navigation unit, a vehicle's attitude, or a fixed position the user
// enters. What it accepts it re-publishes for the geo-referenced views.
// One per sonar model, GUI thread only.

#include "devices/lumora/navigation/TP3S.h"

#include "application/geodesy/ChartTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

#include <functional>
#include <string>

namespace gui::lumora {

class LumoraNavigationInputs {
public:
    struct Hooks {
        std::function<void(const VQF::GpsDataRecord&, const TP3S&)> processGPSRec;
        std::function<void(const VQF::CompassDataRecord&)> processCompassRec;
        std::function<void(double x, double y, double z)> gpsOffsetChanged;
        std::function<void()> updated;
        std::function<bool()> minifiedMode;   // the program's flag unless given
        std::function<bool()> outlandMode;
        std::function<int()> deviceTypeId;
        std::function<int()> ellipsoid;        // the coordinate settings' (WGS84 unless given)
        std::function<bool()> isAlive;
        std::function<bool()> isPassive;
        // The configuration's mounting tilt; setting it also marks the geometry changed.
        std::function<double()> mountingTilt;
        std::function<void(double)> setMountingTilt;
    };

    static constexpr const char* kDefaultGps = "Default";

    explicit LumoraNavigationInputs(Hooks hooks);

    const std::string& gpsSource() const { return m_gpsSource; }
    const std::string& headingSource() const { return m_headingSource; }
    int navigationUnit() const { return m_navigationUnit; }
    const TP3S& gpsOffsets() const { return m_offsets; }
    bool useFixedReference() const { return m_useFixed; }
    const app::CLatLong& fixedPosition() const { return m_fixed; }
    const VQF::GpsDataRecord& fixedPositionRecord() const { return m_fixedRecord; }
    bool fixedPositionPending() const { return m_fixedPending; }

    void onSetGpsSource(const std::string& source) { m_gpsSource = source; }
    void onSetHeadingSource(const std::string& source) { m_headingSource = source; }
    void onSetModemSource(int unit) { m_navigationUnit = unit; }
    void setUseFixedReference(bool use) { m_useFixed = use; }
    // Kept without placing the sonar there (a project's load places it later).
    void setFixedPosition(const app::CLatLong& position) { m_fixed = position; }
    void onSetGpsOffsetX(double metres);
    void onSetGpsOffsetY(double metres);
    void onSetGpsOffsetZ(double metres);

    void onSetGPSRecord(const VQF::GpsDataRecord& record);
    void onSetCompassRecord(VQF::CompassDataRecord record);
    // False (and nothing done) for a message too short to hold its fields.
    bool onSetNavDataMsg(const void* message, std::size_t size);
    bool onProcessVLBVRecord(const void* record, std::size_t size);

    void onSetFixedLatitude(double latitude);
    void onSetFixedLongitude(double longitude);
    void onSetFixedPosition(const app::CLatLong& position);
    void applyFixedPosition(const app::CLatLong& position, bool announce);

    // The sonar's built-in compass joined: adopted when no heading source is chosen.
    void adoptHeadingSource(const QString& labelSuffix);
    // A source device was relabelled; `suffix` gives a label's suffix.
    void onDeviceLabelChanged(const QString& label, const QString& oldLabel,
                              const std::function<QString(const QString&)>& suffix);

private:
    void publishGps(const VQF::GpsDataRecord& record);
    VQF::GpsDataRecord gridRecord(const app::CLatLong& position) const;

    Hooks m_hooks;
    std::string m_gpsSource = kDefaultGps;
    std::string m_headingSource;
    int m_navigationUnit = 1;
    bool m_useFixed = false;
    app::CLatLong m_fixed;
    TP3S m_offsets;
    VQF::GpsDataRecord m_fixedRecord;
    bool m_fixedPending = false;
};

// The vertical mounting a compass record announces (bit 22: 90, bit 25:
// -90, else 0), or the tilt as it is when it is already close enough.
double snapMountingTilt(double tilt, std::uint32_t compassFlags);

} // namespace gui::lumora
