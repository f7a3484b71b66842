/*
 * Groups the shared values by how they live: six permanent ones in an array, five timed ones with
 * limits and a countdown, one flag byte, and the GPS settings. value() reads the first three
 * groups through one index, which is also the index used in messages and for the change lists.
 * Listeners register on a NotifyList and then read the value through the getters. The node owns
 * its three text processors and hands them out by reference.
 */
#pragma once
// The system-globals node: the environment values that navigation and
// sensor processing share, with ranges, validity countdowns and change
// lists, published on its channel when an exchange is attached.

#include "framework/ConNode.h"
#include "geodesy/NavCoord.h"
#include "timers/NotifyList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephalnav {

// Declared only, which suffices for the unique_ptr members because constructor and destructor are
// defined where the full types are known.
class AuxProcessor;
class CompassProcessor;
class GpsProcessor;

// The defaults equal the fallbacks in loadSettings, so an absent entry leaves the same datum;
// change both together.
struct UserDatum {
    std::string name;
    double axis = 6378137.0;
    double inverseFlattening = 297.0;
    double xp = 89.5, yp = 93.8, zp = 123.1;
    double xr = 0.0, yr = 0.0, zr = 0.156;
    double scale = -1.2;
};

// The byte fields change through setGpsByte, which notifies; the other fields are written directly
// by loadSettings without a notification.
struct GpsSettings {
    bool llToEn = false;
    bool isUtm = true;
    char utmParallel = 'O';
    int32_t utmMeridian = 0;
    bool applyUserZone = false;
    bool applyDatumChange = false;
    // The eight byte settings: vertical datum, ellipsoid, the four message
    // selections and two spare slots kept at zero.
    uint8_t vertDatum = 0;
    uint8_t ellipsoid = 9;
    uint8_t latLonMsg = 0;
    uint8_t cogSogMsg = 0;
    uint8_t headingMsg = 0;
    uint8_t setTimeMsg = 0;
    UserDatum userDatum;
};

// loadSettings steps through the buffer with this size, so it must match the stored layout.
constexpr std::size_t NavPositionRecordSize = 72;
constexpr std::size_t NavPositionRecordCount = 307;
// 16 bytes up to the value plus 8 for a double; write ignores globals messages shorter than this.
constexpr std::size_t GlobalsMessageSize = 24;
constexpr uint8_t GlobalsMessageType = 60;
constexpr uint8_t AuxTextMessageType = 8;

// Constructing an instance can make it the current one, and destroying it withdraws it, so
// pointers from current() must not outlive the node. The unique_ptr members make it impossible to
// copy.
class ConGlobals : public ConNode {
public:
    // Value indices of the globals message.
    enum Index : uint8_t {
        // The numbers travel in byte 15 of the message, so they cannot be changed without breaking
        // other nodes. 0 to 5 also index m_values directly, and 8 to 13 are unassigned.
        Vos = 0, Latitude = 1, Density = 2, BaroPressure = 3, BaroMeasured = 4, BaroCorrected = 5,
        Timed6 = 6, Timed7 = 7, Timed14 = 14, Timed15 = 15, Timed16 = 16, Flag17 = 17
    };

    ConGlobals();
    ~ConGlobals() override;

    // The instance other code reads: the last one built while the default
    // was current, else the default (the library's own).
    static ConGlobals* current();

    double value(uint8_t index) const;
    // False for indices that are not timed, even if they hold a value.
    bool timedValid(uint8_t index) const;
    double baroHeight() const { return m_baroHeight; }
    double baroOffset() const { return m_baroOffset; }
    double rollOffset() const { return m_rollOffset; }
    double gravity() const { return m_gravity; }
    int gravityFormula() const { return m_gravityFormula; }
    // Only stores the choice; gravity() keeps its old result until the next setLatitude recomputes
    // it.
    void setGravityFormula(int selector) { m_gravityFormula = selector; }
    // Loaded from the settings and only reported; setVos clamps to its own limits of 1000 and
    // 2000.
    int32_t vosMin() const { return m_vosMin; }
    int32_t vosMax() const { return m_vosMax; }
    const GpsSettings& gps() const { return m_gps; }
    int32_t numSerInputs() const { return m_numSerInputs; }
    const std::array<uint16_t, 10>& lumoraIds() const { return m_lumoraIds; }
    const std::string& lastAuxText() const { return m_lastAuxText; }
    // The vessel's datum as the navigation placement last derived it (zero
    // until the first GPS or fixed datum).
    const NavCoord& currentPosition() const { return m_currentPosition; }
    // Replaces the whole record and notifies no list, so readers have to ask for it.
    void setCurrentPosition(const NavCoord& position) { m_currentPosition = position; }

    void setVos(double v);
    void setLatitude(double v);
    void setDensity(double v);
    void setBaroPressure(double v);
    void setBaroMeasured(double v);
    void setBaroCorrected(double v);
    void setTimedValue(uint8_t index, double v);
    void setFlag17(uint8_t v);
    void setBaroHeight(double v);
    void setBaroOffset(double v);
    void setRollOffset(double v);
    void setVertDatum(uint8_t v) { setGpsByte(m_gps.vertDatum, v); }
    void setEllipsoid(uint8_t v) { setGpsByte(m_gps.ellipsoid, v); }
    void setLatLonMsg(uint8_t v) { setGpsByte(m_gps.latLonMsg, v); }
    void setCogSogMsg(uint8_t v) { setGpsByte(m_gps.cogSogMsg, v); }
    void setHeadingMsg(uint8_t v) { setGpsByte(m_gps.headingMsg, v); }
    void setSetTimeMsg(uint8_t v) { setGpsByte(m_gps.setTimeMsg, v); }

    // Sends the stored value, so the value must be set before the call; log also writes the
    // message to the connection's log.
    void sendGlobal(uint8_t index, bool log);
    bool loadSettings();

    // Takes an Index value; the lists below cover quantities that have no index.
    NotifyList& list(uint8_t index);
    NotifyList& gravityList() { return m_gravityList; }
    NotifyList& baroHeightList() { return m_baroHeightList; }
    NotifyList& baroOffsetList() { return m_baroOffsetList; }
    NotifyList& rollOffsetList() { return m_rollOffsetList; }
    NotifyList& gpsBytesList() { return m_gpsBytesList; }
    NotifyList& auxList() { return m_auxList; }
    NotifyList& sidebarList() { return m_sidebarList; }

    // These references are valid as long as the node is.
    AuxProcessor& auxProcessor() { return *m_aux; }
    CompassProcessor& compassProcessor() { return *m_compass; }
    GpsProcessor& gpsProcessor() { return *m_gpsProcessor; }

    // The last message built by sendGlobal (for inspection).
    const std::array<uint8_t, GlobalsMessageSize>& globalsMessage() const { return m_message; }

    void setActive(bool value) override;
    void doTimer() override;
    void conNodeListChanged(NodeId nd) override;
    void write(const ConMsg& msg) override;

private:
    // While valid is true, countdown holds the remaining doTimer calls; at zero, value and valid
    // are reset together. The constructor sets validity and the limits for the five slots in use.
    struct Timed {
        double value = 0;
        bool valid = false;
        int countdown = 0;
        int validity = 5;
        double minimum = 0, maximum = 0;
    };
    // Null for an index that is not timed, so callers test the result.
    Timed* timed(uint8_t index);
    const Timed* timed(uint8_t index) const;
    void setPermanent(uint8_t index, double v, double lo, double hi);
    void setGpsByte(uint8_t& field, uint8_t v);
    void recomputeGravity();
    void recomputeBaroCorrection();

    std::array<double, 6> m_values{};
    // One list per index up to Flag17, hence 18 slots; a higher index needs this and m_timed
    // enlarged.
    std::array<NotifyList, 18> m_lists;
    std::array<Timed, 18> m_timed{};
    uint8_t m_flag17 = 0;
    double m_baroHeight = 0, m_baroOffset = 0, m_rollOffset = 0;
    double m_gravity = 0;
    int m_gravityFormula = 0;
    int32_t m_vosMin = 1400, m_vosMax = 1600;
    GpsSettings m_gps;
    int32_t m_numSerInputs = 1;
    std::array<int32_t, 8> m_serInputs{};
    std::array<std::string, 8> m_textBoxes;
    std::array<std::string, 3> m_iconFiles;
    std::array<int32_t, 3> m_iconIndices{};
    bool m_beaconsCksumOn = false, m_serialAuxIsRemoteEvent = false;
    bool m_shipCompassAttitudeIsGlobal = false, m_subCompassAttitudeIsGlobal = false;
    std::array<uint16_t, 10> m_lumoraIds{};
    // All records in one block, zeroed at construction and filled by loadSettings.
    std::vector<uint8_t> m_navPositions;
    std::string m_lastAuxText;
    NavCoord m_currentPosition;
    // Rebuilt by each sendGlobal that finds a connection.
    std::array<uint8_t, GlobalsMessageSize> m_message{};
    // Node id at construction, used as destination and node in outgoing messages.
    NodeId m_constructionId = 0;
    NotifyList m_gravityList, m_baroHeightList, m_baroOffsetList, m_rollOffsetList, m_gpsBytesList, m_auxList,
        m_sidebarList, m_presenceList;
    std::array<int, 4> m_presenceCountdown{};
    std::unique_ptr<AuxProcessor> m_aux;
    std::unique_ptr<CompassProcessor> m_compass;
    std::unique_ptr<GpsProcessor> m_gpsProcessor;
    ConGlobals* m_previousCurrent = nullptr;
};

} // namespace zephalnav
