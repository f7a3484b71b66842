/*
 * Carries sonar messages from a client node to a head model and the head's settings back to the
 * sonar. The node filters bus messages in onMessage() and emits them as signals, which reach the
 * head only once attach() has connected the two; range and gain changes travel the other way and
 * leave as node properties. Replayed frames and GPS or compass records go to the head's slots
 * directly, and the head republishes the position and heading that match its chosen sources. A
 * group follows the alive and transmit signals of its members, and registerLumoraStandIns() hands
 * the factories for all of this to the device registry.
 */
#include "devices/standin/LumoraStandIns.h"

#include "devices/base/DeviceFactory.h"
#include "devices/standin/LumoraStandInFan.h"

#include "ECDLogDataTypes/TgtImg.h"

#include "console/ConsoleMessages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gui {

namespace {

constexpr rdx::UInt32 kStatusRecordOffset = 23;
// Status record: the pressure sensor flag in the head flags, and its raw
// words among the diagnostic readings (64-bit floats from byte 9).
constexpr int kStatusRecordSize = 232;
constexpr int kHeadFlagsAt = 211;
constexpr std::uint16_t kPressureSensorFlag = 0x2;
// Readings 13 and 14, counted from zero: the temperature fills bytes 113 to 120 and the pressure
// bytes 121 to 128.
constexpr int kRawTemperatureAt = 9 + 8 * 13;
constexpr int kRawPressureAt = 9 + 8 * 14;
// The sonar's node properties.
constexpr rdx::UInt32 kRangeProperty = 1;
constexpr rdx::UInt32 kGainProperty = 2;

} // namespace

LumoraHeadStandIn::LumoraHeadStandIn(const DeviceType& type, QObject* parent)
    : DeviceBase(type, parent), m_gain(type.id() == 56 || type.id() == 65 ? 50 : 70)
{
    getStatus().setTransmitStatusMode(true);
}

void LumoraHeadStandIn::changeGroupPosition(int head)
{
    if (head == m_groupPosition)
        return;
    m_groupPosition = head;
    emit recalculateGroupPositions();
}

void LumoraHeadStandIn::onSetLumoraStatus(QByteArray record)
{
    ++m_statusCount;
    m_lastStatus = record;
    getStatus().onSetAlive(true);
    // A short record still counts, is kept and marks the head alive, but nothing is decoded from
    // it. The furthest read below ends at byte 213, so the full 232 bytes cover all three.
    if (record.size() < kStatusRecordSize)
        return;
    // The second argument only supplies the type to read. The bytes are copied because offsets
    // such as 113 are not aligned for a double.
    const auto at = [&record](int offset, auto value) {
        std::memcpy(&value, record.constData() + offset, sizeof value);
        return value;
    };
    if (at(kHeadFlagsAt, std::uint16_t()) & kPressureSensorFlag) {
        emit showDepthGauge(true);
        applyPressureAndTemperature(at(kRawPressureAt, 0.0), at(kRawTemperatureAt, 0.0));
    }
}

// Live messages are only counted and mark the head as receiving; the frame the views draw comes
// from the other overload.
void LumoraHeadStandIn::onSetImage(QByteArray)
{
    ++m_frameCount;
    getStatus().setReceiving(true);
}

void LumoraHeadStandIn::onSetImage(const CTgtImg& frame)
{
    ++m_replayedFrames;
    // Frame and serial both change before updated() goes out, so a directly connected view that
    // reads them in response gets the new pair.
    m_lastFrame = std::make_shared<const CTgtImg>(frame);
    ++m_frameSerial;
    emit updated();
}

void LumoraHeadStandIn::setPositionSources(const QString& gpsSource, const QString& headingSource)
{
    m_gpsSource = gpsSource;
    m_headingSource = headingSource;
}

namespace {

// A record's fixed-size source name, up to its first zero byte.
template <std::size_t N>
QString sourceName(const char (&name)[N])
{
    std::size_t length = 0;
    // The array size bounds the scan, so a name that fills its array without a zero byte is taken
    // whole and not read past.
    while (length < sizeof name && name[length] != '\0')
        ++length;
    return QString::fromLatin1(name, static_cast<int>(length));
}

} // namespace

void LumoraHeadStandIn::onSetGPSRecord(VQF::GpsDataRecord gpsRecord)
{
    ++m_gpsRecords;
    QString origin = sourceName(gpsRecord.sourceName);
    if (origin.isEmpty())
        origin = QStringLiteral("GPS");
    // "Default" is replaced by the first source that reports. If "A" reports first, later records
    // from "B" are counted but their position is not passed on, until setPositionSources() chooses
    // again.
    if (m_gpsSource == QLatin1String("Default"))
        m_gpsSource = origin;
    if (m_gpsSource == origin)
        emit processGPSRec(gpsRecord, m_gpsOffsets);
    // Checked apart from the position source, so one GPS can supply the heading while another
    // supplies the position.
    if (m_headingSource == origin && (gpsRecord.flags & VQF::GpsDataRecord::HeadingValid)) {
        VQF::CompassDataRecord heading;
        heading.heading = gpsRecord.headingDeg;
        heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
        emit processCompassRec(heading);
    }
}

void LumoraHeadStandIn::onSetCompassRecord(VQF::CompassDataRecord compassRecord)
{
    ++m_compassRecords;
    const QString source = sourceName(compassRecord.sourceName);
    // A record without a name may stand for either of two devices, so it matches a heading source
    // chosen under either name.
    const QString name1 = source.isEmpty() ? QStringLiteral("Compass") : source;
    const QString name2 = source.isEmpty() ? QStringLiteral("KA200/500 + AHRS") : source;
    // Only the first 16 characters are compared. "KA200/500 + AHRS" is exactly 16 long, so a
    // longer chosen name that begins with it still matches.
    const QString chosen = m_headingSource.left(16);
    if ((chosen == name1.left(16) || chosen == name2.left(16)) &&
        (compassRecord.statusFlags & VQF::CompassDataRecord::HeadingValid))
        emit processCompassRec(compassRecord);
    emit updated();
}

LumoraNodeStandIn::LumoraNodeStandIn(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(device)
{
}

void LumoraNodeStandIn::attach()
{
    auto* head = dynamic_cast<LumoraHeadStandIn*>(m_device.get());
    if (!head)
        return;
    connect(this, &LumoraNodeStandIn::setLumoraStatus, head, &LumoraHeadStandIn::onSetLumoraStatus);
    // onSetImage() has two overloads, and qOverload picks the one that takes the raw message.
    connect(this, &LumoraNodeStandIn::setImage, head, qOverload<QByteArray>(&LumoraHeadStandIn::onSetImage));
    connect(head, &LumoraHeadStandIn::rangeChanged, this, &LumoraNodeStandIn::onSetRange);
    connect(head, &LumoraHeadStandIn::gainChanged, this, &LumoraNodeStandIn::onSetGain);
}

void LumoraNodeStandIn::onSetRange(double range)
{
    sendOwnProperty(kRangeProperty, sizeof range, &range);
}

// For example, 45.7 is sent as 45, -3 as 0 and 1e9 as 65535. NaN fails the comparison with zero
// and is sent as 0.
void LumoraNodeStandIn::onSetGain(double gain)
{
    // Truncated into 16 bits; nothing outside them (nor a NaN) reaches the cast.
    auto percent = static_cast<std::uint16_t>(gain > 0.0 ? std::min(gain, 65535.0) : 0.0);
    sendOwnProperty(kGainProperty, sizeof percent, &percent);
}

void LumoraNodeStandIn::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // Only this node's own messages: status messages of other sonars also pass by on node 255.
    if (!value || node != nodeID())
        return;
    // The strict comparison leaves at least one byte after the 23-byte offset and keeps the
    // unsigned subtraction from wrapping. QByteArray copies the bytes, so receivers do not depend
    // on the caller's buffer.
    if (msgType == console::MsgSonarStatus && size > kStatusRecordOffset)
        emit setLumoraStatus(QByteArray(value + kStatusRecordOffset, int(size - kStatusRecordOffset)));
    else if (msgType == console::MsgSonarImage)
        emit setImage(QByteArray(value, int(size)));
}

LumoraGroupStandIn::LumoraGroupStandIn(const DeviceType& type, QObject* parent) : DeviceBase(type, parent) {}

void LumoraGroupStandIn::addGroupMember(const DeviceBasePtr& device)
{
    // Adding a member twice would connect its status signals twice, so a device already held is
    // ignored.
    if (!device || m_holder.contains(device))
        return;
    m_holder.addMember(device);
    DeviceStatus& status = device->getStatus();
    connect(&status, &DeviceStatus::setAlive, this, &LumoraGroupStandIn::onSlaveAliveChanged);
    connect(&status, &DeviceStatus::transmitChanged, this, &LumoraGroupStandIn::onSlaveTransmitChanged);
}

void LumoraGroupStandIn::removeGroupMember(const DeviceBasePtr& device)
{
    if (device)
        disconnect(&device->getStatus(), nullptr, this, nullptr);
    m_holder.removeMember(device);
}

void registerLumoraStandIns()
{
    DeviceFamily heads;
    heads.makeDevice = [](const DeviceType& record) { return std::make_shared<LumoraHeadStandIn>(record); };
    heads.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        return new LumoraNodeStandIn(device, nodeID);
    };
    // Shown in the sonar view, made by its layout name so that the models do
    // not build on the views.
    const auto sonarView = [](QWidget* parent) { return createViewWidget(QStringLiteral("gl_widget"), parent); };
    heads.makeDefaultView = sonarView;
    heads.makeRenderer = makeLumoraStandInRenderer;
    registerDeviceFamily({11, 12, 13, 14, 15, 16, 17, 38, 41, 50, 56, 60, 64, 65}, heads);
    DeviceFamily group;
    // The group gets no node or renderer factory; its alive and transmit state comes from its
    // members.
    group.makeDevice = [](const DeviceType& record) { return std::make_shared<LumoraGroupStandIn>(record); };
    group.makeDefaultView = sonarView;
    registerDeviceFamily({47}, group);
}

} // namespace gui
