#pragma once
// The client node of the sensor hub: decodes the hub's bus messages into
// signals for its model and turns the model's requests into typed requests
// on the hub's node. Lives on the console thread; onMessage runs on the
// delivering thread and passes on only copies.

#include "framework/base/DeviceBase.h"
#include "devices/sensorhub/records/HubRecords.h"

#include "gui/ClientNode.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace gui {

class DeviceTidewell;

namespace sensorhub {
// The request codes of the hub's processing, sent as a request block on the
// hub's request property. Data: the 70 configuration bytes (4); the firmware
// file name's bytes followed by one byte of firmware type (7); none otherwise.
// Reboot and cancel carry the length value 8 without data, the others their
// data's size.
constexpr std::uint16_t kNoDataRequestLength = 8;
enum RequestCode : std::uint8_t {
    SetUserConfig = 4,
    Reboot = 6,
    UpdateFirmware = 7,
    CancelFirmwareUpdate = 8,
    AcknowledgeUserConfig = 14,
    QueryUserConfig = 19,
};
} // namespace sensorhub

class DeviceTidewellNode : public ClientNode {
    Q_OBJECT
public:
    DeviceTidewellNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    // The hub is not told anything when its node goes.
    void detach() override {}

signals:
    void processTidewellVersionMsg(gui::sensorhub::VersionMsg message);
    void processTidewellBBUserMsg(gui::sensorhub::TidewellBBUserMsg message);
    void processTidewellFpgaVersionMsg(gui::sensorhub::FpgaVersionMsg message);
    void processTidewellFpgaCalibrationMsg(gui::sensorhub::FpgaCalibrationMsg message);
    void processTidewellProgStatusMsg(gui::sensorhub::ProgrammingStatus status);
    void setV4Status(gui::sensorhub::AliveStatus status);
    void setAlive(bool alive);
    void firmwareUpdateStatus(std::string status, unsigned percent, int state);
    // A key of the hub's panel (a Qt::Key), reported only while the node is
    // bound and the hub has reported itself alive.
    void hubKeyPressed(int key);

public slots:
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;
    void onCloseDevice() {}
    void onSetTidewellUserConfig(gui::sensorhub::TidewellUserCfg config);
    void onUpdateFirmware(std::string filename, int firmwareType);
    void onCancelFirmwareUpdate();
    void onRebootTidewell();
    void onQueryUserCfg();

private:
    bool isBound() const;
    void sendRequest(std::uint8_t code, std::uint16_t length, std::vector<std::uint8_t> data, bool onlyWhenBound);

    std::shared_ptr<DeviceTidewell> m_device;
    // Read on the delivering thread.
    std::atomic<std::uint16_t> m_deviceID { 0 };
    std::atomic<bool> m_hubAlive { false };
};

} // namespace gui
