#pragma once
// Places USBL fixes on the earth: the vessel datum from a GPS or fixed
// position and the antenna lever arm, the transducer from the datum, and
// the beacon from the transducer and the USBL vector, raw and smoothed by a
// per-beacon filter.

#include "geodesy/Geodesy.h"
#include "geodesy/NavCoord.h"
#include "solvers/NavFiltLsqProcessor.h"

#include <array>
#include <memory>
#include <string>

namespace zephalnav {

struct VesselAttitude {
    double heading = 0, roll = 0, pitch = 0;   // degrees
};

// What the calculation processor takes of one USBL fix.
struct UsblUnitRecord {
    uint8_t status = 0;          // 30: a valid USBL fix
    uint16_t unitId = 0;
    double slantRange = 0;
    double vector[3] = {0, 0, 0};   // attitude-compensated, x (starboard/east), y (forward/north), z
    double pingTime = 0;
};

struct VesselRelative {
    double starboard = 0, forward = 0, depth = 0, time = 0;
};

constexpr int FilterCount = 256;

class ConGlobals;

class QxnavCalcProcessor {
public:
    QxnavCalcProcessor();
    ~QxnavCalcProcessor();

    void setDatumPosition(const GeoPoint& position);
    void setDatumTime(uint32_t low, uint32_t high);
    void setVesselAttitude(const VesselAttitude& attitude);
    void processFix(const UsblUnitRecord& record);
    void setSigmas(double sx, double sy, double sz, double sRange);
    void setUserDatum(bool on);
    void setDatumFlag2(bool on);
    void resetWorkingValues();
    // Each new datum is copied into these globals' current position (none:
    // kept here only). Not owned.
    void setGlobals(ConGlobals* globals) { m_globals = globals; }

    bool llToGrid(GridPoint& out, const GeoPoint& in) const;
    bool gridToLl(GeoPoint& out, const GridPoint& in) const;

    const NavCoord& datum() const { return m_datum; }
    const NavCoord& filteredAbsolute() const { return m_filteredAbsolute; }
    const NavCoord& rawAbsolute() const { return m_rawAbsolute; }
    const VesselRelative& filteredRelative() const { return m_filteredVessel; }
    const VesselRelative& rawRelative() const { return m_rawVessel; }
    int conversionMode() const { return m_mode; }
    int ellipsoid() const { return m_ellipsoid; }
    NavFiltLsqProcessor& filter(int unit) { return *m_filters[unit]; }

private:
    void computeMode();
    VesselRelative vesselRelative(const GridPoint& v, const GridPoint& absolute) const;

    NavCoord m_input, m_datum, m_previousDatum;
    GridPoint m_antennaOffset, m_transducerOffset;
    VesselAttitude m_attitude, m_pingAttitude;
    NavCoord m_transducer, m_rawRelative, m_filteredRelative, m_filteredAbsolute, m_rawAbsolute;
    VesselRelative m_filteredVessel, m_rawVessel;
    UsblUnitRecord m_unit;
    double m_sigma[4] = {1.0, 1.0, 1.0, 0.1};
    std::array<std::unique_ptr<NavFiltLsqProcessor>, FilterCount> m_filters;
    int m_ellipsoid = 9;
    int m_datumIndex = 0;
    bool m_userDatum = false, m_flag2 = false;
    int m_mode = 1;
    ConGlobals* m_globals = nullptr;
};

} // namespace zephalnav
