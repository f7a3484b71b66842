/*
 * Runs the heads of a 360-degree sonar as one device. DeviceLumoraGroup sends setting changes to
 * its heads by signals, and each DeviceLumoraSlave adapts them to its place in the group. Status
 * goes the other way: a head reads its place from its status record, adjusts its run mode and
 * speed-of-sound source, then passes the record to the group, which acts on head 1's alarms. Place
 * 0 stands for a head without a place. Head 1's own changes are written straight into the group's
 * configuration instead of through its setting signals, which keeps them from circling.
 */
#include "devices/lumora/model/DeviceLumoraGroup.h"

#include "devicesettings/LumoraSlaveSettings.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/LumoraDefaults.h"

#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace gui {

namespace {

// How far each head of the three sits from the group's centre, metres.
constexpr double kHeadOffsetMetres = 0.15327;
constexpr double kPi = 3.14159265358979323846;
constexpr std::uint16_t kHeadBits = 0x6;     // bits 1-2 of the head word
// Head 1 as it stands in the unshifted word: 0x2 >> 1 is 1, the number
// DeviceLumoraSlave::onSetLumoraStatus extracts.
constexpr std::uint16_t kHeadOne = 0x2;
constexpr std::uint16_t kOutOfWater = 0x6;   // bits 1-2 of the alarm word
constexpr int kGroupTypeId = 47;

// The head's turn from the group heading: head 2 at 120 degrees and head 3
// at 240, the other way round when the group is mounted vertically.
double headTurn(std::uint16_t position, int mountingMode)
{
    if (position == 2)
        return mountingMode != 0 ? 240.0 : 120.0;
    if (position == 3)
        return mountingMode == 0 ? 240.0 : 120.0;
    return 0.0;
}

} // namespace

// On a mode outside 0 to 10 it returns false and leaves both outputs untouched, so callers keep
// the values they had.
bool lumoraSectorPingMode(int mode, uint8_t& bitmask, bool& simultaneous)
{
    static const uint8_t masks[7] = {7, 3, 5, 6, 1, 2, 4};
    if (mode < 0 || mode > 10)
        return false;
    // Bit 0 is head 1. Mode 2 gives mask 5, heads 1 and 3 in turn; mode 10 gives masks[3], which
    // is 6, heads 2 and 3 simultaneously.
    bitmask = mode <= 6 ? masks[mode] : masks[mode - 7];
    simultaneous = mode >= 7;
    return true;
}

uint lumoraGroupFirmwareProgress(uint percent, uint members, uint index)
{
    // A group without members has nothing left to program.
    if (members == 0)
        return 100;
    // A finished head's share is rounded up, so the sum can pass 100 and needs the cap below. With
    // three members the share is 34: the last head at 100 percent gives ceil(33.3 + 68) = 102,
    // reported as 100.
    const double share = std::ceil(100.0 / members);
    const double overall = std::ceil(static_cast<double>(percent) / members + index * share);
    return static_cast<uint>(std::min(overall, 100.0));
}

// ---- slave head ----

DeviceLumoraSlave::DeviceLumoraSlave(const DeviceType& type, QObject* parent) : DeviceLumora(type, parent)
{
    if (type.id() == 50)
        m_config.frequency.crossoverRange = 120.0;
}

int DeviceLumoraSlave::getModelTypeId() const { return typeId() == 50 ? 14 : typeId(); }

// Narrower than isGroupedSlave(), which for the same type also holds at place 0, before a status
// record or the settings have given the head a place.
bool DeviceLumoraSlave::isSectorSlave() const
{
    return typeId() == 50 && (m_groupPosition == 2 || m_groupPosition == 3);
}

bool DeviceLumoraSlave::isGroupedSlave() const { return typeId() == 50 && m_groupPosition != 1; }

// Mirrors the bearing and adds the head's turn, then wraps to 0 to 360 degrees, where exactly 360
// is left as it is. For head 2 with mounting mode 0, bearing 30 becomes 90; for head 1 it becomes
// -30 and wraps to 330.
double DeviceLumoraSlave::toHeadBearing(double bearing) const
{
    double b = -bearing + headTurn(m_groupPosition, devicePosition().mountingMode());
    while (b < 0.0)
        b += 360.0;
    while (b > 360.0)
        b -= 360.0;
    return b;
}

// Heads 2 and 3 never take the sensor mode: it is replaced by the fixed mode, and their speed then
// comes from the group's sosFixedChanged signal.
void DeviceLumoraSlave::setSosMode(int mode)
{
    if (typeId() == 50 && (m_groupPosition == 2 || m_groupPosition == 3) && mode == SosSonarSensor)
        mode = SosFixed;
    DeviceLumora::setSosMode(mode);
}

void DeviceLumoraSlave::changeGroupPosition(uint16_t position)
{
    // An unchanged place returns early, so the group is not asked to send its mounting to the
    // heads for nothing.
    if (position == m_groupPosition)
        return;
    m_groupPosition = position;
    emit recalculateGroupPositions();
}

namespace {
// The sector's bit in the 8-bit sector mask; none for a sector past the mask,
// which a project file can name.
unsigned sectorBit(uint16_t sector) { return sector >= 1 && sector <= 8 ? 1u << (sector - 1) : 0u; }
} // namespace

// A head without a place is active whatever the mask. With mask 5, heads 1 and 3 are active and
// head 2 is not; a sector past the mask has no bit and is inactive.
bool DeviceLumoraSlave::headActive() const
{
    return m_groupPosition == 0 || (m_config.r165.sectorBitmask & sectorBit(m_groupPosition)) != 0;
}

void DeviceLumoraSlave::updateReportingHead()
{
    if (m_groupPosition == 0)
        return;
    const unsigned mask = m_config.r165.sectorBitmask;
    const unsigned own = sectorBit(m_groupPosition);
    // The reporting head is the lowest active one: own - 1 masks the bits of the heads before it.
    // With mask 6, head 2 tests 6 & 1 = 0 and reports, while head 3 tests 6 & 3 = 2 and does not.
    m_reportingHead = (mask & own) != 0 && (mask & (own - 1)) == 0;
}

// Needs m_groupPosition, m_groupRunMode and m_sectorPingMode to be up to date, as it derives the
// ping record and the head's run mode from them.
void DeviceLumoraSlave::applySectorPingMode()
{
    uint8_t mask = 0;
    bool simultaneous = false;
    m_config.r165.retryInhibit = static_cast<uint32_t>(m_groupRunMode);
    // An unknown ping mode keeps the previous mask and simultaneous flag; the run mode below is
    // applied all the same.
    if (lumoraSectorPingMode(m_sectorPingMode, mask, simultaneous)) {
        m_config.r165.sectorBitmask = mask;
        m_config.r165.simultaneous = simultaneous ? 1 : 0;
    }
    if (m_groupPosition == 1)
        changePingRunMode(m_groupRunMode);
    else if (m_groupPosition == 2 || m_groupPosition == 3)
        changePingRunMode(2);
}

// Head 1 takes the group's run mode itself, while heads 2 and 3 run in mode 2 whatever the group
// does. The group's mode still reaches each head's record through retryInhibit.
void DeviceLumoraSlave::onSetPingRunMode(uint mode)
{
    m_config.r165.retryInhibit = mode;
    if (m_groupPosition == 1)
        changePingRunMode(static_cast<int>(mode));
    else if (m_groupPosition == 2 || m_groupPosition == 3)
        changePingRunMode(2);
    // Head 3 alone changes externalTtl here: 0 when the group runs in mode 2, otherwise 1.
    if (m_groupPosition == 3)
        m_config.r165.externalTtl = mode == 2 ? 0 : 1;
    emit lumoraR165Changed(m_config.r165);
    // The group's mode is remembered apart from the head's own run mode, because a head that later
    // changes place needs it to set itself up again.
    m_groupRunMode = static_cast<int>(mode);
}

void DeviceLumoraSlave::onSetLumoraStatus(VQF::LumoraStatusRecord status)
{
    DeviceLumora::onSetLumoraStatus(status);
    // A passive head, or a record from another sonar, ends here: the base model has handled the
    // record, but the head's place and the group stay untouched.
    if (isPassive() || status.sonarId != getDeviceID())
        return;
    // The high byte of the type word is read as a signed number, so 0xFF gives -1 and not 255.
    const auto typeCode = static_cast<int16_t>(static_cast<int8_t>(status.typeWord >> 8));
    uint16_t head = 0;
    // The place is taken from the status word only when the type resolves to 50; otherwise head
    // stays 0 and the device loses any place it had. A status word of 0x4 gives (4 >> 1) & 3 = 2,
    // head 2.
    if (lumoraDeviceTypeFromSonarType(typeCode, status.statusWord) == 50) {
        head = (status.statusWord >> 1) & 3;
        m_config.auxPower = 1;   // the head runs in a group
    }
    if (head != m_groupPosition) {
        // Stored first, because setSosMode() and updateReportingHead() below decide by the new
        // place.
        m_groupPosition = head;
        m_config.r165.retryInhibit = static_cast<uint32_t>(m_groupRunMode);
        if (head == 1)
            changePingRunMode(m_groupRunMode);
        else if (head == 2 || head == 3)
            changePingRunMode(2);
        if (head == 3)
            m_config.r165.externalTtl = m_groupRunMode == 2 ? 0 : 1;
        emit lumoraR165Changed(m_config.r165);
        // Applied again so that heads 2 and 3 never keep the sonar's own speed of sound.
        setSosMode(sosMode());
        emit recalculateGroupPositions();
        updateReportingHead();
    }
    // Head 1 announces itself once in the life of this object, even if it leaves the place and
    // returns to it.
    if (head == 1 && !m_primaryAnnounced) {
        m_primaryAnnounced = true;
        emit connectPrimaryDevice(this);
    }
    // Passed on last, so that the group gets the record after the place is settled and, for head
    // 1, after the announcement.
    emit setLumoraStatus(status);
}

void DeviceLumoraSlave::onSetGroupDevicePosition(LumoraGroupPosition group)
{
    DevicePosition& own = devicePosition();
    if (group.mountingMode != own.mountingMode()) {
        // The mode is stored in every head that differs, but head 1 alone announces it, so
        // listeners hear of one change and not three.
        own.OnSetMountingMode(group.mountingMode);
        if (m_groupPosition == 1)
            announce(lumorakeys::VerticalMounting, group.mountingMode == 1);
    }
    // The head's heading is the group's plus its turn, and the offset follows that heading: sine
    // goes to x and cosine to y. For group heading 0 and mounting mode 0, head 2 faces 120 degrees
    // and sits about 0.133 m along x and -0.077 m along y from the centre.
    const double heading = group.heading + headTurn(m_groupPosition, group.mountingMode);
    const double radians = heading * kPi / 180.0;
    QVector3D position = group.position;
    position.setX(position.x() + float(std::sin(radians) * kHeadOffsetMetres));
    position.setY(position.y() + float(std::cos(radians) * kHeadOffsetMetres));
    const QSignalBlocker quiet(&own);   // one mounting update below, not one per value
    own.OnSetPosition(position);
    own.OnSetHeading(heading);
    onDevicePositionChanged();
}

void DeviceLumoraSlave::onSetMasterOutOfWaterShutdown(bool oowShutdown)
{
    if (!isSectorSlave())
        return;
    // During the shutdown the override is signalled as off without touching m_config, so the
    // head's own setting is still there to be signalled when the shutdown ends.
    emit outOfWaterOverrideEnabled(oowShutdown ? false : m_config.outOfWaterOverride != 0);
}

void DeviceLumoraSlave::onSetImage(const CTgtImg& image)
{
    // An image that arrives for a head outside the sector mask is dropped and the shown one
    // cleared, so a switched-off sector does not keep an old picture.
    if (!headActive()) {
        clearImage();
        return;
    }
    DeviceLumora::onSetImage(image);
}

QVariant DeviceLumoraSlave::onGetProperty(gui::EPropertyType key)
{
    if (key == lumorakeys::SectorPingMode)
        return m_sectorPingMode;
    return DeviceLumora::onGetProperty(key);
}

void DeviceLumoraSlave::onSetProperty(gui::EPropertyType key, QVariant value)
{
    DeviceLumora::onSetProperty(key, value);
    if (key == lumorakeys::Range) {
        // A new range makes the group send its mounting again, and each connected head then
        // recomputes its place.
        emit recalculateGroupPositions();
    } else if (key == lumorakeys::SectorPingMode) {
        // The order matters: the mode sets the mask, and headActive() and updateReportingHead()
        // then read that mask.
        m_sectorPingMode = value.toInt();
        applySectorPingMode();
        emit lumoraR165Changed(m_config.r165);
        if (m_groupPosition != 0 && !headActive())
            clearImage();
        updateReportingHead();
    }
}

devset::DeviceLumoraSlaveSettings DeviceLumoraSlave::slaveSettingsRecord() const
{
    devset::DeviceLumoraSlaveSettings record;
    record.sectorPingMode = static_cast<devset::DeviceLumoraSlaveSettings::ESectorPingingMode>(m_sectorPingMode);
    record.sectorNumber = m_groupPosition;
    record.groupRunMode = m_groupRunMode;
    return record;
}

void DeviceLumoraSlave::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceLumora::saveSettings(node);
    slaveSettingsRecord().save(node);
}

void DeviceLumoraSlave::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceLumora::loadSettings(node);
    // Starts from the head's present values, so whatever load() leaves alone keeps its current
    // setting.
    devset::DeviceLumoraSlaveSettings record = slaveSettingsRecord();
    record.load(node);
    m_sectorPingMode = static_cast<int>(record.sectorPingMode);
    m_groupPosition = record.sectorNumber;
    m_groupRunMode = record.groupRunMode;
    // Runs after the place and the group run mode are restored, since both steps depend on them.
    if (supportsFeature(ThreeSectorPing)) {
        applySectorPingMode();
        updateReportingHead();
    }
}

// ---- group ----

DeviceLumoraGroup::DeviceLumoraGroup(const DeviceType& type, QObject* parent) : DeviceLumora(type, parent)
{
    if (type.id() == 47)
        m_config.frequency.crossoverRange = 120.0;
}

void DeviceLumoraGroup::addGroupMember(const DeviceBasePtr& device)
{
    // A device that is already a member is refused; connecting it twice would run each slot twice
    // per signal.
    if (!device || m_members.contains(device))
        return;
    m_members.addMember(device);
    if (auto* slave = dynamic_cast<DeviceLumoraSlave*>(device.get()))
        connectSlave(slave);
    DeviceStatus& status = device->getStatus();
    connect(&status, &DeviceStatus::setAlive, this, &DeviceLumoraGroup::onSlaveAliveChanged);
    connect(&status, &DeviceStatus::transmitChanged, this, &DeviceLumoraGroup::onSlaveTransmitChanged);
    // The signals tell only of later changes, so the group's alive and transmitting states are
    // recomputed for what the new member already reports.
    m_members.updateAlive();
    m_members.updateTransmitting();
}

void DeviceLumoraGroup::connectSlave(DeviceLumoraSlave* slave)
{
    {
        // From here on the group is the sender and the head the receiver; the connections back to
        // the group follow further down.
        connect(this, &DeviceLumora::pingRunModeChanged, slave, &DeviceLumoraSlave::onSetPingRunMode);
        connect(this, &DeviceLumora::interPingPeriodChanged, slave, &DeviceLumora::changeInterPingPeriod);
        connect(this, &DeviceLumora::simulateAdcEnabled, slave, &DeviceLumora::changeSimulateAdc);
        connect(this, &DeviceLumora::outOfWaterOverrideEnabled, slave, &DeviceLumora::changeOutOfWaterOverride);
        connect(this, &DeviceLumora::transmitOverrideEnabled, slave, &DeviceLumora::changeTransmitOverride);
        connect(this, &DeviceLumora::frequencyModeChanged, slave, &DeviceLumora::changeFrequencyMode);
        connect(this, &DeviceLumora::frequencyAutoRangeChanged, slave, &DeviceLumora::changeFrequencyAutoRange);
        // The head is given as context object, so this lambda connection ends with the head and is
        // also cut by removeGroupMember().
        connect(this, &DeviceLumora::chirpModeChanged, slave,
                [slave](uint mode) { slave->changeChirpMode(static_cast<int>(mode)); });
        connect(this, &DeviceLumora::drawLabels, slave, &DeviceLumora::changeDrawLabels);
        connect(this, &DeviceLumora::drawGrid, slave, &DeviceLumora::changeDrawGrid);
        // Connected through the base class, but the method is virtual, so
        // DeviceLumoraSlave::setSosMode() still replaces the sensor mode for heads 2 and 3.
        connect(this, &DeviceLumora::sosModeChanged, slave, &DeviceLumora::setSosMode);
        connect(this, &DeviceLumora::sosFixedChanged, slave, &DeviceLumora::setFixedSos);
        connect(this, &DeviceLumora::txMarkConfigChanged, slave, [slave](uchar mark) { slave->changeTxMark(mark); });
        connect(this, &DeviceLumoraGroup::setGroupDevicePosition, slave, &DeviceLumoraSlave::onSetGroupDevicePosition);
        connect(this, &DeviceLumoraGroup::setMasterOutOfWaterShutdown, slave,
                &DeviceLumoraSlave::onSetMasterOutOfWaterShutdown);
        connect(this, &DeviceLumora::rebootSonar, slave, &DeviceLumora::onRebootSonar);
        connect(this, &DeviceLumoraGroup::groupGainConfigChanged, slave, &DeviceLumora::onSetGainConfig);
    }
    // What the heads report to the group.
    connect(slave, &DeviceLumoraSlave::recalculateGroupPositions, this, &DeviceLumoraGroup::onDevicePositionChanged);
    connect(slave, &DeviceLumoraSlave::setLumoraStatus, this, &DeviceLumoraGroup::onSetLumoraStatus);
    connect(slave, &DeviceLumora::framesPerSecondChanged, this, &DeviceLumoraGroup::onFramesPerSecondChanged);
    connect(slave, &DeviceLumora::imageTimeChanged, this, &DeviceLumoraGroup::onImageTimeChanged);
    connect(slave, &DeviceLumora::sosChanged, this, &DeviceLumoraGroup::onGroupSosChanged);
    connect(slave, &DeviceLumoraSlave::connectPrimaryDevice, this, &DeviceLumoraGroup::onConnectPrimaryDevice);
    // The report does not say which head sent it; the firmware group credits it to the head at its
    // current index.
    connect(&slave->deviceFirmware(), &DeviceFirmware::firmwareStatus, &m_firmwareGroup,
            &DeviceFirmware::onFirmwareUpdateStatus);
}

void DeviceLumoraGroup::onSetLumoraStatus(VQF::LumoraStatusRecord status)
{
    // Records of all connected heads are stored here, so the latest one stands as the group's
    // status; the alarm handling below is for head 1 alone.
    storeStatusRecord(status);
    emit lumoraStatusChanged();
    if (typeId() != kGroupTypeId || (status.statusWord & kHeadBits) != kHeadOne)
        return;
    const bool inWater = (status.alarmFlags & kOutOfWater) == 0;
    // Sent with each of head 1's records: transmission stays overridden on while neither
    // out-of-water bit is set, or when multiBeamOverride is on.
    emit transmitOverrideEnabled(inWater || m_config.multiBeamOverride != 0);
    const bool shutdown = (status.alarmFlags & 0x2) != 0;
    // The shutdown follows one of the two alarm bits and is sent only when it changes. Alarm flags
    // 0x4 count as out of water above, yet mean no shutdown here.
    if (shutdown != m_masterShutdown) {
        m_masterShutdown = shutdown;
        emit setMasterOutOfWaterShutdown(shutdown);
    }
}

void DeviceLumoraGroup::onDevicePositionChanged()
{
    DeviceLumora::onDevicePositionChanged();
    const DevicePosition& own = devicePosition();
    // Sent after the base class has handled the change. It is also the answer to a head's
    // recalculateGroupPositions, so one head's request refreshes every connected head.
    emit setGroupDevicePosition(LumoraGroupPosition {own.mountingMode(), own.position(), own.heading()});
}

void DeviceLumoraGroup::onRebootSonar()
{
    // The group only relays the request; each head carries out the reboot through its own
    // onRebootSonar().
    emit rebootSonar();
}

void DeviceLumoraGroup::onSetGainConfig(int gainSet, console::LumoraGainConfig config)
{
    DeviceLumora::onSetGainConfig(gainSet, config);
    emit groupGainConfigChanged(gainSet, config);
}

void DeviceLumoraGroup::onSetChirpModeFromSlave(uint mode)
{
    // Written directly and followed by reloadSettings, not chirpModeChanged, which would send the
    // value back to the heads. The frequency mode below is handled alike.
    m_config.chirpMode = mode;
    emit reloadSettings();
}

void DeviceLumoraGroup::onSetFrequencyModeFromSlave(int mode)
{
    m_config.frequency.frequencyMode = static_cast<decltype(m_config.frequency.frequencyMode)>(mode);
    emit reloadSettings();
}

void DeviceLumoraGroup::onSetDrawLabelsFromSlave(bool enabled)
{
    storeDrawLabels(enabled);
    emit reloadSettings();
}

void DeviceLumoraGroup::onSetDrawGridFromSlave(bool enabled)
{
    storeDrawGrid(enabled);
    emit reloadSettings();
}

void DeviceLumoraGroup::onGroupSosChanged(float sos)
{
    emit sosChanged(sos);
    // With the sensor mode chosen, the measured speed also becomes the fixed one and goes to the
    // heads. Heads 2 and 3, held in fixed mode, thus follow the measurement.
    if (sosMode() == SosSonarSensor) {
        m_config.fixedSpeedOfSound = sos;
        emit sosFixedChanged(sos);
    }
}

void DeviceLumoraGroup::onConnectPrimaryDevice(DeviceLumoraSlave* primary)
{
    if (!primary)
        return;
    // Unique connections make a repeated announcement of the same head harmless. Qt can compare
    // member functions but not lambdas, so these slots have to stay member functions.
    connect(primary, &DeviceLumora::chirpModeChanged, this, &DeviceLumoraGroup::onSetChirpModeFromSlave,
            Qt::UniqueConnection);
    connect(primary, &DeviceLumora::frequencyModeChanged, this, &DeviceLumoraGroup::onSetFrequencyModeFromSlave,
            Qt::UniqueConnection);
    connect(primary, &DeviceLumora::drawLabels, this, &DeviceLumoraGroup::onSetDrawLabelsFromSlave,
            Qt::UniqueConnection);
    connect(primary, &DeviceLumora::drawGrid, this, &DeviceLumoraGroup::onSetDrawGridFromSlave, Qt::UniqueConnection);
    const DeviceAlerts& alerts = primary->getStatus().alerts();
    connect(&alerts, &DeviceAlerts::alertsChanged, this, &DeviceLumoraGroup::onAlertsChanged, Qt::UniqueConnection);
    // Alerts raised before the connection send no signal any more, so the present ones are taken
    // over at once.
    onAlertsChanged(alerts);
}

void DeviceLumoraGroup::onAlertsChanged(const DeviceAlerts& alerts)
{
    // Equal entries are not set again, which spares listeners a change that is none.
    if (!m_members.status().alerts().sameEntries(alerts))
        m_members.setAlerts(alerts);
}

std::shared_ptr<DeviceBase> DeviceLumoraGroup::auxPortOwner(const std::shared_ptr<DeviceBase>& self) const
{
    // Finds the first other member with the group's device id; self is returned when none has it,
    // so the caller gets an owner in either case.
    for (const DeviceBasePtr& member : m_members.members())
        if (member && member != self && member->getDeviceID() == getDeviceID())
            return member;
    return self;
}

void DeviceLumoraGroup::removeGroupMember(const DeviceBasePtr& device)
{
    if (!device)
        return;
    // The status and the firmware are separate QObjects, so disconnecting the device does not
    // cover them and each is cut by its own call.
    disconnect(&device->getStatus(), nullptr, this, nullptr);
    disconnect(this, nullptr, device.get(), nullptr);
    disconnect(device.get(), nullptr, this, nullptr);
    if (auto* sonar = dynamic_cast<DeviceLumora*>(device.get()))
        disconnect(&sonar->deviceFirmware(), nullptr, &m_firmwareGroup, nullptr);
    m_members.removeMember(device);
    // Recomputed once the member is out, so a removed head no longer counts towards the group's
    // alive and transmitting states.
    m_members.updateAlive();
    m_members.updateTransmitting();
}

} // namespace gui
