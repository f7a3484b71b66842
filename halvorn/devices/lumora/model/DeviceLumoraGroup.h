#pragma once
// A 360-degree sonar: the group device that owns the shared settings and its
// member heads, and the slave head that carries one head's images, status
// and node. Both are the imaging-sonar model with the changes a group needs.

#include "framework/base/DeviceStatusHolder.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraFirmwareGroup.h"
#include "devices/lumora/views/SonarViewDevice.h"

#include <QVector3D>

#include <cstdint>

namespace devset {
struct DeviceLumoraSlaveSettings;
}

namespace gui {

// What the group tells its heads of its own mounting: each head derives its
// place and heading from it.
struct LumoraGroupPosition {
    int mountingMode = 0;
    QVector3D position;
    double heading = 0.0;
};

// Heads bitmask and simultaneous flag of a sector ping mode (0-10); false for other modes.
bool lumoraSectorPingMode(int mode, uint8_t& bitmask, bool& simultaneous);
// Combined progress of a firmware update over `members` heads, `index` of them done.
uint lumoraGroupFirmwareProgress(uint percent, uint members, uint index);

class DeviceLumoraSlave : public DeviceLumora {
    Q_OBJECT
public:
    explicit DeviceLumoraSlave(const DeviceType& type, QObject* parent = nullptr);

    int getModelTypeId() const override;
    bool isSectorSlave() const override;
    bool isGroupedSlave() const override;
    double toHeadBearing(double bearing) const override;
    void setSosMode(int mode) override;

    uint16_t getGroupPosition() const { return m_groupPosition; }
    void changeGroupPosition(uint16_t position);
    int sectorPingMode() const { return m_sectorPingMode; }
    bool reportingHead() const { return m_reportingHead; }
    bool isReportingHead() const override { return m_reportingHead; }

    QVariant onGetProperty(gui::EPropertyType key) override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // The head's own record (sector ping mode, sector number, group run mode) as it holds it now.
    devset::DeviceLumoraSlaveSettings slaveSettingsRecord() const;

public slots:
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    void onSetImage(const CTgtImg& image) override;
    // The model's status handling, then the head's place in its group from the record.
    void onSetLumoraStatus(VQF::LumoraStatusRecord status) override;
    void onSetPingRunMode(uint mode);
    // The group's mounting: the head sits 0.15327 m out from the group's
    // centre along its own heading, 120 or 240 degrees round for heads 2 and 3.
    void onSetGroupDevicePosition(gui::LumoraGroupPosition position);
    // Heads 2 and 3 stop receiving out of water while head 1 is shut down.
    void onSetMasterOutOfWaterShutdown(bool oowShutdown);

signals:
    void recalculateGroupPositions();
    void setLumoraStatus(VQF::LumoraStatusRecord status);
    void connectPrimaryDevice(gui::DeviceLumoraSlave* primaryDevice);

private:
    void applySectorPingMode();
    void updateReportingHead();
    bool headActive() const;

    int m_sectorPingMode = 0;
    uint16_t m_groupPosition = 0;
    int m_groupRunMode = 0;
    bool m_reportingHead = true;
    bool m_primaryAnnounced = false;
};

class DeviceLumoraGroup : public DeviceLumora, public views::SonarGroupMembers {
    Q_OBJECT
public:
    explicit DeviceLumoraGroup(const DeviceType& type, QObject* parent = nullptr);

    DeviceStatus& getStatus() override { return m_members.status(); }
    DeviceFirmware& deviceFirmware() override { return m_firmwareGroup; }
    void addGroupMember(const DeviceBasePtr& device) override;
    void removeGroupMember(const DeviceBasePtr& device) override;
    const DeviceStatusHolder& members() const { return m_members; }
    // The sonar views host the group's overlays where they draw one of its heads.
    bool contains(const DeviceBasePtr& device) const override { return m_members.contains(device); }
    // The group has no ports of its own and shares its first head's device id:
    // the sensors of the ports reported under that id go to the member head
    // that has it (the group keeps them only while no member has the id).
    std::shared_ptr<DeviceBase> auxPortOwner(const std::shared_ptr<DeviceBase>& self) const override;
    bool masterOutOfWaterShutdown() const { return m_masterShutdown; }

public slots:
    void onSlaveAliveChanged(bool) { m_members.updateAlive(); }
    void onSlaveTransmitChanged(bool) { m_members.updateTransmitting(); }
    // Kept as the group's status; head 1's alarms drive the heads' transmit
    // override and the other heads' out-of-water shutdown.
    void onSetLumoraStatus(VQF::LumoraStatusRecord status) override;
    void onDevicePositionChanged() override;
    void onRebootSonar() override;
    void onSetGainConfig(int gainSet, console::LumoraGainConfig config) override;
    // Head 1's own changes: kept as the group's, and every listener reloads.
    void onSetChirpModeFromSlave(uint mode);
    void onSetFrequencyModeFromSlave(int mode);
    void onSetDrawLabelsFromSlave(bool enabled);
    void onSetDrawGridFromSlave(bool enabled);
    void onGroupSosChanged(float sos);
    void onFramesPerSecondChanged(double fps) { emit framesPerSecondChanged(fps); }
    void onImageTimeChanged(double imageTime) { emit imageTimeChanged(imageTime); }
    void onConnectPrimaryDevice(gui::DeviceLumoraSlave* primaryDevice);
    void onAlertsChanged(const gui::DeviceAlerts& alerts);

signals:
    void setGroupDevicePosition(gui::LumoraGroupPosition position);
    void setMasterOutOfWaterShutdown(bool oowShutdown);
    void groupGainConfigChanged(int gainSet, console::LumoraGainConfig config);

private:
    void connectSlave(DeviceLumoraSlave* slave);

    DeviceStatusHolder m_members;
    DeviceLumoraFirmwareGroup m_firmwareGroup {m_members};
    bool m_masterShutdown = false;
};

// Key of the slave's sector ping mode.
namespace lumorakeys {
enum : int { SectorPingMode = 75 };
}

} // namespace gui
