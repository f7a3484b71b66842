#pragma once
// A 360-degree sonar: the group device that owns the shared settings and its
// member heads, and the slave head that carries one head's images, status
// and node. Both are the imaging-sonar model with the changes a group needs.

#include "devices/base/DeviceStatusHolder.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <cstdint>

namespace gui {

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
    void setMountingMode(int mode) { m_mountingMode = mode; }

    QVariant onGetProperty(gui::EPropertyType key) override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

public slots:
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    void onSetImage(const CTgtImg& image) override;
    // The model's status handling, then the head's place in its group from the record.
    void onSetLumoraStatus(VQF::LumoraStatusRecord status) override;
    void onSetPingRunMode(uint mode);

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
    int m_mountingMode = 0;
    bool m_reportingHead = true;
    bool m_primaryAnnounced = false;
};

class DeviceLumoraGroup : public DeviceLumora {
    Q_OBJECT
public:
    explicit DeviceLumoraGroup(const DeviceType& type, QObject* parent = nullptr);

    DeviceStatus& getStatus() override { return m_members.status(); }
    void addGroupMember(const DeviceBasePtr& device) override;
    void removeGroupMember(const DeviceBasePtr& device) override;
    const DeviceStatusHolder& members() const { return m_members; }

public slots:
    void onSlaveAliveChanged(bool) { m_members.updateAlive(); }
    void onSlaveTransmitChanged(bool) { m_members.updateTransmitting(); }

private:
    DeviceStatusHolder m_members;
};

// Key of the slave's sector ping mode.
namespace lumorakeys {
enum : int { SectorPingMode = 75 };
}

} // namespace gui
