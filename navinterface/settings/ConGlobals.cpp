/*
 * Keeps shared environment values and passes every accepted change to local listeners and, when
 * connected, to the exchange. Setters clamp, store, notify and then send, in that order, so a
 * listener already reads the new value. Values arriving through write take the same setters, and
 * loadSettings uses them for the stored values. Timed values additionally carry a countdown that
 * doTimer runs down until they become invalid. Two file-level pointers track the default and the
 * current instance; constructor and destructor maintain them.
 */
#include "settings/ConGlobals.h"

#include "core/DebugOutput.h"
#include "framework/ConExchange.h"
#include "parsers/AuxProcessor.h"
#include "parsers/CompassProcessor.h"
#include "parsers/GpsProcessor.h"
#include "settings/RegistryCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace zephalnav {

namespace {

// Plain pointers that own nothing; both are null until the first instance is built.
ConGlobals* g_default = nullptr;
ConGlobals* g_current = nullptr;

double clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// Trims spaces only, then requires the rest to be one decimal number within 32 bits. Text such as
// "12a" fails because parsing stops before the end, and out then keeps its value.
bool parseInt32(const std::string& text, int32_t& out)
{
    std::string t = text;
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

} // namespace

ConGlobals* ConGlobals::current() { return g_current; }

ConGlobals::ConGlobals()
{
    setKey("System");
    // The order is that of the Index enum, from Vos to BaroCorrected.
    m_values = {1475.0, 43.2, 1.047, 1000.0, 1000.0, 1000.0};
    // Each row gives the index, the limits and the number of doTimer calls a value stays valid.
    // These slots need their limits before any setTimedValue call, since the default limits are
    // both zero and would clamp every value to zero.
    const struct { uint8_t index; double lo, hi; int validity; } TimedRanges[] = {
        {6, 0, 10000, 5}, {7, 0, 6800, 5}, {14, 0, 80, 10}, {15, 0, 6800, 5}, {16, -6800, 6800, 5}};
    for (const auto& r : TimedRanges) {
        m_timed[r.index].minimum = r.lo;
        m_timed[r.index].maximum = r.hi;
        m_timed[r.index].validity = r.validity;
    }
    m_navPositions.assign(NavPositionRecordSize * NavPositionRecordCount, 0);
    m_aux = std::make_unique<AuxProcessor>();
    m_compass = std::make_unique<CompassProcessor>();
    // Depths found by the compass processor arrive as Timed15 and so get its 0 to 6800 limits and
    // countdown. The handler captures this, which holds because the node owns the processor.
    m_compass->setDepthHandler([this](double depth) { setTimedValue(Timed15, depth); });
    m_gpsProcessor = std::make_unique<GpsProcessor>();
    // Saved because loadSettings later changes the node id, while outgoing messages keep carrying
    // this one.
    m_constructionId = nodeId();
    m_gravityFormula = 0;
    recomputeGravity();
    // The first instance becomes the default; later ones replace it as
    // current while the default is current.
    m_previousCurrent = g_current;
    if (!g_default) {
        g_default = this;
        g_current = this;
    } else if (g_current == g_default) {
        g_current = this;
    }
}

ConGlobals::~ConGlobals()
{
    // Deactivation comes first, while the members it may use still exist.
    if (active())
        ConGlobals::setActive(false);
    // If this instance was current, readers fall back to the default one.
    if (g_current == this)
        g_current = (g_default == this) ? nullptr : g_default;
    if (g_default == this) {
        g_default = nullptr;
        g_current = nullptr;
    }
}

// An index above 17 throws, as at() checks the bounds.
NotifyList& ConGlobals::list(uint8_t index) { return m_lists.at(index); }

// Unknown indices give 0, and so does an expired timed value; timedValid tells a real zero from an
// expired one.
double ConGlobals::value(uint8_t index) const
{
    if (index <= BaroCorrected)
        return m_values[index];
    if (index == Flag17)
        return m_flag17;
    if (const Timed* t = timed(index))
        return t->value;
    return 0.0;
}

bool ConGlobals::timedValid(uint8_t index) const
{
    const Timed* t = timed(index);
    return t && t->valid;
}

// Decides which indices are timed. The table has 18 slots so that the message index can be used
// directly, but the slots not listed here are never handed out.
ConGlobals::Timed* ConGlobals::timed(uint8_t index)
{
    switch (index) {
    case 6: case 7: case 14: case 15: case 16: return &m_timed[index];
    default: return nullptr;
    }
}

// Casting const away does no harm here, as the other overload only returns an address.
const ConGlobals::Timed* ConGlobals::timed(uint8_t index) const { return const_cast<ConGlobals*>(this)->timed(index); }

// The index must be 0 to 5, the size of m_values. A value outside the limits is pulled to the
// nearer one, not refused: setVos(2500) stores 2000. The true passed to sendGlobal has the message
// logged as well.
void ConGlobals::setPermanent(uint8_t index, double v, double lo, double hi)
{
    m_values[index] = clamp(v, lo, hi);
    m_lists[index].notify();
    sendGlobal(index, true);
}

void ConGlobals::setVos(double v) { setPermanent(Vos, v, 1000, 2000); }

// Does the steps of setPermanent itself because gravity depends on latitude and must be up to date
// before either list is notified.
void ConGlobals::setLatitude(double v)
{
    m_values[Latitude] = clamp(v, -90, 90);
    recomputeGravity();
    m_gravityList.notify();
    m_lists[Latitude].notify();
    sendGlobal(Latitude, true);
}

void ConGlobals::setDensity(double v) { setPermanent(Density, v, 0.9, 1.15); }
void ConGlobals::setBaroPressure(double v) { setPermanent(BaroPressure, v, 900, 1100); }

// The corrected pressure is recomputed, notified and sent before the measured one, so listeners on
// the measured value find both in step.
void ConGlobals::setBaroMeasured(double v)
{
    m_values[BaroMeasured] = clamp(v, 900, 1100);
    recomputeBaroCorrection();
    m_lists[BaroMeasured].notify();
    sendGlobal(BaroMeasured, true);
}

void ConGlobals::setBaroCorrected(double v) { setPermanent(BaroCorrected, v, 900, 1100); }

// Height and offset are not sent themselves; other nodes see their effect through the corrected
// pressure.
void ConGlobals::setBaroHeight(double v)
{
    m_baroHeight = clamp(v, -1000, 1000);
    recomputeBaroCorrection();
    m_baroHeightList.notify();
}

void ConGlobals::setBaroOffset(double v)
{
    m_baroOffset = clamp(v, -100, 100);
    recomputeBaroCorrection();
    m_baroOffsetList.notify();
}

void ConGlobals::setRollOffset(double v)
{
    m_rollOffset = clamp(v, -180, 180);
    m_rollOffsetList.notify();
}

// With 1000 measured, an offset of 2 and a height of 10 the result is 1000 + 2 + 1.18 = 1003.18.
// The sum is clamped to 900 to 1100 again, and it overwrites a value given directly to
// setBaroCorrected.
void ConGlobals::recomputeBaroCorrection()
{
    setBaroCorrected(m_values[BaroMeasured] + m_baroOffset + m_baroHeight * 0.118);
}

// The latitude is converted to radians first. Formula 0 gives 9.7803184 at the equator, where both
// sines are zero, and about 9.8322 at the poles, where only the first correction counts.
void ConGlobals::recomputeGravity()
{
    const double p = m_values[Latitude] * M_PI / 180.0;
    const double s = std::sin(p), s2 = std::sin(2 * p);
    if (m_gravityFormula == 0)
        m_gravity = 9.7803184 * (1 + 0.0053024 * s * s - 0.0000059 * s2 * s2);
    else
        m_gravity = 9.780318 * (1 + 0.0052788 * s * s + 0.0000236 * s2 * s2);
}

// Each new value restarts the countdown, even if it equals the old one. With a validity of 5, the
// fifth doTimer call without a new value ends it. An index that is not timed is ignored.
void ConGlobals::setTimedValue(uint8_t index, double v)
{
    Timed* t = timed(index);
    if (!t)
        return;
    t->value = clamp(v, t->minimum, t->maximum);
    t->valid = true;
    t->countdown = t->validity;
    m_lists[index].notify();
    sendGlobal(index, false);
}

void ConGlobals::setFlag17(uint8_t v)
{
    m_flag17 = v;
    m_lists[Flag17].notify();
    sendGlobal(Flag17, false);
}

// The field is one of the bytes in m_gps. Equal values return early, so listeners hear only of
// real changes; one list serves all these bytes.
void ConGlobals::setGpsByte(uint8_t& field, uint8_t v)
{
    if (field == v)
        return;
    field = v;
    m_gpsBytesList.notify();
}

// Builds the 24-byte message in m_message: header, index at byte 15, value from byte 16 on.
// Without a connection it returns before touching the buffer, so globalsMessage() still shows the
// previous message.
void ConGlobals::sendGlobal(uint8_t index, bool log)
{
    if (!connection())
        return;
    std::array<uint8_t, GlobalsMessageSize>& m = m_message;
    // The buffer is reused, so it is cleared to keep old value bytes out of a flag message, which
    // fills only byte 16.
    m.fill(0);
    writeU16(m.data(), GlobalsMessageSize);
    writeF64(m.data() + conmsg::TimeOffset, nodeNow());
    m[conmsg::SourceOffset] = conmsg::GlobalsNode;
    m[conmsg::DestinationOffset] = m_constructionId;
    m[conmsg::TypeOffset] = GlobalsMessageType;
    m[conmsg::SequenceOffset] = conmsg::LastChunk;
    m[conmsg::NodeOffset] = m_constructionId;
    m[15] = index;
    if (index == Flag17)
        m[16] = m_flag17;
    else
        writeF64(m.data() + 16, value(index));
    const ConMsg msg{m.data(), m.size()};
    if (log)
        connection()->logMsg(msg);
    connection()->dispatch(this, nodeId(), false, msg);
}

void ConGlobals::doTimer()
{
    for (uint8_t index : {6, 7, 14, 15, 16}) {
        Timed& t = m_timed[index];
        // A slot at zero is skipped, so expiry is notified once and not at every tick. The expiry
        // is local: no message is sent for it.
        if (t.countdown > 0 && --t.countdown == 0) {
            t.valid = false;
            t.value = 0;
            m_lists[index].notify();
        }
    }
    bool anyClear = false;
    for (int& c : m_presenceCountdown) {
        if (c > 0)
            --c;
        anyClear = anyClear || c == 0;
    }
    if (anyClear)
        m_presenceList.notify();
}

void ConGlobals::conNodeListChanged(NodeId nd)
{
    // The master repeats its whole set of values when the node list changes, so that a node that
    // has just joined receives them. These repeats are not logged.
    if (isMaster())
        for (uint8_t index : {1, 0, 2, 3, 5, 4, 6, 7, 14, 15, 16, 17})
            sendGlobal(index, false);
    ConNode::conNodeListChanged(nd);
}

void ConGlobals::write(const ConMsg& msg)
{
    // At least two payload bytes are needed for the length word; without that test the subtraction
    // below would wrap.
    if (msg.hasHeader() && msg.type() == AuxTextMessageType && msg.payloadSize() >= 2) {
        const std::size_t declared = readU16(msg.payload());
        // The declared length is capped by what arrived: 40 declared in a 12-byte payload gives 10
        // characters.
        const std::size_t length = std::min(declared, msg.payloadSize() - 2);
        m_lastAuxText.assign(reinterpret_cast<const char*>(msg.payload() + 2), length);
        if (!m_lastAuxText.empty()) {
            // The aux processor gets the payload with its length word, the compass processor the
            // bare text. An empty text skips both but still notifies the list.
            m_aux->processMessage(msg.payload(), msg.payloadSize(), msg.timeStamp());
            m_compass->processText(m_lastAuxText, true, msg.timeStamp());
        }
        m_auxList.notify();
        if (connection())
            connection()->logMsg(msg);
    } else if (msg.hasHeader() && msg.type() == GlobalsMessageType && msg.size >= GlobalsMessageSize) {
        const uint8_t index = msg.data[15];
        const double v = readF64(msg.data + 16);
        // Received values are clamped, notified and sent on like local ones. BaroCorrected has no
        // case, as it is derived here from the measured pressure.
        switch (index) {
        case Vos: setVos(v); break;
        case Latitude: setLatitude(v); break;
        case Density: setDensity(v); break;
        case BaroPressure: setBaroPressure(v); break;
        case BaroMeasured: setBaroMeasured(v); break;
        case 6: case 7: case 14: case 15: case 16: setTimedValue(index, v); break;
        // The flag is a single byte, so it is taken from the message and not from the double.
        case Flag17: setFlag17(msg.data[16]); break;
        default: break;
        }
    }
    ConNode::write(msg);
}

void ConGlobals::setActive(bool value)
{
    // Settings are loaded only on the change from inactive to active and before the base class
    // acts, because the result decides whether activation is allowed.
    if (value && !active())
        setCanActivate(loadSettings());
    ConNode::setActive(value);
}

// Returns false without changing anything if there is no registry or no key. The last argument of
// each read is the value used when the entry is absent. Values with a setter go through it, so
// stored numbers are clamped and listeners are told.
bool ConGlobals::loadSettings()
{
    RegistryCtrl* reg = regCtrl();
    if (!reg || key().empty())
        return false;
    const bool driftlinePath = reg->regPath() == "\\V4Log\\SOFTWARE\\Kalverstone\\Driftline";
    setVos(reg->readFloat("System", "VOS", 1475));
    m_vosMin = reg->readInteger("System", "VOSMin", 1400);
    m_vosMax = reg->readInteger("System", "VOSMax", 1600);
    setLatitude(reg->readFloat("System", "Latitude", 43.2));
    setDensity(reg->readFloat("System", "Density", 1.047));
    setBaroPressure(reg->readFloat("System", "BaroPressure", 1000));
    setBaroHeight(reg->readFloat("System", "BaroHeight", 0));
    setBaroOffset(reg->readFloat("System", "BaroOffset", 0));
    setRollOffset(reg->readFloat("System", "RollOffset", 0));
    m_numSerInputs = reg->readInteger("Sidebar", "NumSerInputs", 1);
    m_beaconsCksumOn = reg->readBool("System", "BeaconsCksumOn", false);
    m_serialAuxIsRemoteEvent = reg->readBool("Utilities", "SerialAuxIsRemoteEvent", false);
    m_shipCompassAttitudeIsGlobal = reg->readBool("Utilities", "ShipCompassAttitudeIsGlobal", false);
    m_subCompassAttitudeIsGlobal = reg->readBool("Utilities", "SubCompassAttitudeIsGlobal", false);

    // A non-numeric item is skipped (its slot keeps its value) instead of
    // aborting the whole load.
    std::stringstream ids(reg->readString("Lumora", "LumoraIDList", "0,0,0,0,0,0,0,0,0,0"));
    std::string item;
    // Stops after ten items or at the end of the text; with a shorter list the remaining slots
    // keep their values.
    for (int i = 0; i < 10 && std::getline(ids, item, ','); ++i) {
        int32_t id;
        if (parseInt32(item, id))
            m_lumoraIds[i] = static_cast<uint16_t>(id);
        else
            debugOutputF("Globals: LumoraIDList item %d is not a number, skipped", i + 1);
    }

    m_gps.llToEn = reg->readBool("GPS", "LLtoEN", false);
    m_gps.isUtm = reg->readBool("GPS", "IsUTM", true);
    const std::string parallel = reg->readString("GPS", "UTMParallel", "O");
    // An empty entry would have no first character, so it falls back to 'O'.
    m_gps.utmParallel = parallel.empty() ? 'O' : parallel[0];
    m_gps.utmMeridian = reg->readInteger("GPS", "UTMeridian", 0);
    m_gps.applyUserZone = reg->readBool("GPS", "ApplyUserZone", false);
    setVertDatum(static_cast<uint8_t>(reg->readInteger("GPS", "VertDatum", 0)));
    setEllipsoid(static_cast<uint8_t>(reg->readInteger("GPS", "Ellipsoid", 9)));
    setLatLonMsg(static_cast<uint8_t>(reg->readInteger("GPS", "LatLonMsg", 0)));
    setCogSogMsg(static_cast<uint8_t>(reg->readInteger("GPS", "CogSogMsg", 0)));
    setHeadingMsg(static_cast<uint8_t>(reg->readInteger("GPS", "HeadingMsg", 0)));
    // Under this registry path the entry is not read and the setting stays at 0.
    setSetTimeMsg(driftlinePath ? 0 : static_cast<uint8_t>(reg->readInteger("GPS", "SetTimeMsg", 0)));
    m_gps.applyDatumChange = reg->readBool("GPS", "ApplyDatumChange", false);
    UserDatum& d = m_gps.userDatum;
    d.name = reg->readString("GPS", "UserDatumName", "");
    d.axis = reg->readFloat("GPS", "UserDatumAxis", 6378137);
    d.inverseFlattening = reg->readFloat("GPS", "UserDatumInvFlat", 297);
    d.xp = reg->readFloat("GPS", "UserDatumXp", 89.5);
    d.yp = reg->readFloat("GPS", "UserDatumYp", 93.8);
    d.zp = reg->readFloat("GPS", "UserDatumZp", 123.1);
    d.xr = reg->readFloat("GPS", "UserDatumXr", 0);
    d.yr = reg->readFloat("GPS", "UserDatumYr", 0);
    d.zr = reg->readFloat("GPS", "UserDatumZr", 0.156);
    d.scale = reg->readFloat("GPS", "UserDatumScale", -1.2);

    for (int i = 0; i < 3; ++i) {
        m_iconFiles[i] = reg->readString("Sidebar", "Icon" + std::to_string(i) + "FileName", "");
        m_iconIndices[i] = reg->readInteger("Sidebar", "Icon" + std::to_string(i) + "IconIndex", 0);
        m_sidebarList.notify();
    }
    // The entry names count from 1 and the array from 0, so TextBox1 lands in slot 0; the icon and
    // serial input names count from 0.
    for (int i = 1; i <= 8; ++i) {
        m_textBoxes[i - 1] = reg->readString("Sidebar", "TextBox" + std::to_string(i), "");
        m_sidebarList.notify();
    }
    for (int i = 0; i < 8; ++i)
        m_serInputs[i] = reg->readInteger("Sidebar", "SerInput" + std::to_string(i), 0);

    // Fills the whole buffer of 72 * 307 = 22104 bytes in one read.
    reg->readBinary("System", "NavGeogPos", m_navPositions.size(), m_navPositions.data());
    // Clears four bytes at offset 24 of each record, that is bytes 24 to 27, then 96 to 99 and so
    // on, so their stored contents are not carried over.
    for (std::size_t r = 0; r < NavPositionRecordCount; ++r)
        std::memset(m_navPositions.data() + r * NavPositionRecordSize + 24, 0, 4);

    loadLocation("");
    // From here on nodeId() differs from the id saved at construction, if that was another one.
    setNodeId(conmsg::GlobalsNode);
    storePriority(255);
    setAppClass(17);
    setRemoteConnectType(0);
    return true;
}

} // namespace zephalnav
